// The primitive handlers of the pipe node as the surface iterators call
// them with vertices of their own: points, polyline moves and draws,
// polygons of the six vertex formats, and the shared polygon tail
// (projection, clipping, window mapping, fan), with the checks of vertex
// array headers.
#pragma once

#include <cstdint>

// Words of each node-wide work buffer; large enough for the largest array
// a message carries, grown by clipping and the inserted words.
constexpr int kPipeWorkWords = 8192;

// Bytes of the smallest vertex of a polygon format (232-252), 0 for any
// other opcode.
int pipe_polygonVertexBytes(uint16_t opcode);

// Splits a vertex array header (word 0 of the message); false when the
// array does not fit byteSize bytes, the size is no multiple of 4 or below
// minBytes.
bool pipe_checkVertexArray(uint32_t header, int byteSize, int minBytes, int& count, int& size);

// x y z of one point, a move or a draw.
void pipe_drawPoint(const float* v);
void pipe_moveTo(const float* v);
void pipe_drawTo(const float* v);

// One polygon of format opcode: count vertices of size bytes in object
// space.
void pipe_drawPolygon(uint16_t opcode, const float* vertices, int count, int size);

// The eye-space polygon in a (node-wide count and size) projected,
// clipped, mapped (perspective keeping kept words when kept >= 0, else
// snapped) and sent as a fan of opcode with planes planes.  b is a work
// buffer of kPipeWorkWords; false when nothing was sent.  colour, when
// given, goes out as opcode 172 once clipping leaves a polygon.
bool pipe_projectAndSend(float* a, float* b, uint16_t opcode, int planes, int kept, const float* colour);

// Opcode 716 of the first three eye-space vertices of a 244 polygon.
void pipe_sendTangents(const float* vertices, int stride);
