// Element descriptors as design elements: copies, ranges, user-data
// linkages, operations over a chain, transformations, cells and the
// design-file size of a chain.  Each host call is logged.
#include "ole_design.h"

#include "call_log.h"
#include "host_state.h"
#include "vennadok.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace vennadok {

ZelElmdscr* copyElement(const ZelElmdscr& d) {
    ZelElmdscr* c = newElement(d.type);
    *c = d;
    c->next = nullptr;
    c->tail = nullptr;
    c->components = nullptr;
    ZelElmdscr* last = nullptr;
    for (const ZelElmdscr* k = d.components; k != nullptr; k = k->next) {
        ZelElmdscr* copy = copyElement(*k);
        (last == nullptr ? c->components : last->next) = copy;
        last = copy;
    }
    if (c->components != nullptr) c->components->tail = last;
    return c;
}

void freeElement(ZelElmdscr* d) {
    for (ZelElmdscr* c = d->components; c != nullptr;) {
        ZelElmdscr* next = c->next;
        freeElement(c);
        c = next;
    }
    deleteElement(d);
}

namespace {

struct Box {
    double low[3] = {std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity(),
                     std::numeric_limits<double>::infinity()};
    double high[3] = {-std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                      -std::numeric_limits<double>::infinity()};
    bool empty = true;
    void add(double x, double y, double z) {
        const double p[3] = {x, y, z};
        for (int i = 0; i < 3; ++i) {
            low[i] = std::min(low[i], p[i]);
            high[i] = std::max(high[i], p[i]);
        }
        empty = false;
    }
};

void addRange(const ZelElmdscr& d, Box& box) {
    for (const ZelDPoint3d& p : d.points) box.add(p.x, p.y, p.z);
    const ZelDPoint3d& o = d.origin;
    switch (d.type) {
    case ZEL_ELEMENT_ELLIPSE:
    case ZEL_ELEMENT_ARC: {
        const double r = std::max(std::fabs(d.primary), std::fabs(d.secondary));
        box.add(o.x - r, o.y - r, o.z);
        box.add(o.x + r, o.y + r, o.z);
        break;
    }
    case ZEL_ELEMENT_TEXT:
        box.add(o.x, o.y, o.z);
        box.add(o.x + d.width * double(d.text.size()), o.y + d.height, o.z);
        break;
    case ZEL_ELEMENT_RASTER:
        box.add(o.x, o.y, o.z);
        box.add(o.x + d.rasterWidth, o.y + d.rasterHeight, o.z);
        break;
    default:
        break;
    }
    for (const ZelElmdscr* c = d.components; c != nullptr; c = c->next) addRange(*c, box);
}

int32_t clampWord(double v) {
    if (!(v == v)) return 0;
    return int32_t(std::clamp(v, -2147483648.0, 2147483647.0));
}

}  // namespace

void elementRange(const ZelElmdscr& d, int32_t range[6]) {
    Box box;
    addRange(d, box);
    if (box.empty) box.add(d.origin.x, d.origin.y, d.origin.z);
    for (int i = 0; i < 3; ++i) {
        range[i] = clampWord(std::floor(box.low[i]));
        range[3 + i] = clampWord(std::ceil(box.high[i]));
    }
}

}  // namespace vennadok

namespace {

void logCall(const char* function, std::initializer_list<intptr_t> words) {
    vennadok::withHostState([&](vennadok::HostState& s) { vennadok::logCall(s, function, words, nullptr, 0); });
}

intptr_t word(const void* p) { return reinterpret_cast<intptr_t>(p); }

template <class F>
void eachElement(ZelElmdscr* d, F& f) {
    for (; d != nullptr; d = d->next) {
        f(*d);
        eachElement(d->components, f);
    }
}

ZelDPoint3d apply(const ZelTMatrix& m, const ZelDPoint3d& p) {
    const double in[3] = {p.x, p.y, p.z};
    double out[3];
    for (int i = 0; i < 3; ++i) out[i] = m.form3d[i][0] * in[0] + m.form3d[i][1] * in[1] + m.form3d[i][2] * in[2] + m.form3d[i][3];
    return ZelDPoint3d{out[0], out[1], out[2]};
}

ZelTMatrix identity() {
    ZelTMatrix m{};
    for (int i = 0; i < 3; ++i) m.form3d[i][i] = 1.0;
    return m;
}

int32_t wordsOf(const ZelElmdscr& d) {
    int64_t n = 18 + 6 * int64_t(d.points.size()) + 4 * int64_t(d.knots.size()) + (int64_t(d.text.size()) + 1) / 2 +
                (int64_t(d.rgb.size()) + 1) / 2;
    for (const auto& l : d.linkages) n += int64_t(l.size()) / 2;
    for (const ZelElmdscr* c = d.components; c != nullptr; c = c->next) n += wordsOf(*c);
    return int32_t(std::min<int64_t>(n, std::numeric_limits<int32_t>::max()));
}

}  // namespace

extern "C" {

int zelLinkage_appendUsingDescr(ZelElmdscr** holder, const void* header, const void* data, int32_t a, int32_t b,
                                int32_t c) {
    logCall("zelLinkage_appendUsingDescr", {word(holder), word(header), word(data), a, b, c});
    if (holder == nullptr || *holder == nullptr || header == nullptr) return 1;
    const auto* h = static_cast<const uint8_t*>(header);
    const size_t total = 2 + 2 * size_t(h[0]);
    if (total < 4 || (total > 4 && data == nullptr)) return 1;
    std::vector<uint8_t> bytes(h, h + 4);
    const auto* body = static_cast<const uint8_t*>(data);
    if (total > 4) bytes.insert(bytes.end(), body, body + (total - 4));
    for (ZelElmdscr* d = *holder; d != nullptr; d = d->next) d->linkages.push_back(bytes);
    return 0;
}

const void* zelLinkage_extractUsingDescr(int32_t* size, const ZelElmdscr* element, int32_t identifier) {
    logCall("zelLinkage_extractUsingDescr", {word(size), word(element), identifier});
    if (element == nullptr) return nullptr;
    for (const auto& l : element->linkages)
        if ((l[2] | l[3] << 8) == (identifier & 0xFFFF)) {
            if (size != nullptr) *size = int32_t(l.size());
            return l.data();
        }
    return nullptr;
}

int zelElmdscr_operation(ZelElmdscr* chain, ZelElementRoutine routine, void* arg, int32_t mode) {
    logCall("zelElmdscr_operation", {word(chain), word(arg), mode});
    if (routine == nullptr) return 1;
    auto f = [&](ZelElmdscr& d) {
        int32_t range[6];
        vennadok::elementRange(d, range);
        routine(&d, range, arg);
    };
    eachElement(chain, f);
    return 0;
}

int zelElmdscr_appendDscr(ZelElmdscr* cell, ZelElmdscr* inner) {
    logCall("zelElmdscr_appendDscr", {word(cell), word(inner)});
    return zelElmdscr_addToChain(cell, inner);
}

int32_t zelElmdscr_igdsSize(const ZelElmdscr* chain) {
    logCall("zelElmdscr_igdsSize", {word(chain)});
    int64_t n = 0;
    for (const ZelElmdscr* d = chain; d != nullptr; d = d->next) n += wordsOf(*d);
    return int32_t(std::min<int64_t>(n, std::numeric_limits<int32_t>::max()));
}

int zelCell_create(ZelElmdscr** out, const char* name, const ZelDPoint3d* origin, int32_t mode) {
    logCall("zelCell_create", {word(out), word(name), word(origin), mode});
    if (out == nullptr) return 1;
    *out = vennadok::newElement(ZEL_ELEMENT_CELL);
    if (origin != nullptr) (*out)->origin = *origin;
    return 0;
}

int zelCell_setOriginAndRange(ZelElmdscr* cell, const int32_t* transform) {
    logCall("zelCell_setOriginAndRange", {word(cell), word(transform)});
    if (cell == nullptr || cell->type != ZEL_ELEMENT_CELL) return 1;
    if (cell->components != nullptr) {
        int32_t range[6];
        vennadok::elementRange(*cell->components, range);
        for (const ZelElmdscr* c = cell->components->next; c != nullptr; c = c->next) {
            int32_t r[6];
            vennadok::elementRange(*c, r);
            for (int i = 0; i < 3; ++i) range[i] = std::min(range[i], r[i]), range[3 + i] = std::max(range[3 + i], r[3 + i]);
        }
        cell->origin = ZelDPoint3d{double(range[0]), double(range[1]), double(range[2])};
    }
    if (transform != nullptr) {
        const int32_t dim = tcbP->dimension == 2 ? 2 : 3;
        cell->transformWords = dim * dim;
        std::memset(cell->transform, 0, sizeof cell->transform);
        std::memcpy(cell->transform, transform, sizeof(int32_t) * size_t(dim * dim));
    }
    return 0;
}

int zelTMatrix_translate(ZelTMatrix* out, double x, double y, double z) {
    logCall("zelTMatrix_translate", {word(out)});
    if (out == nullptr) return 1;
    *out = identity();
    out->form3d[0][3] = x, out->form3d[1][3] = y, out->form3d[2][3] = z;
    return 0;
}

int zelTMatrix_scale(ZelTMatrix* out, double x, double y, double z) {
    logCall("zelTMatrix_scale", {word(out)});
    if (out == nullptr) return 1;
    *out = ZelTMatrix{};
    out->form3d[0][0] = x, out->form3d[1][1] = y, out->form3d[2][2] = z;
    return 0;
}

int zelTMatrix_multiply(ZelTMatrix* out, const ZelTMatrix* a, const ZelTMatrix* b) {
    logCall("zelTMatrix_multiply", {word(out), word(a), word(b)});
    if (out == nullptr || a == nullptr || b == nullptr) return 1;
    ZelTMatrix r{};
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 4; ++j) {
            double v = j == 3 ? a->form3d[i][3] : 0.0;
            for (int k = 0; k < 3; ++k) v += a->form3d[i][k] * b->form3d[k][j];
            r.form3d[i][j] = v;
        }
    }
    *out = r;
    return 0;
}

int zelElmdscr_transform(ZelElmdscr* chain, const ZelTMatrix* transform) {
    logCall("zelElmdscr_transform", {word(chain), word(transform)});
    if (transform == nullptr) return 1;
    const ZelTMatrix& m = *transform;
    const double sx = std::fabs(m.form3d[0][0]), sy = std::fabs(m.form3d[1][1]);
    auto f = [&](ZelElmdscr& d) {
        for (ZelDPoint3d& p : d.points) p = apply(m, p);
        d.origin = apply(m, d.origin);
        d.primary *= sx, d.secondary *= sy;
        d.width *= sx, d.height *= sy;
        d.rasterWidth *= sx, d.rasterHeight *= sy;
    };
    eachElement(chain, f);
    return 0;
}

}  // extern "C"
