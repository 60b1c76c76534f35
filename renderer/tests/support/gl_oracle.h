// OSMesa as the independent oracle of the pipe-node tests: one off-screen
// GL context for the whole run, with its matrix stacks read back row by
// row (GL keeps them column by column).
#pragma once

#include <GL/gl.h>

#include <array>

namespace renderertest {

// Makes the oracle's context current; false when OSMesa has none to give.
bool glOracle_ready();
// The current matrix of GL_MODELVIEW_MATRIX or GL_PROJECTION_MATRIX, row by row.
std::array<float, 16> glOracle_matrix(GLenum which);
// Multiplies the current GL matrix by a row-by-row matrix.
void glOracle_multiplyRows(const float* rows);

}  // namespace renderertest
