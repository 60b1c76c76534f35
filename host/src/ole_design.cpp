// The master design file of the host stand-in: adding, reading and deleting
// elements at file positions, the element operation at a position, and the
// test controls that fill and read the design.  Each host call is logged.
#include "ole_design.h"

#include "call_log.h"
#include "host_state.h"
#include "vennadok.h"
#include "vennadok_test.h"

#include <cstring>

namespace vennadok {

DesignState& designState() {
    static DesignState* const state = new DesignState;
    return *state;
}

void resetDesign() {
    DesignState& s = designState();
    std::lock_guard guard(s.lock);
    for (DesignEntry& e : s.entries) freeElement(e.element);
    s.entries.clear();
    s.undo.clear();
    s.scanAnswer = 0;
    tcbP->graphicGroup = 1;
    tcbP->dimension = 3;
}

void addCopies(DesignState& s, const ZelElmdscr* chain) {
    for (const ZelElmdscr* d = chain; d != nullptr; d = d->next)
        s.entries.push_back(DesignEntry{copyElement(*d), false, d->graphicGroup});
}

}  // namespace vennadok

namespace {

using vennadok::DesignState;
using vennadok::designState;
using vennadok::DesignEntry;

void logCall(const char* function, std::initializer_list<intptr_t> words) {
    vennadok::withHostState([&](vennadok::HostState& s) { vennadok::logCall(s, function, words, nullptr, 0); });
}

intptr_t word(const void* p) { return reinterpret_cast<intptr_t>(p); }

// The live element at a position, or null.
ZelElmdscr* liveAt(DesignState& s, int32_t position) {
    if (position < 0 || size_t(position) >= s.entries.size()) return nullptr;
    DesignEntry& e = s.entries[size_t(position)];
    return e.deleted ? nullptr : e.element;
}

}  // namespace

extern "C" {

int zelElement_read(const ZelElmdscr** element, int32_t position) {
    logCall("zelElement_read", {word(element), position});
    DesignState& s = designState();
    std::lock_guard guard(s.lock);
    const ZelElmdscr* d = liveAt(s, position);
    if (element != nullptr) *element = d;
    return d != nullptr && element != nullptr ? 0 : 1;
}

int zelElement_getProperties(int32_t* level, uint32_t* graphicGroup, int32_t* locked, const ZelElmdscr* element) {
    logCall("zelElement_getProperties", {word(element)});
    if (element == nullptr) return 1;
    if (level != nullptr) *level = element->level;
    if (graphicGroup != nullptr) *graphicGroup = element->graphicGroup;
    if (locked != nullptr) *locked = element->locked;
    return 0;
}

int32_t zelElement_getFilePos(int32_t file, int32_t mode) {
    logCall("zelElement_getFilePos", {file, mode});
    DesignState& s = designState();
    std::lock_guard guard(s.lock);
    return int32_t(s.entries.size());
}

int zelElmdscr_readToMaster(ZelElmdscr** out, int32_t position) {
    logCall("zelElmdscr_readToMaster", {word(out), position});
    if (out == nullptr) return 1;
    DesignState& s = designState();
    std::lock_guard guard(s.lock);
    const ZelElmdscr* d = liveAt(s, position);
    *out = d != nullptr ? vennadok::copyElement(*d) : nullptr;
    return d != nullptr ? 0 : 1;
}

int zelModify_elementSingle(int32_t file, int32_t position, int32_t a, int32_t b, ZelElementRoutine routine,
                            void* arg, int32_t c) {
    logCall("zelModify_elementSingle", {file, position, a, b, c});
    DesignState& s = designState();
    std::lock_guard guard(s.lock);
    ZelElmdscr* d = liveAt(s, position);
    if (d == nullptr || routine == nullptr) return 1;
    int32_t range[6];
    vennadok::elementRange(*d, range);
    routine(d, range, arg);
    return 0;
}

int zelElmdscr_undoableDelete(const ZelElmdscr* element, int32_t position, int32_t undo) {
    logCall("zelElmdscr_undoableDelete", {word(element), position, undo});
    DesignState& s = designState();
    std::lock_guard guard(s.lock);
    if (liveAt(s, position) == nullptr) return 1;
    s.entries[size_t(position)].deleted = true;
    if (undo != 0) s.undo.push_back(position);
    return 0;
}

int zelElmdscr_add(ZelElmdscr* chain) {
    logCall("zelElmdscr_add", {word(chain)});
    if (chain == nullptr) return 1;
    DesignState& s = designState();
    std::lock_guard guard(s.lock);
    vennadok::addCopies(s, chain);
    return 0;
}

int zelElmdscr_display(ZelElmdscr* chain, int32_t mode, int32_t view) {
    logCall("zelElmdscr_display", {word(chain), mode, view});
    return chain != nullptr ? 0 : 1;
}

int zelParams_storeType9Variable(const void* address, int32_t size, int32_t number) {
    intptr_t value = 0;
    if (address != nullptr && size == 2) {
        uint16_t v;
        std::memcpy(&v, address, 2);
        value = v;
    } else if (address != nullptr && size == 4) {
        int32_t v;
        std::memcpy(&v, address, 4);
        value = v;
    }
    logCall("zelParams_storeType9Variable", {word(address), size, number, value});
    return address != nullptr ? 0 : 1;
}

int zelImage_rasterElementDraw(int32_t a, int32_t b, int32_t c) {
    logCall("zelImage_rasterElementDraw", {a, b, c});
    return 0;
}

// ---- test controls ----

int vennadokTest_designAdd(const ZelElmdscr* chain) {
    DesignState& s = designState();
    std::lock_guard guard(s.lock);
    vennadok::addCopies(s, chain);
    return chain != nullptr ? 0 : 1;
}

int32_t vennadokTest_designCount(void) {
    DesignState& s = designState();
    std::lock_guard guard(s.lock);
    return int32_t(s.entries.size());
}

int vennadokTest_designElement(int32_t position, VennadokTestDesignElement* out) {
    DesignState& s = designState();
    std::lock_guard guard(s.lock);
    if (out == nullptr || position < 0 || size_t(position) >= s.entries.size()) return 1;
    const DesignEntry& e = s.entries[size_t(position)];
    const ZelElmdscr& d = *e.element;
    *out = VennadokTestDesignElement{};
    out->deleted = e.deleted;
    out->type = d.type;
    out->graphicGroup = d.graphicGroup;
    out->locked = d.locked;
    out->linkageCount = int32_t(d.linkages.size());
    if (!d.linkages.empty()) {
        const auto& l = d.linkages.front();
        out->linkageSize = int32_t(l.size());
        std::memcpy(out->linkage, l.data(), std::min(l.size(), sizeof out->linkage));
    }
    out->transformWords = d.transformWords;
    std::memcpy(out->transform, d.transform, sizeof out->transform);
    vennadok::elementRange(d, out->range);
    out->element = &d;
    return 0;
}

int32_t vennadokTest_undoCount(void) {
    DesignState& s = designState();
    std::lock_guard guard(s.lock);
    return int32_t(s.undo.size());
}

void vennadokTest_setScanAnswer(int32_t status) {
    DesignState& s = designState();
    std::lock_guard guard(s.lock);
    s.scanAnswer = status;
}

void vennadokTest_setDesignState(uint16_t graphicGroup, int32_t dimension) {
    tcbP->graphicGroup = graphicGroup;
    tcbP->dimension = dimension;
}

}  // extern "C"
