// The dlmART* entry points through which the host hands over its shadow
// passes, shading mode, projection, texture origin, surface and light
// switches.  Area lights and the attenuated lights have files of their own.
#include "art_glue.h"
#include "glistova.h"
#include "art_state.h"
#include "art_table.h"
#include "vennadok.h"

namespace {

constexpr int32_t kExtraShadingBit = 0x2000000;
constexpr int32_t kShadingBitsThatWantIt = 0x640;
constexpr int32_t kGorvexExtraShading = 2;

}  // namespace

extern "C" {

DLM_EXPORT int32_t dlmARTcreateShadow_func(int32_t a, int32_t b) {
    const int32_t result = artCall<18>(a, b);
    if (result == 0) artGlue.shadowPass = 1;
    return result;
}

DLM_EXPORT void dlmARTcloseShadow_func() {
    artGlue.shadowPass = 0;
    artCall<20>();
}

DLM_EXPORT void dlmARTShade_func(int32_t mode) {
    if ((dlmARTgorvexInfo & kGorvexExtraShading) != 0 && (mode & kShadingBitsThatWantIt) != 0) {
        mode |= kExtraShadingBit;
    } else {
        mode &= ~kExtraShadingBit;
    }
    artCall<37>(mode);
}

DLM_EXPORT void dlmARTperspProject_func(float a, float b, float nearValue, float farValue) {
    artGlue.projectionNear = nearValue;
    artGlue.projectionFar = farValue;
    artCall<88>(a, b, nearValue, farValue);
}

DLM_EXPORT void dlmARTpostMultProject_func(const float* matrix) {
    void* window = dlmARTrender_gwP;
    ZelDPoint3d origin{}, delta{};
    ZelRMatrix rotation{};
    int32_t view = -1;
    if (window == nullptr || zelView_getInfoFromWindow(nullptr, nullptr, &origin, nullptr, &delta, nullptr, nullptr,
                                                       nullptr, nullptr, &rotation, nullptr, nullptr, &view,
                                                       window) != 0) {
        artCall<95>(matrix);
        return;
    }
    // A view the state record does not hold, or a camera at distance 0,
    // gives no window rectangle: the matrix is used as it is.
    const double distance = view >= 0 && view < ZEL_MAX_VIEWS ? tcbP->views[view].cameraDistance : 0.0;
    if (distance == 0.0) {
        artCall<95>(matrix);
        return;
    }
    const ZelDPoint3d eye = tcbP->views[view].cameraPosition;
    const double s = artGlue.projectionNear / distance;
    ZelDPoint3d p{};
    zelVec_subtractPoint(&p, &origin, &eye);
    zelRMatrix_rotatePoint(&p, &rotation);
    const double x0 = p.x * s, y0 = p.y * s;
    artCall<89>(static_cast<float>(x0), static_cast<float>(x0 + delta.x * s), static_cast<float>(y0),
                static_cast<float>(y0 + delta.y * s), artGlue.projectionNear, artGlue.projectionFar);
}

DLM_EXPORT void dlmART_textureOrigin(const double* origin) {
    for (int i = 0; i < 3; ++i) artGlue.textureOrigin[i] = origin[i];
    art_sendTextureOrigin();
}

DLM_EXPORT void dlmARTSurface_func(const float* surface) {
    ZelMaterial material{};
    int32_t mode = 1;
    double scaleX = 1.0, scaleY = 1.0;
    if (zelMaterial_fromId(&material, 0) == 0) {
        mode = material.mode;
        scaleX = material.patternScaleX != 0.0 ? material.patternScaleX : 1.0;
        scaleY = material.patternScaleY != 0.0 ? material.patternScaleY : 1.0;
    }
    const double a = tcbP->unitFactorA, b = tcbP->unitFactorB;
    const double units = mode == 2 ? b : a * b;
    // A design without unit factors keeps its texture at scale 1.
    const double u = units != 0.0 ? 1.0 / units : 1.0;
    artGlue.textureScale[0] = u / scaleX;
    artGlue.textureScale[1] = u / scaleY;
    artGlue.textureScale[2] = u;
    art_sendTextureOrigin();
    artCall<39>(surface);
}

DLM_EXPORT void dlmARTLightSwitch_func(int32_t kind, int32_t index, int32_t state) {
    if (state == -1) {
        for (uint8_t& drawn : artGlue.areaLightsDrawn) drawn = 0;
    }
    artCall<42>(kind, index, state);
}

}  // extern "C"
