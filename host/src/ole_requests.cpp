// The host's event record and the element properties of the OLE
// container's polling call; each call is logged.
#include "call_log.h"
#include "host_state.h"
#include "ole_element_record.h"
#include "vennadok.h"

#include <cstring>

namespace {

void setPropertiesOf(ZelElmdscr* d, const int32_t* level, const uint32_t* group, const int32_t* locked) {
    for (; d != nullptr; d = d->next) {
        if (level != nullptr) d->level = *level;
        if (group != nullptr) d->graphicGroup = *group;
        if (locked != nullptr) d->locked = *locked;
        setPropertiesOf(d->components, level, group, locked);
    }
}

}  // namespace

extern "C" {

void zelWin32_recordEvent(int kind, const char* text) {
    const char* shown = text == nullptr ? "" : text;
    vennadok::withHostState([&](vennadok::HostState& s) {
        vennadok::logCall(s, "zelWin32_recordEvent", {kind}, reinterpret_cast<const unsigned char*>(shown),
                          std::strlen(shown) + 1);
    });
}

int zelElmdscr_setProperties(ZelElmdscr* chain, const int32_t* level, const uint32_t* graphicGroup,
                             const int32_t* locked) {
    vennadok::withHostState([&](vennadok::HostState& s) {
        vennadok::logCall(s, "zelElmdscr_setProperties",
                          {reinterpret_cast<intptr_t>(chain),
                           graphicGroup != nullptr ? static_cast<intptr_t>(*graphicGroup) : -1,
                           locked != nullptr ? static_cast<intptr_t>(*locked) : -1},
                          nullptr, 0);
    });
    setPropertiesOf(chain, level, graphicGroup, locked);
    return 0;
}

}  // extern "C"
