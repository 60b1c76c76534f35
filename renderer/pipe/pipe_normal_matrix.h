// The normal matrix N of a context, kept lazily: an update of M's upper
// 3x3 only checks that it can be inverted (saying so when it cannot, as
// the update always has) and keeps a copy of it; N itself is computed the
// first time a lit vertex, a direction or a query needs it.
#pragma once

#include "pipe_context.h"

// After M's upper 3x3 changed: a singular one is reported and N keeps
// what it was; otherwise N is due from it.
void pipe_modelViewChanged(PipeContext& context);
// N of the context, computed first when it is due.
const float* pipe_normalMatrix(PipeContext& context);
