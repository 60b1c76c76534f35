// The set-up messages the pipe node sends the pixel node while drawing:
// triangles as edge values and slopes with one attribute plane per
// interpolated word (TriangleSetup, AttributePlane), and lines as a slope
// class with end points and slopes (LineSetup, LineSetupZ).
#pragma once

#include <cstdint>

// Opcodes of the set-up messages.
constexpr uint16_t kPipeLineOpcode = 228;

// Attribute planes a triangle set-up carries at most, besides depth.
constexpr int kPipeMaxPlanes = 9;
// Words of the largest triangle set-up: header, depth and attribute planes.
constexpr int kPipeTriangleSetupWords = 10 + 3 * (1 + kPipeMaxPlanes);
// LineSetupZ fills word 10 (zL) outside its word count.
constexpr int kPipeLineSetupZWords = 11;

// Fills out with the TriangleSetup of window vertices a, b, k (x y z, then
// the attribute words from word 3): a depth plane when depth, then planes
// planes; gives the word count, or 0 (nothing to send) for a zero or
// unusable area.  out holds kPipeTriangleSetupWords.
int pipe_setupTriangle(const float* a, const float* b, const float* k, float* out, int planes, bool depth);
// Whether a triangle of opcode carries the depth plane: always for the
// opcodes whose receiver takes its first plane as depth, else by the
// depth bit of the mode word.
bool pipe_triangleHasDepth(uint16_t opcode);
// Sends the node-wide count of window vertices in vertices as a fan of
// triangles (1st, i, i + 1) with opcode and planes attribute planes; fewer
// than three vertices send nothing.  Gives the number of triangles sent.
int pipe_sendFan(const float* vertices, uint16_t opcode, int planes);

// Triangles of a strip set up side by side.
constexpr int kPipeStripBlock = 4;
// The set-ups of the strip triangles (i, i + 1, i + 2), i from 0 to
// count - 1 (1 to kPipeStripBlock), of window vertices stride words
// apart: words[i] and out[i] are the word count and the words
// pipe_setupTriangle gives for triangle i, bit for bit.  Reads count + 2
// vertices, words 0 to 2 + planes of each.
void pipe_setupStripTriangles(const float* vertices, int stride, int count, int planes, bool depth,
                              uint32_t (*out)[kPipeTriangleSetupWords], int* words);

// LineSetup of window points p and q (x y; snapped here); the word count
// of out (at least 7 words), 0 when an end has no usable position.
int pipe_setupLine(const float* p, const float* q, float* out);
// LineSetupZ of snapped window points p and q (x y z); the word count of
// out (kPipeLineSetupZWords words), 0 when an end is not finite.
int pipe_setupLineZ(const float* p, const float* q, float* out);
// Builds and sends the line set-up (opcode 228) of p and q.
void pipe_sendLine(const float* p, const float* q);
void pipe_sendLineZ(const float* p, const float* q);
