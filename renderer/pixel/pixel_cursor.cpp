// The pixel node's cursor: its definition (PNdef_cursor), enabling, moves
// (also from the cursor word of the communication area, polled by the host
// send path), and the background saved under it per frame buffer.
#include "pixel_node.h"
#include "pixel_state.h"

#include "art_glue.h"
#include "drux_memory.h"
#include "node_link.h"
#include "node_print.h"
#include "pixel_frame.h"

#include <cerrno>
#include <cstring>
#include <utility>

// While drawn is set, the frames hold the cursor image and saves hold the pixels it covers. Hide
// the cursor before changing its position, size or image, or the screen limits.
CursorState cursorState;

namespace {

// The rows and columns under the cursor that lie on the screen.
struct SaveRect {
    int32_t r0, r1, c0, count;
};

// Worked out afresh for every save and restore, so both get the same rectangle only if cursor and
// screen are unchanged in between.
SaveRect saveRect() {
    const CursorState& c = cursorState;
    const FrameStore& f = frameStore;
    SaveRect r{};
    r.r0 = static_cast<int32_t>(static_cast<float>(c.top) * 1.0f + 0.0f);
    if (r.r0 < 0) r.r0 = 0;
    r.r1 = static_cast<int32_t>(static_cast<float>(c.top + c.height) * 1.0f + 0.0f);
    // r1 is inclusive and lies one row past the image: top 10 and height 16 give rows 10 to 26.
    // The save area therefore has height + 1 rows.
    if (r.r1 > f.lastRow) r.r1 = f.lastRow;
    r.c0 = c.left > 0 ? c.left : 0;
    // One past the last column: a cursor over the right edge keeps its
    // last visible column too.
    int32_t end = c.left + c.width;
    if (end > f.lastColumn + 1) end = f.lastColumn + 1;
    // With left 1270, width 16 and last column 1279 the count is 10. It is zero or negative for a
    // cursor wholly beside the screen, which the callers test.
    r.count = end - r.c0;
    return r;
}

uint32_t* rowOf(uint32_t* frame, int32_t k) {
    return reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(frame) + frameStore.nodeOffset +
                                       static_cast<int64_t>(k) * frameStore.rowStride);
}

// Rows are packed by the clipped count, not the cursor width, so restoreBackground must step
// through the block in the same way.
void saveBackground(uint32_t* frame, uint32_t* save) {
    const SaveRect r = saveRect();
    if (frame == nullptr || save == nullptr || r.count <= 0) return;
    for (int32_t k = r.r0; k <= r.r1; ++k, save += r.count) {
        std::memcpy(save, rowOf(frame, k) + r.c0, static_cast<size_t>(r.count) * 4);
    }
}

void restoreBackground(uint32_t* frame, const uint32_t* save, int32_t number) {
    const SaveRect r = saveRect();
    if (frame == nullptr || save == nullptr || r.count <= 0) return;
    for (int32_t k = r.r0; k <= r.r1; ++k, save += r.count) {
        uint32_t* row = rowOf(frame, k) + r.c0;
        std::memcpy(row, save, static_cast<size_t>(r.count) * 4);
        // The host wants the screen row, not the node's own: row 3 of node 1 among 4 nodes is
        // screen row 13.
        if (nodeLink.hostOutput) art_putRow(number, r.c0, k * nodeLink.nodeCount + nodeLink.nodeNumber, r.count, row);
    }
}

void drawImage() {
    const CursorState& c = cursorState;
    pixel_drawBitmap(c.left, static_cast<float>(c.top), c.width, c.height, c.image, c.colour);
}

// Lets pixel_drawBitmap, which draws into the current frame, reach the alternate one. Calls must
// come in pairs.
void exchangeWithAlternate() {
    std::swap(frameStore.frame, frameStore.altFrame);
    std::swap(frameStore.frameNumber, frameStore.altNumber);
}

// The low half of the position is x, the high half y. Position 0x00640032 with anchor (8, 8) gives
// left 42 and top 92.
void place(uint32_t position) {
    CursorState& c = cursorState;
    c.position = position;
    c.left = static_cast<int16_t>(static_cast<int32_t>(position & 0xFFFF) - c.anchorX);
    c.top = static_cast<int16_t>(static_cast<int32_t>(position >> 16) - c.anchorY);
}

// Both saves point into saveBlock, so only the block is freed. requested is kept, so a later image
// can appear without a new enable message.
void freeImage() {
    CursorState& c = cursorState;
    druxFree(c.image);
    druxFree(c.saveBlock);
    c.image = c.saveBlock = nullptr;
    c.saves[0] = c.saves[1] = nullptr;
    c.enabled = false;
}

uint32_t word(const NodeMessage* m, int i) { return i < m->wordCount ? m->words[i] : 0; }

}  // namespace

uint32_t pixel_cursorPosition() { return cursorState.position; }

void pixel_showCursor() {
    CursorState& c = cursorState;
    if (!c.enabled || c.drawn || c.image == nullptr) return;
    c.drawn = true;
    const bool both = frameStore.doubleBuffer;
    // The background must be saved before the image is drawn, or the save would contain the cursor
    // itself. The drawn test above prevents a second save for the same reason.
    saveBackground(frameStore.frame, c.saves[0]);
    if (both) saveBackground(frameStore.altFrame, c.saves[1]);
    drawImage();
    if (both) {
        exchangeWithAlternate();
        drawImage();
        exchangeWithAlternate();
    }
}

void pixel_hideCursor() {
    CursorState& c = cursorState;
    if (!c.drawn) return;
    c.drawn = false;
    restoreBackground(frameStore.frame, c.saves[0], frameStore.frameNumber);
    if (frameStore.doubleBuffer) restoreBackground(frameStore.altFrame, c.saves[1], frameStore.altNumber);
}

void pixel_moveCursor(uint32_t position) {
    // Hiding comes first because the restore finds its rectangle from the old position.
    pixel_hideCursor();
    place(position);
    pixel_showCursor();
}

// Keeps saves[0] paired with the current frame when exchangeFrames swaps the two.
void pixel_exchangeCursorSaves() { std::swap(cursorState.saves[0], cursorState.saves[1]); }

void pixel_cursorMoveMessage(NodeMessage* message) {
    if (message->wordCount >= 1) pixel_moveCursor(message->words[0]);
}

void pixel_cursorEnable(NodeMessage* message) {
    CursorState& c = cursorState;
    const uint32_t e = word(message, 0);
    c.requested = e != 0;
    c.enabled = c.requested && c.image != nullptr;
    if (c.drawn) {
        if (!c.enabled) pixel_hideCursor();
    } else if (c.enabled) {
        // The cursor takes the drawing colour of this moment; later colour messages do not
        // recolour it.
        c.colour = drawingState.current.packed;
        pixel_showCursor();
    }
}

void PNdef_cursor(NodeMessage* message) {
    CursorState& c = cursorState;
    // Must precede the new size, since restoring the background needs the old width and height.
    pixel_hideCursor();
    if (c.image != nullptr) freeImage();
    const uint32_t w0 = word(message, 0), w1 = word(message, 1);
    c.height = static_cast<uint16_t>(w0 & 0xFFFF);
    c.width = static_cast<uint16_t>(w0 >> 16);
    c.anchorY = static_cast<int16_t>(w1 & 0xFFFF);
    c.anchorX = static_cast<int16_t>(w1 >> 16);
    const int64_t imageWords = message->wordCount - 2;
    // The image must hold every bit its rows name.
    const int64_t pitch = (static_cast<int64_t>(c.width) + 7) & ~int64_t{7};
    // Rows are padded to whole bytes: a 12 by 10 image has a pitch of 16 bits, 160 bits in all,
    // and needs 5 words.
    const int64_t needed = (pitch * c.height + 31) / 32;
    if (message->wordCount < 2 || imageWords < needed) return;
    c.image = imageWords > 0 ? static_cast<uint32_t*>(druxAlloc(static_cast<size_t>(imageWords) * 4)) : nullptr;
    if (c.image == nullptr) {
        nodePrint_printf("PNdef_cursor: node %d: Error in cursor malloc - %d\n", nodeLink.nodeNumber, errno);
        return;
    }
    std::memcpy(c.image, message->words + 2, static_cast<size_t>(imageWords) * 4);
    // One save area for each of the two frames; a 16 by 16 cursor needs 17 * 16 = 272 words for
    // each.
    const size_t half = (static_cast<size_t>(static_cast<float>(c.height) * 1.0f) + 1) * c.width;
    c.saveBlock = half > 0 ? static_cast<uint32_t*>(druxAlloc(2 * half * 4)) : nullptr;
    if (c.saveBlock == nullptr) {
        nodePrint_printf("PNdef_cursor: node %d: Error in cursor save area malloc - %d\n", nodeLink.nodeNumber, errno);
        // The image goes as well, so an image that is present has its save areas too.
        freeImage();
        return;
    }
    c.saves[0] = c.saveBlock;
    c.saves[1] = c.saveBlock + half;
    c.enabled = c.requested;
    c.colour = drawingState.current.packed;
    // The anchor may have changed, so the corner is worked out again from the stored position.
    place(c.position);
    pixel_showCursor();
}

void cursor_release() {
    // Restores the screen while the save areas still exist.
    pixel_hideCursor();
    freeImage();
    cursorState = CursorState{};
}
