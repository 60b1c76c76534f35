// The host's element makers for the OLE container's translator: lines, line
// strings, shapes, complex headers and ellipses, their symbology and fill,
// and the colour table.  Each call is logged.
#include "call_log.h"
#include "host_state.h"
#include "ole_element_record.h"
#include "vennadok.h"
#include "vennadok_test.h"

#include <array>
#include <cmath>
#include <mutex>

namespace {

void logCall(const char* function, std::initializer_list<intptr_t> words) { vennadok::logWords(function, words); }

ZelElmdscr* made(int32_t type, const ZelElmdscr* templ) {
    ZelElmdscr* d = vennadok::newElement(type);
    if (templ != nullptr) {
        d->colour = templ->colour, d->weight = templ->weight, d->style = templ->style;
        d->fill = templ->fill;
        std::memcpy(d->header, templ->header, sizeof d->header);
    }
    return d;
}

struct ColourTable {
    std::mutex lock;
    std::array<std::array<uint8_t, 3>, 256> rgb{};
    bool set = false;
};

ColourTable& colourTable() {
    static ColourTable* const t = new ColourTable;
    return *t;
}

}  // namespace

extern "C" {

int zelLine_create(ZelElmdscr** out, const ZelElmdscr* templ, const ZelDPoint3d* points) {
    logCall("zelLine_create", {});
    if (out == nullptr || points == nullptr) return 1;
    *out = made(ZEL_ELEMENT_LINE, templ);
    (*out)->points.assign(points, points + 2);
    return 0;
}

int zelLineString_create(ZelElmdscr** out, const ZelElmdscr* templ, const ZelDPoint3d* points, int32_t count) {
    logCall("zelLineString_create", {count});
    if (out == nullptr || points == nullptr || count < 2) return 1;
    *out = made(ZEL_ELEMENT_LINE_STRING, templ);
    (*out)->points.assign(points, points + count);
    return 0;
}

int zelShape_create(ZelElmdscr** out, const ZelElmdscr* templ, const ZelDPoint3d* points, int32_t count,
                    int32_t fill) {
    logCall("zelShape_create", {count, fill});
    if (out == nullptr || points == nullptr || count < 3) return 1;
    *out = made(ZEL_ELEMENT_SHAPE, templ);
    (*out)->points.assign(points, points + count);
    if (fill == 0) (*out)->fill = -1;
    return 0;
}

int zelComplexChain_createHeader(ZelElmdscr** out, int32_t closed, int32_t fill) {
    logCall("zelComplexChain_createHeader", {closed, fill});
    if (out == nullptr) return 1;
    *out = made(closed != 0 ? ZEL_ELEMENT_COMPLEX_SHAPE : ZEL_ELEMENT_COMPLEX_CHAIN, nullptr);
    (*out)->closed = closed != 0;
    return 0;
}

int zelEllipse_create(ZelElmdscr** out, const ZelElmdscr* templ, const ZelDPoint3d* centre, double primary,
                      double secondary, double rotation, int32_t fill) {
    logCall("zelEllipse_create", {fill});
    if (out == nullptr || centre == nullptr) return 1;
    *out = made(ZEL_ELEMENT_ELLIPSE, templ);
    (*out)->origin = *centre;
    (*out)->primary = primary, (*out)->secondary = secondary, (*out)->rotation = rotation;
    if (fill == 0) (*out)->fill = -1;
    return 0;
}

int zelArc_create(ZelElmdscr** out, const ZelElmdscr* templ, const ZelDPoint3d* centre, double primary,
                  double secondary, double rotation, double start, double sweep) {
    logCall("zelArc_create", {});
    if (out == nullptr || centre == nullptr) return 1;
    *out = made(ZEL_ELEMENT_ARC, templ);
    ZelElmdscr& d = **out;
    d.origin = *centre;
    d.primary = primary, d.secondary = secondary, d.rotation = rotation, d.start = start, d.sweep = sweep;
    d.fill = -1;
    return 0;
}

int zelArc_extract(ZelDPoint3d* start, ZelDPoint3d* end, ZelDPoint3d* centre, const ZelElmdscr* arc) {
    logCall("zelArc_extract", {});
    if (arc == nullptr || arc->type != ZEL_ELEMENT_ARC) return 1;
    auto at = [&](double angle) {
        const double x = arc->primary * std::cos(angle), y = arc->secondary * std::sin(angle);
        const double c = std::cos(arc->rotation), s = std::sin(arc->rotation);
        return ZelDPoint3d{arc->origin.x + c * x - s * y, arc->origin.y + s * x + c * y, arc->origin.z};
    };
    if (start != nullptr) *start = at(arc->start);
    if (end != nullptr) *end = at(arc->start + arc->sweep);
    if (centre != nullptr) *centre = arc->origin;
    return 0;
}

int zelBspline_allocateCurve(ZelBsplineCurve** out, int32_t poles, int32_t order) {
    logCall("zelBspline_allocateCurve", {poles, order});
    if (out == nullptr || poles < 2 || order < 2 || poles > 1000000) return 1;
    auto* c = new ZelBsplineCurve{order, poles, new ZelDPoint3d[size_t(poles)](), new double[size_t(poles + order)]()};
    *out = c;
    return 0;
}

int zelBspline_createCurve(ZelElmdscr** out, const ZelElmdscr* templ, const ZelBsplineCurve* curve) {
    logCall("zelBspline_createCurve", {});
    if (out == nullptr || curve == nullptr) return 1;
    *out = made(ZEL_ELEMENT_BSPLINE, templ);
    (*out)->fill = -1;
    (*out)->order = curve->order;
    (*out)->points.assign(curve->poles, curve->poles + curve->poleCount);
    (*out)->knots.assign(curve->knots, curve->knots + curve->poleCount + curve->order);
    return 0;
}

void zelBspline_freeCurve(ZelBsplineCurve** curve) {
    logCall("zelBspline_freeCurve", {});
    if (curve == nullptr || *curve == nullptr) return;
    delete[] (*curve)->poles;
    delete[] (*curve)->knots;
    delete *curve;
    *curve = nullptr;
}

int zelImage_createRasterFromRGB(ZelElmdscr** out, const ZelDPoint3d* origin, double width, double height,
                                 const uint8_t* rgb, int32_t pixelsWide, int32_t pixelsHigh, int32_t level) {
    logCall("zelImage_createRasterFromRGB", {pixelsWide, pixelsHigh, level});
    if (out == nullptr || origin == nullptr || rgb == nullptr || pixelsWide < 1 || pixelsHigh < 1 ||
        int64_t(pixelsWide) * pixelsHigh > (int64_t(1) << 26)) {
        return 1;
    }
    *out = made(ZEL_ELEMENT_RASTER, nullptr);
    ZelElmdscr& d = **out;
    d.origin = *origin;
    d.rasterWidth = width, d.rasterHeight = height;
    d.pixelsWide = pixelsWide, d.pixelsHigh = pixelsHigh;
    d.rgb.assign(rgb, rgb + size_t(pixelsWide) * size_t(pixelsHigh) * 3);
    return 0;
}

int zelText_createWide(ZelElmdscr** out, const ZelElmdscr* templ, const uint16_t* text, int32_t count,
                       const ZelDPoint3d* origin, int32_t font, double height, double width, int32_t justification,
                       double rotation, double slant, int32_t lineWeight) {
    logCall("zelText_createWide", {count, font, justification});
    if (out == nullptr || text == nullptr || origin == nullptr || count < 1) return 1;
    *out = made(ZEL_ELEMENT_TEXT, templ);
    ZelElmdscr& d = **out;
    d.text.assign(text, text + count);
    d.origin = *origin;
    d.font = font, d.height = height, d.width = width, d.justification = justification;
    d.rotation = rotation, d.slant = slant, d.lineWeight = lineWeight;
    return 0;
}

int zelFontMgr_getnWidth(double* width, int32_t, double height) {
    if (width == nullptr) return 1;
    *width = 0.6 * height;
    return 0;
}

int zelElmdscr_createShapeWithHoles(ZelElmdscr** out, ZelElmdscr* outers, ZelElmdscr* holes) {
    logCall("zelElmdscr_createShapeWithHoles", {});
    if (out == nullptr || outers == nullptr) return 1;
    *out = made(ZEL_ELEMENT_CELL, nullptr);
    (*out)->groupedHole = true;
    for (ZelElmdscr* h = holes; h != nullptr; h = h->next) h->hole = true;
    (*out)->components = outers;
    ZelElmdscr** tail = &(*out)->components;
    while (*tail != nullptr) tail = &(*tail)->next;
    *tail = holes;
    return 0;
}

int zelElmdscr_setSymbology(ZelElmdscr* element, int32_t colour, int32_t style, int32_t weight) {
    logCall("zelElmdscr_setSymbology", {colour, style, weight});
    if (element == nullptr) return 1;
    element->colour = colour & 0xFF, element->style = style & 7, element->weight = weight & 31;
    for (ZelElmdscr* c = element->components; c != nullptr; c = c->next) zelElmdscr_setSymbology(c, colour, style, weight);
    return 0;
}

int zelElmdscr_addFill(ZelElmdscr* element, int32_t colour) {
    logCall("zelElmdscr_addFill", {colour});
    if (element == nullptr) return 1;
    element->fill = colour & 0xFF;
    return 0;
}

int zelElmdscr_stripFill(ZelElmdscr* element) {
    logCall("zelElmdscr_stripFill", {});
    if (element == nullptr) return 1;
    element->fill = -1;
    return 0;
}

int zelColor_getColorTable(uint8_t table[256][3]) {
    if (table == nullptr) return 1;
    ColourTable& t = colourTable();
    std::lock_guard guard(t.lock);
    for (int k = 0; k < 256; ++k) {
        for (int c = 0; c < 3; ++c) table[k][c] = t.set ? t.rgb[size_t(k)][size_t(c)] : uint8_t(k);
    }
    return 0;
}

int zelColor_elementColorFromRGB(int32_t, uint32_t rgb) {
    uint8_t table[256][3];
    zelColor_getColorTable(table);
    const int r = int(rgb & 0xFF), g = int((rgb >> 8) & 0xFF), b = int((rgb >> 16) & 0xFF);
    int best = 0;
    long bestDistance = -1;
    for (int k = 0; k < 256; ++k) {
        const long dr = table[k][0] - r, dg = table[k][1] - g, db = table[k][2] - b;
        const long d = dr * dr + dg * dg + db * db;
        if (bestDistance < 0 || d < bestDistance) best = k, bestDistance = d;
    }
    return best;
}

void vennadokTest_setColorTable(const uint8_t* table) {
    ColourTable& t = colourTable();
    std::lock_guard guard(t.lock);
    t.set = table != nullptr;
    if (table != nullptr) std::memcpy(t.rgb.data(), table, 256 * 3);
}

}  // extern "C"

namespace vennadok {
void resetColourTable() { vennadokTest_setColorTable(nullptr); }
}  // namespace vennadok
