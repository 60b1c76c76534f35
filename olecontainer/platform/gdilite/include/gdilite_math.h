// gdilite: MulDiv.
#pragma once

#include "w32lite_types.h"

// number x numerator / denominator rounded half away from zero, computed
// in 64 bits; -1 when denominator is 0 or the result does not fit.
int MulDiv(int number, int numerator, int denominator);
