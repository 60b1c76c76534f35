// The vertex memo of a surface drawing: while the driver draws one sphere
// or patch, nothing its vertices depend on (matrices, viewport, lights,
// materials, shading, culling) can change, so the window words of a
// vertex are a function of its object words alone wherever a polygon's
// path goes vertex by vertex (no culling or facing, no clipping).  A point
// shared by four cells is then carried through transform, lighting,
// projection and window mapping once, found again by its place in the
// iterator's grid and checked word for word; cells are gathered into
// blocks, whose new vertices are carried together, and each cell of
// memorised vertices goes straight to the set-up.  Cells that need the
// usual path go to the polygon handler, in their turn.
#pragma once

#include <cstdint>

// Starts the memo for the cells of one surface, polygons of format opcode
// with vertices of size bytes (a cell format of the driver, current
// context present); the memo forgets what it held before.  Polygons whose path
// needs their face (culling or two-sided flipping) or a face colour go to
// the polygon handler at once while it runs.
void pipe_beginVertexMemo(uint16_t opcode, int size);
// Draws what is gathered and ends the memo.
void pipe_endVertexMemo();

// One cell polygon of count (3 or 4; others are dropped) vertices, each
// the words of the format at vertices[i], with the grid place of each (any
// int: the same point at the same place finds its words again; a
// different point there is carried afresh).
void pipe_memoPolygon(const float* const* vertices, const int* places, int count);
