// Host views for the renderer: each view's window (the drawing target),
// its canvas of pixel words, the pixel and row calls that draw into it
// (logged), and the view information the host answers for a window.
#include "call_log.h"
#include "host_state.h"
#include "renderer_host.h"
#include "vennadok.h"
#include "vennadok_test.h"

#include <algorithm>
#include <array>
#include <vector>

namespace vennadok {
namespace {

struct HostView {
    bool open = false;
    int32_t width = 0, height = 0;
    std::vector<uint32_t> canvas;
    ZelDPoint3d origin{}, delta{}, point{};
    ZelRMatrix rotation{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
};

std::array<HostView, ZEL_MAX_VIEWS> views;
bool callLog = true;

// The view whose window target is, or null.
HostView* viewOf(void* target) {
    for (HostView& v : views) {
        if (&v == target && v.open) return &v;
    }
    return nullptr;
}

bool validView(int32_t view) { return view >= 0 && view < ZEL_MAX_VIEWS; }

void log(const char* function, std::initializer_list<intptr_t> words, const void* data, size_t size) {
    if (!callLog) return;
    withHostState([&](HostState& s) { logCall(s, function, words, static_cast<const unsigned char*>(data), size); });
}

}  // namespace

void resetRendererViews() {
    for (HostView& v : views) v = HostView{};
    callLog = true;
}

bool rendererCallLogOn() { return callLog; }

}  // namespace vennadok

using vennadok::views;

extern "C" {

void* zelWindow_viewWindowGet(int32_t view) {
    if (!vennadok::validView(view) || !views[view].open) return nullptr;
    return &views[view];
}

void zelPixel_setByRGB(void* target, int32_t x, int32_t y, const uint32_t* colour) {
    vennadok::log("zelPixel_setByRGB", {reinterpret_cast<intptr_t>(target), x, y}, colour, colour ? 4 : 0);
    vennadok::HostView* v = vennadok::viewOf(target);
    if (v == nullptr || colour == nullptr || y == -1) return;  // y -1 ends a run
    if (x < 0 || y < 0 || x >= v->width || y >= v->height) return;
    v->canvas[static_cast<size_t>(y) * v->width + x] = *colour;
}

void zelDither_drawClipRowRGB(void* target, int32_t x0, int32_t x1, int32_t y, const uint32_t* pixels) {
    const size_t count = x1 >= x0 ? static_cast<size_t>(x1 - x0) + 1 : 0;
    vennadok::log("zelDither_drawClipRowRGB", {reinterpret_cast<intptr_t>(target), x0, x1, y}, pixels,
                  pixels ? count * 4 : 0);
    vennadok::HostView* v = vennadok::viewOf(target);
    if (v == nullptr || pixels == nullptr || count == 0 || y < 0 || y >= v->height) return;
    const int32_t first = std::max(x0, 0), last = std::min(x1, v->width - 1);
    if (first > last) return;
    std::copy(pixels + (first - x0), pixels + (last - x0) + 1, v->canvas.begin() + static_cast<ptrdiff_t>(y) * v->width + first);
}

int zelView_getInfoFromWindow(void*, void*, ZelDPoint3d* origin, void*, ZelDPoint3d* delta, ZelDPoint3d* point,
                              void*, void*, void*, ZelRMatrix* rotation, void*, void*, int32_t* viewIndex,
                              void* window) {
    const vennadok::HostView* v = vennadok::viewOf(window);
    if (v == nullptr) return 1;
    if (origin != nullptr) *origin = v->origin;
    if (delta != nullptr) *delta = v->delta;
    if (point != nullptr) *point = v->point;
    if (rotation != nullptr) *rotation = v->rotation;
    if (viewIndex != nullptr) *viewIndex = static_cast<int32_t>(v - views.data());
    return 0;
}

int vennadokTest_openView(int32_t view, int32_t width, int32_t height) {
    if (!vennadok::validView(view) || width < 1 || height < 1 || width > 16384 || height > 16384) return 1;
    vennadok::HostView& v = views[view];
    v.open = true;
    v.width = width;
    v.height = height;
    v.canvas.assign(static_cast<size_t>(width) * height, 0);
    return 0;
}

const uint32_t* vennadokTest_canvas(void* target, int32_t* width, int32_t* height) {
    const vennadok::HostView* v = vennadok::viewOf(target);
    if (v == nullptr) return nullptr;
    if (width != nullptr) *width = v->width;
    if (height != nullptr) *height = v->height;
    return v->canvas.data();
}

void vennadokTest_setCallLog(int on) { vennadok::callLog = on != 0; }

void vennadokTest_setViewInfo(int32_t view, const ZelDPoint3d* origin, const ZelDPoint3d* delta,
                              const ZelDPoint3d* point, const ZelRMatrix* rotation) {
    if (!vennadok::validView(view)) return;
    vennadok::HostView& v = views[view];
    if (origin != nullptr) v.origin = *origin;
    if (delta != nullptr) v.delta = *delta;
    if (point != nullptr) v.point = *point;
    if (rotation != nullptr) v.rotation = *rotation;
}

}  // extern "C"
