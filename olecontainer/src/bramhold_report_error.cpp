// The OLE thread's error report: a message box with the last OLE result,
// the text of the code and the system's text of the result; a fatal report
// resumes the thread's recovery point.
#include "bramhold.h"
#include "bramhold_ole_thread.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr const char* kErrorTexts[] = {
    "",
    "Can't create temporary file",
    "Can't open file",
    "Invalid or corrupt file",
    "Fatal error: Out of memory",
    "Can't create new file",
    "Can't write data to new file",
    "Can't create object",
    "Error activating object",
    "Can't write wmf 16 file.",
};

}  // namespace

extern "C" int bramholdThread_reportError(int code, int fatal) {
    const HRESULT result = bramhold::lastOleResult();
    char system[260] = "";
    const DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                        DWORD(result), 0, system, sizeof system, nullptr);
    // The line end goes; a result without a system text shows none.
    system[length >= 2 ? length - 2 : 0] = '\0';
    const char* text = code >= 1 && code <= 9 ? kErrorTexts[code] : "";
    char message[500];
    std::snprintf(message, sizeof message, "hresult=%lx\n\"%s\"\n\"%s\"\n", static_cast<unsigned long>(uint32_t(result)),
                  text, system);
    const int answer = MessageBoxA(nullptr, message, nullptr, MB_SETFOREGROUND | MB_TASKMODAL | MB_ICONERROR);
    if (bramhold::setting(bramhold::settings().debugBreak) != 0) DebugBreak();
    if (fatal != 0 && bramhold::hasRecoveryPoint()) throw bramhold::ThreadRecovery{code};
    return answer;
}
