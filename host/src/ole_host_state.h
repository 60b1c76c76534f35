// What the host stand-in keeps for the OLE container's calls: the dialogs a
// test made present and the fonts the host knows.
#pragma once

#include <map>
#include <mutex>
#include <string>

namespace vennadok {

// One host dialog; its address is the dialog handle modules get.
struct DialogStub {
    int id = 0;
    bool present = false;
};

struct OleHostState {
    std::mutex lock;
    std::map<int, DialogStub> dialogs;  // nodes stay put: handles stay valid
    std::map<std::string, int> fonts;
    int32_t activeFont = 0;
    double activeHeight = 1.0, activeWidth = 1.0;
    std::map<int32_t, double> capHeights;
};

OleHostState& oleHostState();

// Back to no design file, no dialog, no font (vennadokTest_reset).
void resetOleHostState();

// Writes a screen line to the host's error stream (outside every lock).
void showOnScreen(const char* prefix, const char* text);

}  // namespace vennadok
