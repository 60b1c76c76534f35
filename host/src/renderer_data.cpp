// The host data the renderer reads (tcbP, the design's light list, the mode
// byte, the constant 180 / pi), the current material, the render
// information expression and the two vector helpers, with their setters.
#include "renderer_host.h"
#include "vennadok.h"
#include "vennadok_test.h"

#include <cstring>
#include <deque>
#include <array>
#include <numbers>

namespace vennadok {
namespace {

ZelTcb tcb{};
const double oneEightyOverPi = 180.0 / std::numbers::pi;

std::deque<ZelDesignLight> lights;
std::deque<std::array<ZelDPoint3d, 3>> lightCorners;
ZelDesignLight* firstLight = nullptr;

unsigned char modes[4] = {};

bool hasMaterial = false;
ZelMaterial material{};

constexpr size_t kRenderInfoBytes = 512;
unsigned char renderInfo[kRenderInfoBytes] = {};
bool renderInfoAvailable = true;

bool validView(int32_t view) { return view >= 0 && view < ZEL_MAX_VIEWS; }

}  // namespace

void resetRendererData() {
    tcb = ZelTcb{};
    lights.clear();
    lightCorners.clear();
    firstLight = nullptr;
    std::memset(modes, 0, sizeof modes);
    hasMaterial = false;
    material = {};
    std::memset(renderInfo, 0, sizeof renderInfo);
    renderInfoAvailable = true;
}

}  // namespace vennadok

extern "C" {

ZelTcb* tcbP = &vennadok::tcb;
const double* fc_180overpiP = &vennadok::oneEightyOverPi;
ZelDesignLight** render_designLightPP = &vennadok::firstLight;
unsigned char* pelk_modesP = vennadok::modes;

void zelVec_subtractPoint(ZelDPoint3d* out, const ZelDPoint3d* a, const ZelDPoint3d* b) {
    *out = {a->x - b->x, a->y - b->y, a->z - b->z};
}

void zelRMatrix_rotatePoint(ZelDPoint3d* point, const ZelRMatrix* rotation) {
    const double v[3] = {point->x, point->y, point->z};
    double r[3];
    for (int i = 0; i < 3; ++i) {
        r[i] = rotation->form3d[i][0] * v[0] + rotation->form3d[i][1] * v[1] + rotation->form3d[i][2] * v[2];
    }
    *point = {r[0], r[1], r[2]};
}

int zelMaterial_fromId(ZelMaterial* out, intptr_t /*id*/) {
    if (!vennadok::hasMaterial || out == nullptr) return 1;
    *out = vennadok::material;
    return 0;
}

int zelCExpression_getValue(void* value, intptr_t /*context*/, const char* expression, int32_t size) {
    if (value == nullptr || expression == nullptr || size < 16) return 1;
    if (std::strcmp(expression, "&gorvex_renderInfo") != 0 || !vennadok::renderInfoAvailable) return 1;
    std::memset(value, 0, static_cast<size_t>(size));
    const uint64_t address = reinterpret_cast<uintptr_t>(vennadok::renderInfo);
    std::memcpy(static_cast<unsigned char*>(value) + 8, &address, sizeof address);
    return 0;
}

void vennadokTest_setCameraDistance(int32_t view, double distance) {
    if (vennadok::validView(view)) vennadok::tcb.views[view].cameraDistance = distance;
}

void vennadokTest_setCameraPosition(int32_t view, double x, double y, double z) {
    if (vennadok::validView(view)) vennadok::tcb.views[view].cameraPosition = {x, y, z};
}

void vennadokTest_setViewMode(int32_t view, uint32_t modeWord) {
    if (vennadok::validView(view)) vennadok::tcb.views[view].modeWord = modeWord;
}

void vennadokTest_setViewFlags(int32_t view, uint32_t flags) {
    if (vennadok::validView(view)) vennadok::tcb.views[view].viewFlags = flags;
}

void vennadokTest_setUnitFactors(uint32_t a, uint32_t b) {
    vennadok::tcb.unitFactorA = a;
    vennadok::tcb.unitFactorB = b;
}

void vennadokTest_setMaterial(int hasMaterial, int32_t mode, double scaleX, double scaleY) {
    vennadok::hasMaterial = hasMaterial != 0;
    vennadok::material = {mode, scaleX, scaleY};
}

void vennadokTest_addDesignLight(int32_t type, int32_t onState, double red, double green, double blue,
                                 double divisor, const double* corners) {
    ZelDesignLight& light = vennadok::lights.emplace_back();
    light = {nullptr, type, onState, {red, green, blue}, divisor, nullptr};
    if (corners != nullptr) {
        auto& c = vennadok::lightCorners.emplace_back();
        for (int i = 0; i < 3; ++i) c[i] = {corners[i * 3], corners[i * 3 + 1], corners[i * 3 + 2]};
        light.corners = c.data();
    }
    if (vennadok::lights.size() > 1) vennadok::lights[vennadok::lights.size() - 2].next = &light;
    vennadok::firstLight = &vennadok::lights.front();
}

void vennadokTest_setPelkMode(unsigned char first) { vennadok::modes[0] = first; }

int vennadokTest_setRenderInfo(size_t offset, const void* data, size_t length) {
    if (data == nullptr || offset > vennadok::kRenderInfoBytes || length > vennadok::kRenderInfoBytes - offset) {
        return 1;
    }
    std::memcpy(vennadok::renderInfo + offset, data, length);
    return 0;
}

void vennadokTest_setRenderInfoAvailable(int available) { vennadok::renderInfoAvailable = available != 0; }

}  // extern "C"
