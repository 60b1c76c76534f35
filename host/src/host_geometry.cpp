// The host's exported data words: its control block tcbP and the pointers to
// its geometry constants.
#include "vennadok.h"

#include <numbers>

namespace {

ZelTcb g_controlBlock{};
const double kOne = 1.0;
const double kEpsilon = 1.0e-10;
const double kTen = 10.0;
const double kPiOver180 = std::numbers::pi / 180.0;

}  // namespace

extern "C" {

ZelTcb* tcbP = &g_controlBlock;
const double* fc_1P = &kOne;
const double* fc_epsilonP = &kEpsilon;
const double* fc_10P = &kTen;
const double* fc_piover180P = &kPiOver180;

}  // extern "C"
