// The vertex memo of a surface drawing: while the driver draws one sphere
// or patch, nothing it depends on (matrices, viewport, lights, materials,
// shading) can change, so the window words of a vertex are a function of
// its object words alone wherever a polygon's path goes vertex by vertex
// (no culling or facing, no clipping).  A point shared by four cells is
// then carried through transform, lighting, projection and window mapping
// once; each polygon of memorised vertices goes straight to the set-up.
#pragma once

#include <cstdint>

// Starts and ends the memo (it is forgotten at both); while it is off the
// polygons take their usual path.
void pipe_beginVertexMemo();
void pipe_endVertexMemo();

// Draws the polygon of pipe_drawPolygon (checked by it, node-wide count
// and size set) with the memo; false when the memo is off or the polygon
// needs the usual path, which then draws it.
bool pipe_memoPolygon(uint16_t opcode, const float* vertices, int count, int size);
