// The pixel node's frame store: the screen size with its virtual-screen
// fallback, the buffers (frame, alternate frame, depth, alpha planes,
// external) with their row addressing, double buffering and the swap, and
// the pixel contexts with their window.
#pragma once

#include "board_message.h"

#include <cstdint>

// Buffer flag bits.
enum BufferBit : int32_t {
    BUF_FRAME = 0x01,
    BUF_ALT_FRAME = 0x02,
    BUF_DEPTH = 0x04,
    BUF_ALPHA = 0x08,
    BUF_ALT_ALPHA = 0x10,
    BUF_EXTERNAL = 0x20,
};

struct FrameStore {
    int32_t bufferFlags;
    int16_t width, height;            // height -1: not set
    int32_t physicalWidth, physicalHeight;
    bool virtualScreen;
    int16_t lastColumn, lastRow;
    uint32_t* frame;
    uint32_t* altFrame;
    int32_t frameNumber, altNumber;
    uint8_t* alpha;                   // first alpha byte
    uint8_t* altAlpha;
    int32_t alphaStep, alphaRowBytes, alphaNodeOffset, alphaStride;
    int32_t alphaNumber, altAlphaNumber;
    float* depth;
    int32_t depthRowBytes, depthNodeOffset, depthStride;
    uint32_t* external;
    int32_t rowBytes, nodeOffset, rowStride;
    bool doubleBuffer;
    // The separate alpha planes this node allocated (physical screen).
    uint8_t* alphaPlane;
    uint8_t* altAlphaPlane;
};

extern FrameStore frameStore;

struct PixelContext {
    int16_t x0, x1, y0, y1;
    int16_t firstRow, lastRow;
    uint16_t width, rows, height;
    int32_t lightCount;
    void* lightTable;
    void* lightLists[4];
    // Near depth, far depth, near value, far value, red, green, blue, slope.
    float depthCue[8];
};
constexpr int kPixelContexts = 32;
// The current context (never null once the node has started).
PixelContext* pixel_context();

// Frame-store start: flags wanted, no size, no buffers.
void frameStore_start(int32_t flags);
// Releases every buffer (node exit).
void frameStore_stop();

// Allocates the named buffers not yet allocated.
void PNalloc_buffer(int32_t bits);
// Opcode handlers.
void PNput_screen(NodeMessage* message);
void PNdouble_buff(NodeMessage* message);
void pixel_swapBuffers(NodeMessage* message);
void pixel_setWindow(NodeMessage* message);
void pixel_selectContextMessage(NodeMessage* message);
void pixel_selectContext(uint32_t number);
// Frees every pixel context (node shut-down).
void pixelContexts_release();

// Frame words of local row k (null when there is no frame).
inline uint32_t* frameRow(int k) {
    if (frameStore.frame == nullptr) return nullptr;
    return reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(frameStore.frame) + frameStore.nodeOffset +
                                       static_cast<int64_t>(k) * frameStore.rowStride);
}
