// The OLE container's part of the host stand-in's state, its reset, the
// test controls that set it, and the host's screen lines.
#include "ole_host_state.h"

#include "call_log.h"
#include "host_state.h"
#include "ole_element_record.h"
#include "ole_design.h"

#include "vennadok_test.h"

#include <cstdio>
#include <cstring>

namespace vennadok {

OleHostState& oleHostState() {
    static OleHostState* const state = new OleHostState;
    return *state;
}

void resetOleHostState() {
    withHostState([](HostState&) { setCallLogging(true); });
    tcbP->designFileName[0] = '\0';
    OleHostState& s = oleHostState();
    std::lock_guard guard(s.lock);
    for (auto& [id, dialog] : s.dialogs) dialog.present = false;
    s.fonts.clear();
    s.activeFont = 0;
    s.activeHeight = s.activeWidth = 1.0;
    s.capHeights.clear();
    resetColourTable();
    // the design file
    resetDesign();
}

void showOnScreen(const char* prefix, const char* text) {
    std::fprintf(operSys_getStderr(), "%s%s\n", prefix, text == nullptr ? "" : text);
}

}  // namespace vennadok

using vennadok::oleHostState;

extern "C" {

int vennadokTest_setDesignFile(const char* path) {
    char* field = tcbP->designFileName;
    if (path == nullptr) path = "";
    const size_t n = std::strlen(path);
    if (n >= sizeof tcbP->designFileName) return 1;
    std::memcpy(field, path, n + 1);
    return 0;
}

void vennadokTest_setDialog(int id, int present) {
    vennadok::OleHostState& s = oleHostState();
    std::lock_guard guard(s.lock);
    vennadok::DialogStub& dialog = s.dialogs[id];
    dialog.id = id;
    dialog.present = present != 0;
}

void vennadokTest_setFont(const char* name, int number) {
    if (name == nullptr) return;
    vennadok::OleHostState& s = oleHostState();
    std::lock_guard guard(s.lock);
    s.fonts[name] = number;
}

}  // extern "C"
