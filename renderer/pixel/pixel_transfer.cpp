// Pixel transfers of the pixel node: the transfer format (opcode 28) with
// its target buffer, the compositing type (32), transferred rows written
// (60) and read back (64), and the copies between the frame, alternate and
// external buffers (56).
#include "pixel_transfer.h"

#include "art_glue.h"
#include "art_send.h"
#include "node_link.h"
#include "pixel_frame.h"
#include "pixel_textures.h"
#include "pixel_window.h"

#include <algorithm>
#include <cstring>
#include <vector>

// Shared by the message handlers and the row functions below. Format and compositing stay in force
// until changed, so they must be set before the rows they are meant for.
TransferState transferState;

namespace {

// Words past the end of a message read as 0, so a compositing message without words turns
// compositing off.
uint32_t word(const NodeMessage* m, int i) { return i < m->wordCount ? m->words[i] : 0; }

// The node offset and the row stride are in bytes, hence the detour through a byte pointer. The
// row is not checked here.
uint32_t* bufferRow(uint32_t* buffer, int32_t k) {
    return reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(buffer) + frameStore.nodeOffset +
                                       static_cast<int64_t>(k) * frameStore.rowStride);
}

// The separate alpha byte of a frame pixel, or null when alpha lives in the
// words.
uint8_t* planeAlpha(bool alternate, int32_t k, int32_t x) {
    const FrameStore& f = frameStore;
    uint8_t* base = alternate ? f.altAlpha : f.alpha;
    // Callers take null to mean that the top byte of the pixel word is the alpha.
    if (base == nullptr || f.alphaStep != 1) return nullptr;
    return base + f.alphaNodeOffset + static_cast<int64_t>(k) * f.alphaStride + x;
}

// The limits come before the cast because converting an out-of-range float to unsigned is
// undefined. The fraction is dropped: 199.6 gives 199.
uint32_t clampByte(float v) {
    if (v > 255.0f) return 255;
    if (v < 0.0f) return 0;
    return static_cast<uint32_t>(v);
}

void formatMessage(NodeMessage* m) { transfer_setFormat(word(m, 0)); }

void compositingMessage(NodeMessage* m) {
    transferState.compositing = static_cast<int32_t>(word(m, 0));
    transferState.constant = artWordFloat(word(m, 1));
}

void rowMessage(NodeMessage* m) {
    if (m->wordCount < 1) return;
    // The low half is x and the high half y, both signed: 0x0005FFFE is x = -2, y = 5.
    const uint32_t w0 = m->words[0];
    transfer_writeRow(static_cast<int16_t>(w0 & 0xFFFF), static_cast<int16_t>(w0 >> 16), m->words + 1,
                      m->wordCount - 1);
}

void readMessage(NodeMessage* m) {
    const uint32_t w0 = word(m, 0);
    // The unsigned minimum caps the reply at 256 words, even for a count word of 0xFFFFFFFF.
    std::vector<uint32_t> out(std::min<uint32_t>(word(m, 1), 256), 0);
    const int32_t n = transfer_readRow(static_cast<int16_t>(w0 & 0xFFFF), static_cast<int16_t>(w0 >> 16), out.data(),
                                       static_cast<int32_t>(out.size()));
    // Every node does the read but only node 0 answers. The count sent may be below the one asked
    // for, and is 0 when the start lies outside the frame store.
    if (nodeLink.nodeNumber == 0) nodeLink_reply(64, n, out.data());
}

// Buffer copies: the sub-operation's source and destination.
struct CopyPair {
    int src, dst;  // 0 frame, 1 alternate, 2 external
};
// Indexed by sub-operation. Each odd entry reverses the even one before it, and copyMessage relies
// on that parity to decide which side the corner belongs to.
constexpr CopyPair kCopies[6] = {{1, 0}, {0, 1}, {2, 0}, {0, 2}, {2, 1}, {1, 2}};

uint32_t* copyBuffer(int which) {
    FrameStore& f = frameStore;
    // The external buffer is created on first use. The alternate buffer is not, so a copy that
    // needs a missing one ends at the null check in copyMessage.
    if (which == 2 && f.external == nullptr) PNalloc_buffer(BUF_EXTERNAL);
    return which == 0 ? f.frame : which == 1 ? f.altFrame : f.external;
}

int32_t copyNumber(int which) {
    return which == 0 ? frameStore.frameNumber : which == 1 ? frameStore.altNumber : 2;
}

void copyMessage(NodeMessage* m) {
    const uint32_t op = word(m, 0);
    if (op > 5) return;
    const CopyPair pair = kCopies[op];
    uint32_t* src = copyBuffer(pair.src);
    uint32_t* dst = copyBuffer(pair.dst);
    if (src == nullptr || dst == nullptr) return;
    const WindowArea a = window_area();
    if (a.empty()) return;
    // Without a corner both stay 0 and the window is copied in place. With the window at column
    // 100 and the corner at 300, an odd copy gets dx = 200 and reads from 100; an even one gets dx
    // = -200 and reads from 300.
    int32_t dx = 0, dk = 0;  // destination minus source
    if (m->wordCount >= 3) {
        const uint32_t corner = word(m, 2);
        const int32_t cx = static_cast<int16_t>(corner & 0xFFFF), ck = static_cast<int16_t>(corner >> 16);
        // Odd copies go to the corner, even ones come from it.
        if (op % 2 == 1) {
            dx = cx - a.x0;
            dk = ck - a.firstRow;
        } else {
            dx = a.x0 - cx;
            dk = a.firstRow - ck;
        }
    }
    // The destination rectangle: the window moved for odd copies.
    const int32_t sx0 = op % 2 == 1 ? a.x0 : a.x0 - dx, sk0 = op % 2 == 1 ? a.firstRow : a.firstRow - dk;
    const int32_t width = a.width(), rows = a.lastRow - a.firstRow + 1;
    const FrameStore& f = frameStore;
    for (int32_t r = 0; r < rows; ++r) {
        const int32_t sk = sk0 + r, tk = sk + dk;
        // Rows are tested one by one, so a rectangle partly off the screen still copies the rest.
        if (sk < 0 || tk < 0 || sk > f.lastRow || tk > f.lastRow) continue;
        // Source and destination columns both on the screen.
        const int32_t x0 = std::max({sx0, 0, -dx});
        // Together with x0 this keeps x and x + dx both within 0 to lastColumn. With dx = -200 and
        // a source from column 150, x0 becomes 200, as columns 150 to 199 would land left of the
        // screen.
        const int32_t x1 = std::min({sx0 + width - 1, static_cast<int32_t>(f.lastColumn), f.lastColumn - dx});
        if (x1 < x0) continue;
        uint32_t* to = bufferRow(dst, tk) + x0 + dx;
        std::memmove(to, bufferRow(src, sk) + x0, static_cast<size_t>(x1 - x0 + 1) * 4);
        // The external buffer has no separate alpha plane here, so plane bytes move only between
        // frame and alternate, and only when both have a plane.
        if (pair.src != 2 && pair.dst != 2) {
            uint8_t* fromAlpha = planeAlpha(pair.src == 1, sk, x0);
            uint8_t* toAlpha = planeAlpha(pair.dst == 1, tk, x0 + dx);
            if (fromAlpha != nullptr && toAlpha != nullptr) std::memmove(toAlpha, fromAlpha, static_cast<size_t>(x1 - x0 + 1));
        }
        if (nodeLink.hostOutput) {
            // The host counts screen rows, which are dealt out among the nodes: with 4 nodes,
            // local row 10 of node 1 is screen row 41.
            art_putRow(copyNumber(pair.dst), x0 + dx, tk * nodeLink.nodeCount + nodeLink.nodeNumber, x1 - x0 + 1, to);
        }
    }
}

}  // namespace

// The low seven bits are the mode code and bit 7 picks the external buffer: 0x93 is format 19 into
// the external buffer.
void transfer_setFormat(uint32_t formatWord) {
    TransferState& t = transferState;
    t.format = static_cast<int32_t>(formatWord & 0x7F);
    t.external = (formatWord & 0x80) != 0;
    // Created now because transfer_targetRow only looks the buffer up; while it is missing, rows
    // are dropped.
    if (t.external && frameStore.external == nullptr) PNalloc_buffer(BUF_EXTERNAL);
    // Plain TGA transfers stay 5-5-5 (2 bytes) once a 5-5-5 file set them so.
    const bool stays555 = t.format == 19 && t.bytesPerPixel == 2;
    // The old value had to be tested before this overwrites it. Any other format in between ends
    // the two-byte state: after format 1 has set 4, format 19 gives 3 again.
    t.bytesPerPixel = stays555 ? 2 : t.format == 2 || t.format == 19 || t.format == 20 ? 3 : t.format == 18 ? 1 : 4;
}

// The buffer pointer is looked up at each call, so a change of frame or target applies from the
// next row on.
uint32_t* transfer_targetRow(int32_t k) {
    uint32_t* buffer = transferState.external ? frameStore.external : frameStore.frame;
    return buffer != nullptr ? bufferRow(buffer, k) : nullptr;
}

// Picks a weight for source and destination, then applies the same pair to the three colours and
// to alpha. Type 1 does not scale the source by its alpha: source alpha 128, red 100 over red 200
// gives 100 + 200 x 127/255 = 199.6, stored as 199.
uint32_t composite(int32_t type, float constant, uint32_t src, uint32_t dst) {
    const float as = static_cast<float>(src >> 24) / 255.0f, ad = static_cast<float>(dst >> 24) / 255.0f;
    float fs = 1, fd = 0;
    switch (type) {
        case 1: fd = 1 - as; break;
        case 2: fs = 1 - ad; fd = 1; break;
        case 3: fs = ad; break;
        case 4: fs = 0; fd = as; break;
        case 5: fs = 1 - ad; break;
        case 6: fs = 0; fd = 1 - as; break;
        case 7: fs = ad; fd = 1 - as; break;
        case 8: fs = 1 - ad; fd = as; break;
        case 9: fs = 1 - ad; fd = 1 - as; break;
        case 10: fd = 1; break;
        // Weights by the constant in place of alpha: 0.25 with source 200 and destination 100
        // gives 50 + 75 = 125.
        case 11: fs = constant; fd = 1 - constant; break;
        // Type 0 and unknown types keep weights 1 and 0, which yields the source.
        default: break;
    }
    uint32_t out = 0;
    for (int i = 0; i < 3; ++i) {
        const float s = static_cast<float>((src >> (8 * i)) & 0xFF), d = static_cast<float>((dst >> (8 * i)) & 0xFF);
        out |= clampByte(s * fs + d * fd) << (8 * i);
    }
    const float a = std::clamp(as * fs + ad * fd, 0.0f, 1.0f);
    return out | clampByte(a * 255.0f) << 24;
}

void transfer_storeRow(int32_t k, int32_t x, const uint32_t* words, int32_t n) {
    uint32_t* row = transfer_targetRow(k);
    if (row == nullptr || n <= 0) return;
    const TransferState& t = transferState;
    const bool alphaBuffer = (frameStore.bufferFlags & BUF_ALPHA) != 0;
    const bool toFrame = !t.external;
    // A compositing type has no effect without the alpha buffer; the row is then simply copied.
    if (t.compositing != 0 && alphaBuffer) {
        for (int32_t i = 0; i < n; ++i) {
            uint8_t* alpha = toFrame ? planeAlpha(false, k, x + i) : nullptr;
            uint32_t dst = row[x + i];
            // With a separate plane the alpha comes from there, not from the word's top byte. The
            // result is then written to both places so that they agree.
            if (alpha != nullptr) dst = (dst & 0x00FFFFFFu) | static_cast<uint32_t>(*alpha) << 24;
            const uint32_t p = composite(t.compositing, t.constant, words[i], dst);
            row[x + i] = p;
            if (alpha != nullptr) *alpha = static_cast<uint8_t>(p >> 24);
        }
        return;
    }
    std::memcpy(row + x, words, static_cast<size_t>(n) * 4);
    // Only format 1 updates the plane; plain copies in other formats leave its bytes as they were.
    if (t.format == 1 && toFrame) {
        for (int32_t i = 0; i < n; ++i) {
            if (uint8_t* alpha = planeAlpha(false, k, x + i)) *alpha = static_cast<uint8_t>(words[i] >> 24);
        }
    }
}

// Its two tests mirror the cases where transfer_storeRow does more than copy. A new special case
// there needs one here too, or rows converted in place would bypass it. On null the caller has to
// go through transfer_storeRow.
uint32_t* transfer_directRow(int32_t k, int32_t x) {
    const TransferState& t = transferState;
    const bool alphaBuffer = (frameStore.bufferFlags & BUF_ALPHA) != 0;
    if (t.compositing != 0 && alphaBuffer) return nullptr;
    if (t.format == 1 && !t.external && frameStore.alphaStep == 1 && frameStore.alpha != nullptr) return nullptr;
    uint32_t* row = transfer_targetRow(k);
    return row != nullptr ? row + x : nullptr;
}

// Sends the pixels from the buffer, not the words handed in, so it must follow the store and the
// host sees the composited result.
void transfer_pushRow(int32_t k, int32_t x, int32_t n) {
    uint32_t* row = transfer_targetRow(k);
    if (!nodeLink.hostOutput || row == nullptr || n <= 0) return;
    art_putRow(transferState.external ? 2 : frameStore.frameNumber, x, k * nodeLink.nodeCount + nodeLink.nodeNumber, n,
               row + x);
}

void transfer_writeRow(int32_t x, int32_t y, const uint32_t* words, int32_t n) {
    const FrameStore& f = frameStore;
    const int32_t k = static_cast<int32_t>(static_cast<float>(y) + 0.0f);
    if (k < 0 || k > f.lastRow) return;
    // Columns left of 0 and past the last column are cut off.
    if (x < 0) {
        // x is negative, so this moves the pointer forward past the cut columns: x = -3 with n =
        // 10 skips three words and leaves n = 7 at column 0.
        words -= x;
        n += x;
        x = 0;
    }
    // With lastColumn 1279 and x = 1270 at most 10 words remain. A start past the last column
    // makes n zero or negative, which the next line drops.
    if (n > f.lastColumn - x + 1) n = f.lastColumn - x + 1;
    if (n <= 0) return;
    transfer_storeRow(k, x, words, n);
    transfer_pushRow(k, x, n);
}

int32_t transfer_readRow(int32_t x, int32_t y, uint32_t* out, int32_t n) {
    const FrameStore& f = frameStore;
    const int32_t k = static_cast<int32_t>(static_cast<float>(y) + 0.0f);
    uint32_t* row = transfer_targetRow(k);
    // Unlike transfer_writeRow, a start left of column 0 is refused, not clipped, so out[0] always
    // belongs to column x.
    if (row == nullptr || k < 0 || k > f.lastRow || x < 0 || x > f.lastColumn) return 0;
    if (n > f.lastColumn - x + 1) n = f.lastColumn - x + 1;
    if (n <= 0) return 0;
    std::memcpy(out, row + x, static_cast<size_t>(n) * 4);
    // The counterpart of the format 1 store: the alpha is taken from the plane where there is one,
    // and the buffer itself is not changed.
    if (transferState.format == 1 && !transferState.external) {
        for (int32_t i = 0; i < n; ++i) {
            if (const uint8_t* alpha = planeAlpha(false, k, x + i)) {
                out[i] = (out[i] & 0x00FFFFFFu) | static_cast<uint32_t>(*alpha) << 24;
            }
        }
    }
    return n;
}

// Also forgets the two-byte state of format 19, since bytesPerPixel returns to 4.
void transfer_reset() { transferState = TransferState{}; }

// Handlers sit at opcode / 4, so opcode 60 is entry 15. The table must reach at least entry 16.
void pixel_installTransfers(PixelHandler* table) {
    table[28 / 4] = formatMessage;
    table[32 / 4] = compositingMessage;
    table[56 / 4] = copyMessage;
    table[60 / 4] = rowMessage;
    table[64 / 4] = readMessage;
}
