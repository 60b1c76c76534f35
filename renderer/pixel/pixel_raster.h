// What the line and point scan converters draw into: the node's rows of the
// frame store with their depth companion, the bounds every pixel is cut to,
// the host pixel output, the current colour; and the routines themselves
// (plain, depth-tested, antialiased), one per line class and point kind.
#pragma once

#include <cstdint>

// One pixel handed to the host: buffer number, column, screen row, word.
using PixelPutFn = void (*)(int32_t buffer, int32_t x, int32_t y, uint32_t colour);

// The node's part of the frame store as the scan converters address it.
// Local row k, column x lies at frame + k x rowStride + 4x (rowStride 0
// folds every row onto one, as in single-row mode); its depth at
// depth + k x depthStride + 4x.
struct PixelRaster {
    uint8_t* frame = nullptr;     // null: nothing is drawn
    intptr_t rowStride = 0;       // bytes
    uint8_t* depth = nullptr;     // null: no depth buffer, no depth test
    intptr_t depthStride = 0;     // bytes
    int32_t lastColumn = -1;      // width - 1
    int32_t lastRow = -1;         // last local row
    int32_t nodeCount = 1;        // screen row = k x nodeCount + nodeNumber
    int32_t nodeNumber = 0;
    int32_t frameNumber = 0;      // buffer number handed to the host
    PixelPutFn putPixel = nullptr;  // null: host output off
};

// The node's frame store as it stands (no frame: nothing is drawn).
PixelRaster pixel_frameRaster();

// The current colour: its packed word for plain and depth routines, its
// float components (0-255) for the antialiased ones.
struct PixelColour {
    uint32_t packed = 0;
    float red = 0, green = 0, blue = 0;
};

// The line record: the words of a LineSetup or LineSetupZ after the class
// word, as floats.
struct PixelLine {
    float y0 = 0, y1 = 0;   // y of the first and second end, y0 <= y1
    float x0 = 0;           // x of the first end
    float slope = 0;        // dx/dy (horizontal lines: dx x 1024)
    float x1 = 0;           // x of the second end
    float step = 0;         // dy/dx (classes 1 and 2)
    float z0 = 0, dzdy = 0, dzdx = 0;
};

// Line classes (word 0 of opcode 228, as a float).
enum PixelLineClass : uint32_t {
    LINE_ROW_MAJOR = 0,     // |slope| <= 1: one pixel per row
    LINE_COLUMN_RISING = 1, // slope > 1: a run per row toward larger x
    LINE_COLUMN_FALLING = 2,// slope < -1: a run per row toward smaller x
    LINE_POINT = 3,         // a single point at (x0, y0[, z0])
};
constexpr int kPixelLineClasses = 4;

// Words of opcode 228 a class needs, without and with depth.
constexpr int kLineWords[kPixelLineClasses] = {5, 7, 7, 4};
constexpr int kLineWordsZ[kPixelLineClasses] = {9, 10, 10, 8};

// The line routine sets and the point routines.
enum PixelLineSet { LINES_PLAIN, LINES_DEPTH, LINES_ANTIALIASED, LINES_ANTIALIASED_DEPTH };
enum PixelPointKind { POINT_PLAIN, POINT_DEPTH, POINT_ANTIALIASED, POINT_ANTIALIASED_DEPTH };

// The set the antialiased-lines bit and the line depth bit choose.
constexpr PixelLineSet pixelLines_setFor(bool antialiased, bool depth) {
    return antialiased ? (depth ? LINES_ANTIALIASED_DEPTH : LINES_ANTIALIASED)
                       : (depth ? LINES_DEPTH : LINES_PLAIN);
}
constexpr PixelPointKind pixelPoints_kindFor(bool antialiased, bool depth) {
    return antialiased ? (depth ? POINT_ANTIALIASED_DEPTH : POINT_ANTIALIASED)
                       : (depth ? POINT_DEPTH : POINT_PLAIN);
}

// Draws a line of class cls with the routine of set; a record with a
// coordinate or slope that is not finite draws nothing.  Class 3 draws the
// point of the set's depth kind (plain or depth).
void pixelLines_draw(const PixelRaster& raster, PixelLineSet set, uint32_t cls, const PixelLine& line,
                     const PixelColour& colour);
// Draws opcode 228's words: the class (a float, like every word of the
// message), then the record; a message with fewer words than its class
// needs (with depth: the LineSetupZ counts), or a class word other than
// 0, 1, 2 or 3, draws nothing.
void pixelLines_drawMessage(const PixelRaster& raster, PixelLineSet set, const uint32_t* words, int wordCount,
                            const PixelColour& colour);

// Draws a point at (x, y) with depth z (used by the depth kinds).
void pixelPoints_draw(const PixelRaster& raster, PixelPointKind kind, float x, float y, float z,
                      const PixelColour& colour);
// Opcode 200: x, y and, for the depth kinds, z.  A depth point without its
// z word is drawn without the test; fewer than two words draw nothing.
void pixelPoints_drawMessage(const PixelRaster& raster, PixelPointKind kind, const uint32_t* words,
                             int wordCount, const PixelColour& colour);
// Opcode 204: x, y and a packed colour, drawn as a plain point.
void pixelPoints_drawColoured(const PixelRaster& raster, const uint32_t* words, int wordCount);
