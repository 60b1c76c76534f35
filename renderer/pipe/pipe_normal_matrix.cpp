// The lazily computed normal matrix (see pipe_normal_matrix.h).
#include "pipe_normal_matrix.h"

#include "node_print.h"
#include "pipe_matrix.h"

#include <cstdio>
#include <cstring>

// Splits the work in two: each change of M only tests the determinant and copies its source, and
// the next reader inverts the latest copy, so many changes cost one inversion.
void pipe_modelViewChanged(PipeContext& context) {
    const float* m = context.M;
    if (pipe_upperDeterminant(m) == 0.0f) {
        nodePrint_fprintf(stderr, "Failed to invert 3x3 matrix.");
        // An earlier copy that is still due stays due.
        return;
    }
    std::memcpy(context.normalSource, m, sizeof context.normalSource);
    context.normalDue = true;
}

const float* pipe_normalMatrix(PipeContext& context) {
    if (context.normalDue) {
        pipe_updateNormalMatrix(context.normalSource, context.N);
        context.normalDue = false;
    }
    return context.N;
}
