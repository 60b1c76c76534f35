// w32lite: what a debugger and the user would see.  OutputDebugStringA,
// DebugBreak and MessageBoxA are recorded in memory for tests (while
// recording is on).  When the environment variable W32LITE_DEBUGGER_FD names
// an open file descriptor at the first debugger output, that descriptor
// plays the attached debugger: it shows the debugger text line by line,
// each line prefixed "trace: ".
#pragma once

#include "w32lite_types.h"

#include <string>
#include <utility>
#include <vector>

using HWND = void*;

inline constexpr UINT MB_OK = 0x0;
inline constexpr UINT MB_ICONEXCLAMATION = 0x30;
inline constexpr int IDOK = 1;

void OutputDebugStringA(LPCSTR text);
void DebugBreak();
// Records (caption, text) and answers IDOK.
int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type);

namespace w32lite {

// Recording for tests: off by default (a long run must not grow memory).
void recordDebugOutput(bool on);
std::string debugOutputText();
size_t debugBreakCount();
std::vector<std::pair<std::string, std::string>> messageBoxes();  // (caption, text)
// The style words and owners of the recorded boxes, in the same order.
std::vector<UINT> messageBoxStyles();
std::vector<HWND> messageBoxOwners();
void clearDebugRecords();

}  // namespace w32lite
