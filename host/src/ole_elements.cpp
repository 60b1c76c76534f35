// Element descriptors as the host keeps them: chains of descriptors, each
// with its header words, components of complex headers one level deeper.
// Every call is logged; tests read chains back element by element.
#include "call_log.h"
#include "ole_element_record.h"
#include "host_state.h"
#include "vennadok.h"
#include "vennadok_test.h"

#include <atomic>
#include <cstring>
#include <vector>



namespace {


void logCall(const char* function, std::initializer_list<intptr_t> words) { vennadok::logWords(function, words); }

// The last descriptor of a chain (its head remembers it).
ZelElmdscr* lastOf(ZelElmdscr* head) {
    ZelElmdscr* last = head->tail != nullptr ? head->tail : head;
    while (last->next != nullptr) last = last->next;
    return last;
}

void appendTo(ZelElmdscr*& first, ZelElmdscr* element) {
    ZelElmdscr* last = lastOf(element);
    if (first == nullptr) {
        first = element;
    } else {
        lastOf(first)->next = element;
        element->tail = nullptr;  // no longer a head
    }
    first->tail = last;
}

void freeChain(ZelElmdscr* d) {
    while (d != nullptr) {
        ZelElmdscr* next = d->next;
        freeChain(d->components);
        vennadok::deleteElement(d);
        d = next;
    }
}

// Visits the chain in order, components after their header; stops when f
// answers true.
template <class F>
bool visit(const ZelElmdscr* d, int32_t depth, F& f) {
    for (; d != nullptr; d = d->next) {
        if (f(*d, depth)) return true;
        if (visit(d->components, depth + 1, f)) return true;
    }
    return false;
}

}  // namespace

extern "C" {

int zelElmdscr_new(ZelElmdscr** out, int32_t type) {
    logCall("zelElmdscr_new", {type});
    if (out == nullptr) return 1;
    *out = vennadok::newElement(type);
    return 0;
}

int zelElmdscr_initOrAddToChain(ZelElmdscr** chain, ZelElmdscr* element) {
    logCall("zelElmdscr_initOrAddToChain", {reinterpret_cast<intptr_t>(chain), reinterpret_cast<intptr_t>(element)});
    if (chain == nullptr || element == nullptr) return 1;
    appendTo(*chain, element);
    return 0;
}

int zelElmdscr_addToChain(ZelElmdscr* header, ZelElmdscr* component) {
    logCall("zelElmdscr_addToChain", {reinterpret_cast<intptr_t>(header), reinterpret_cast<intptr_t>(component)});
    if (header == nullptr || component == nullptr) return 1;
    appendTo(header->components, component);
    return 0;
}

int zelElmdscr_validate(ZelElmdscr* chain, int32_t flags) {
    logCall("zelElmdscr_validate", {reinterpret_cast<intptr_t>(chain), flags});
    if (chain == nullptr) return 1;
    // The stand-in's header: word 0 the type, word 1 the count of
    // components; the others stay as they are.
    auto f = [](const ZelElmdscr& d, int32_t) {
        auto& m = const_cast<ZelElmdscr&>(d);
        m.header[0] = d.type;
        int32_t n = 0;
        for (const ZelElmdscr* c = d.components; c != nullptr; c = c->next) ++n;
        m.header[1] = n;
        vennadok::setRangeWords(m);
        return false;
    };
    visit(chain, 0, f);
    return 0;
}

void zelElmdscr_freeAll(ZelElmdscr** chain) {
    logCall("zelElmdscr_freeAll", {reinterpret_cast<intptr_t>(chain)});
    if (chain == nullptr) return;
    freeChain(*chain);
    *chain = nullptr;
}

size_t vennadokTest_chainLength(const ZelElmdscr* chain) {
    size_t n = 0;
    auto f = [&](const ZelElmdscr&, int32_t) {
        ++n;
        return false;
    };
    visit(chain, 0, f);
    return n;
}

int vennadokTest_chainElement(const ZelElmdscr* chain, size_t index, VennadokTestElement* out) {
    if (out == nullptr) return 1;
    size_t i = 0;
    auto f = [&](const ZelElmdscr& d, int32_t depth) {
        if (i++ != index) return false;
        *out = VennadokTestElement{};
        out->depth = depth;
        out->type = d.type;
        std::memcpy(out->header, d.header, sizeof out->header);
        out->colour = d.colour, out->weight = d.weight, out->style = d.style;
        out->fill = d.fill;
        out->closed = d.closed;
        for (const ZelElmdscr* c = d.components; c != nullptr; c = c->next) ++out->components;
        out->groupedHole = d.groupedHole;
        out->font = d.font, out->justification = d.justification, out->lineWeight = d.lineWeight;
        out->height = d.height, out->width = d.width, out->slant = d.slant;
        out->textLength = d.text.size();
        out->text = d.text.empty() ? nullptr : d.text.data();
        out->hole = d.hole;
        out->pointCount = d.points.size();
        out->points = d.points.empty() ? nullptr : d.points.data();
        out->origin = d.origin;
        out->primary = d.primary, out->secondary = d.secondary, out->rotation = d.rotation;
        out->start = d.start, out->sweep = d.sweep;
        out->order = d.order;
        out->pixelsWide = d.pixelsWide, out->pixelsHigh = d.pixelsHigh;
        out->rgb = d.rgb.empty() ? nullptr : d.rgb.data();
        out->rasterWidth = d.rasterWidth, out->rasterHeight = d.rasterHeight;
        out->knotCount = d.knots.size();
        out->knots = d.knots.empty() ? nullptr : d.knots.data();
        out->hatched = d.hatched, out->hatchModifiers = d.hatchModifiers;
        out->hatchSpace1 = d.hatchSpace1, out->hatchAngle1 = d.hatchAngle1;
        out->hatchSpace2 = d.hatchSpace2, out->hatchAngle2 = d.hatchAngle2;
        return true;
    };
    return visit(chain, 0, f) ? 0 : 1;
}

size_t vennadokTest_liveElements(void) { return vennadok::liveElements(); }

}  // extern "C"

namespace vennadok {

namespace {
std::atomic<size_t> g_liveElements{0};
}

ZelElmdscr* newElement(int32_t type) {
    auto* d = new ZelElmdscr{};
    d->type = type;
    ++g_liveElements;
    return d;
}

void deleteElement(ZelElmdscr* d) {
    delete d;
    --g_liveElements;
}

size_t liveElements() { return g_liveElements.load(); }

}  // namespace vennadok
