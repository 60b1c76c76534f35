// The pixel node's frame store: buffer allocation and release, the screen
// size (PNput_screen), double buffering and the swap.
#include "pixel_frame.h"

#include "drux_memory.h"
#include "node_link.h"
#include "node_print.h"
#include "pixel_node.h"
#include "pixel_textures.h"
#include "vennadok.h"

#include <cstring>
#include <utility>

// The frame and alpha pointers change places at every exchange, so they do not show which block
// was allocated for which buffer; frameBlocks does that for the frames.
FrameStore frameStore;

namespace {

// Passed to pixelMemory_reservedState to find the state belonging to each buffer.
enum Pair { PAIR_FRAME, PAIR_ALT_FRAME, PAIR_DEPTH, PAIR_EXTERNAL, PAIR_ALPHA, PAIR_ALT_ALPHA };

// The blocks this node allocated for the two frames (virtual screen); the
// frame pointers may be exchanged by double buffering.
uint32_t* frameBlocks[2] = {nullptr, nullptr};

// Returns null for a size of zero or one too large for size_t, as for a failed allocation. Each of
// these prints the text and sets the no-memory status; callers store the null.
void* allocate(Pair pair, uint64_t bytes, const char* text) {
    void* block = bytes > 0 && bytes <= SIZE_MAX ? PNshm_alloc(-1, static_cast<size_t>(bytes),
                                                               pixelMemory_reservedState(pair))
                                                 : nullptr;
    if (block == nullptr) {
        nodePrint_printf("%s", text);
        nodePrint_perror("PNalloc_buffer");
        pixel_setStatus(kStatusNoMemory);
    }
    return block;
}

void release(Pair pair, void* block) {
    if (block == nullptr) return;
    druxFree(block);
    if (int32_t* state = pixelMemory_reservedState(pair)) *state = -1;
}

// After an odd number of exchanges the first block is the alternate frame, so both pointers are
// compared before the block is freed.
void forgetFrame(const uint32_t* block) {
    if (block == nullptr) return;
    if (frameStore.frame == block) frameStore.frame = nullptr;
    if (frameStore.altFrame == block) frameStore.altFrame = nullptr;
}

// Strides and alpha addressing from the buffers as they stand.
void recomputeRows() {
    FrameStore& f = frameStore;
    const bool single = f.physicalHeight == 1;
    const int32_t n = nodeLink.nodeNumber, count = nodeLink.nodeCount;
    // A physical height of 1 makes every stride 0, so all rows fall on the same memory.
    f.rowBytes = single ? 0 : (f.virtualScreen ? f.width : f.physicalWidth) * 4;
    // Nodes own interleaved rows. With rows of 5120 bytes and 4 nodes, node 1 starts at byte 5120
    // and steps 20480 bytes to its next row.
    f.nodeOffset = n * f.rowBytes;
    f.rowStride = count * f.rowBytes;
    f.depthRowBytes = single ? 0 : f.width * 4;
    f.depthNodeOffset = n * f.depthRowBytes;
    f.depthStride = count * f.depthRowBytes;
    // Alpha is either a plane of single bytes or, in the other branch, the byte at offset 3 of
    // each pixel word. alphaStep hides the difference from code that walks along a row.
    if (!f.virtualScreen && f.alphaPlane != nullptr) {
        f.alpha = f.alphaPlane;
        f.altAlpha = f.altAlphaPlane;
        f.alphaStep = 1;
        f.alphaRowBytes = single ? 0 : f.width;
        f.alphaNumber = 3;
        f.altAlphaNumber = 4;
    } else {
        f.alpha = f.frame != nullptr ? reinterpret_cast<uint8_t*>(f.frame) + 3 : nullptr;
        f.altAlpha = f.altFrame != nullptr ? reinterpret_cast<uint8_t*>(f.altFrame) + 3 : nullptr;
        f.alphaStep = 4;
        f.alphaRowBytes = f.rowBytes;
        f.alphaNumber = 0;
        f.altAlphaNumber = 1;
    }
    f.alphaNodeOffset = n * f.alphaRowBytes;
    f.alphaStride = count * f.alphaRowBytes;
}

// Everything tied to a frame moves together: its number, its alpha and the cursor background saved
// from it. Leaving one out would pair it with the wrong frame.
void exchangeFrames() {
    FrameStore& f = frameStore;
    std::swap(f.frame, f.altFrame);
    std::swap(f.frameNumber, f.altNumber);
    std::swap(f.alpha, f.altAlpha);
    std::swap(f.alphaNumber, f.altAlphaNumber);
    std::swap(f.alphaPlane, f.altAlphaPlane);
    pixel_exchangeCursorSaves();
}

}  // namespace

void PNalloc_buffer(int32_t bits) {
    FrameStore& f = frameStore;
    // Only buffers not yet flagged are handled, so asking again for one that is flagged does
    // nothing.
    int32_t r = bits & ~f.bufferFlags;
    if (r == 0) return;
    // Flags are recorded before any allocation. Without a screen size they stand as a wish list
    // that PNput_screen passes back here.
    f.bufferFlags |= r;
    // An alternate alpha plane goes with an alternate frame (not recorded).
    if ((f.bufferFlags & BUF_ALT_FRAME) && (f.bufferFlags & BUF_ALPHA) && !(f.bufferFlags & BUF_ALT_ALPHA)) {
        r |= BUF_ALT_ALPHA;
    }
    if (f.width <= 0 || f.height <= 0) return;  // allocated with the next real size
    const bool single = f.physicalHeight == 1;
    // Computed in 64 bits so that the product of the two sizes cannot overflow.
    const uint64_t s = single ? static_cast<uint64_t>(f.width) : static_cast<uint64_t>(f.width) * f.height;
    if ((r & BUF_DEPTH) && f.depth == nullptr) {
        f.depth = static_cast<float*>(allocate(PAIR_DEPTH, 4 * s, "PNalloc_buffer: error allocating Z buffer\n"));
    }
    uint32_t* video = nullptr;
    if (!f.virtualScreen) {
        video = zelVideo_getMemory(f.physicalWidth, f.physicalHeight);
        // No video memory: the node draws into a screen of its own.
        if (video == nullptr) f.virtualScreen = true;
    }
    if (f.virtualScreen) {
        if ((r & BUF_FRAME) && frameBlocks[0] == nullptr) {
            frameBlocks[0] = static_cast<uint32_t*>(
                allocate(PAIR_FRAME, 4 * s, "PNalloc_buffer: error allocating frame buffer\n"));
            f.frame = frameBlocks[0];
            f.frameNumber = 0;
        }
        if ((r & BUF_ALT_FRAME) && frameBlocks[1] == nullptr) {
            frameBlocks[1] = static_cast<uint32_t*>(
                allocate(PAIR_ALT_FRAME, 4 * s, "PNalloc_buffer: error allocating alt frame buffer\n"));
            f.altFrame = frameBlocks[1];
            f.altNumber = 1;
        }
    } else {
        if (r & BUF_FRAME) {
            f.frame = video;
            f.frameNumber = 0;
        }
        if (r & BUF_ALT_FRAME) {
            // The alternate frame is the lower half of video memory: on a 1280 by 2048 physical
            // screen it starts at row 1024, which is 1310720 pixels in.
            f.altFrame = video + static_cast<size_t>(f.physicalHeight / 2) * static_cast<size_t>(f.physicalWidth);
            f.altNumber = 1;
        }
        // Separate alpha planes are made only when drawing into video memory; a virtual screen
        // keeps alpha inside its pixel words.
        if ((r & BUF_ALPHA) && f.alphaPlane == nullptr) {
            f.alphaPlane = static_cast<uint8_t*>(allocate(PAIR_ALPHA, s, "PNalloc_buffer: error allocating alpha buffer\n"));
        }
        if ((r & BUF_ALT_ALPHA) && f.altAlphaPlane == nullptr) {
            f.altAlphaPlane = static_cast<uint8_t*>(
                allocate(PAIR_ALT_ALPHA, s, "PNalloc_buffer: error allocating alt alpha buffer\n"));
        }
    }
    if ((r & BUF_EXTERNAL) && f.external == nullptr) {
        f.external = static_cast<uint32_t*>(
            allocate(PAIR_EXTERNAL, 4 * s, "PNalloc_buffer: error allocating external buffer\n"));
    }
    recomputeRows();
}

void pixel_releaseBuffers(int bits) {
    FrameStore& f = frameStore;
    if (bits & BUF_FRAME) {
        forgetFrame(frameBlocks[0]);
        release(PAIR_FRAME, frameBlocks[0]);
        frameBlocks[0] = nullptr;
        // Video memory was not allocated through frameBlocks, so the pointer is dropped and
        // nothing is freed.
        if (!f.virtualScreen) f.frame = nullptr;
    }
    if (bits & BUF_ALT_FRAME) {
        forgetFrame(frameBlocks[1]);
        release(PAIR_ALT_FRAME, frameBlocks[1]);
        frameBlocks[1] = nullptr;
        if (!f.virtualScreen) f.altFrame = nullptr;
    }
    // Both separate planes go with either bit: the alternate one may have
    // come with the alternate frame without a bit of its own.
    if (bits & (BUF_ALPHA | BUF_ALT_ALPHA)) {
        release(PAIR_ALPHA, f.alphaPlane);
        release(PAIR_ALT_ALPHA, f.altAlphaPlane);
        f.alphaPlane = f.altAlphaPlane = nullptr;
    }
    if (bits & BUF_DEPTH) {
        release(PAIR_DEPTH, f.depth);
        f.depth = nullptr;
    }
    if (bits & BUF_EXTERNAL) {
        release(PAIR_EXTERNAL, f.external);
        f.external = nullptr;
    }
    f.bufferFlags ^= bits;
    // Clears or redirects the alpha pointers, which may still refer to memory just released.
    recomputeRows();
}

int pixel_bufferFlags() { return frameStore.bufferFlags; }

void frameStore_start(int32_t flags) {
    // The old buffers must go before the assignment below wipes the pointers to them.
    frameStore_stop();
    frameStore = FrameStore{};
    // Nothing is allocated yet; these buffers are made when PNput_screen brings a real size.
    frameStore.bufferFlags = flags;
    frameStore.height = -1;
    frameStore.altNumber = 1;
}

void frameStore_stop() {
    // pixel_releaseBuffers toggles the flag bits it is given, so the word is saved here and put
    // back. Afterwards it lists the buffers wanted, not those that exist.
    const int32_t flags = frameStore.bufferFlags;
    pixel_releaseBuffers(BUF_FRAME | BUF_ALT_FRAME | BUF_DEPTH | BUF_ALPHA | BUF_ALT_ALPHA | BUF_EXTERNAL);
    frameStore.bufferFlags = flags;
}

void PNput_screen(NodeMessage* message) {
    if (message->wordCount < 2) return;
    FrameStore& f = frameStore;
    const uint32_t w0 = message->words[0], w1 = message->words[1];
    // Bit 15 of the first word forces a virtual screen, the 15 bits below are the width and the
    // high half is the height: 0x04008500 is a forced 1280 by 1024.
    const bool force = (w0 & 0x8000u) != 0;
    const auto width = static_cast<int16_t>(w0 & 0x7FFFu);
    const auto height = static_cast<int16_t>(w0 >> 16);
    f.physicalWidth = static_cast<int16_t>(w1 & 0xFFFFu);
    f.physicalHeight = static_cast<int16_t>(w1 >> 16);
    const int32_t flags = f.bufferFlags;
    // A size of 0 by 0 releases the buffers but remembers which were wanted, so a later size
    // brings them back.
    if (width == 0 && height == 0) {
        frameStore_stop();
        f.bufferFlags = flags;
        f.height = -1;
        return;
    }
    bool virtualScreen = force;
    if (!force && (f.physicalWidth < width || f.physicalHeight < height)) {
        if (nodeLink.nodeNumber == 0) {
            nodePrint_printf("PNput_screen: warning: physical screen too small, using virtual screen\n");
        }
        virtualScreen = true;
    }
    const int count = nodeLink.nodeCount;
    f.lastColumn = static_cast<int16_t>(width - 1);
    // Rounded up so that leftover rows have a place: 1024 rows over 3 nodes give 342 rows each and
    // a last row of 341.
    f.lastRow = static_cast<int16_t>((height + count - 1) / count - 1);
    // A height of -1 with an unchanged width keeps the present buffers and updates only the limits
    // and the mode.
    if (height == -1 && width == f.width) {
        f.height = height;
        f.virtualScreen = virtualScreen;
        return;
    }
    frameStore_stop();
    // Cleared so that PNalloc_buffer sees every wanted buffer as missing; with the old flags in
    // place it would return without allocating.
    f.bufferFlags = 0;
    f.width = width;
    f.height = height;
    f.virtualScreen = virtualScreen;
    // Negative sizes allocate nothing; the flags stay wanted.
    if (width > 0 && height > 0) {
        PNalloc_buffer(flags);
    } else {
        f.bufferFlags = flags;
    }
}

void PNdouble_buff(NodeMessage* message) {
    if (message->wordCount < 1) return;
    FrameStore& f = frameStore;
    const bool on = message->words[0] != 0;
    if (on == f.doubleBuffer) return;
    // The cursor is removed while doubleBuffer and the frame pointers still match the state in
    // which it was drawn.
    pixel_hideCursor();
    f.doubleBuffer = on;
    if (on) {
        // In video memory both frames must fit one above the other, so a height of 1024 needs 2048
        // physical rows.
        const bool room = f.virtualScreen || (f.physicalWidth >= f.width && f.physicalHeight / 2 >= f.height);
        if (!room) {
            if (nodeLink.nodeNumber == 0) {
                nodePrint_printf("PNdouble_buff: warning: physical screen too small to double buffer\n");
            }
            f.doubleBuffer = false;
            pixel_showCursor();
            return;
        }
        // Turning double buffering off does not release the alternate frame, so turning it on
        // again finds the flag set and allocates nothing.
        PNalloc_buffer(BUF_ALT_FRAME);
    }
    // Runs in both directions, so drawing moves to the other frame whether double buffering starts
    // or ends.
    exchangeFrames();
    pixel_showCursor();
}

void pixel_swapBuffers(NodeMessage* /*message*/) {
    // Only pointers and numbers change places; no pixels are copied. The cursor can stay drawn
    // because it is in both frames and its saves are exchanged too.
    if (frameStore.doubleBuffer) exchangeFrames();
}
