// w32lite: FormatMessageA over a small table of system texts.
#include "w32lite_message.h"

#include <cstring>

namespace {

struct SystemText {
    DWORD code;
    const char* text;
};

// Win32 errors and the OLE results the container reports.
constexpr SystemText kTexts[] = {
    {0x00000000, "The operation completed successfully.\r\n"},
    {0x00000002, "The system cannot find the file specified.\r\n"},
    {0x00000005, "Access is denied.\r\n"},
    {0x00000008, "Not enough memory resources are available to process this command.\r\n"},
    {0x80004001, "Not implemented\r\n"},
    {0x80004002, "No such interface supported\r\n"},
    {0x80004005, "Unspecified error\r\n"},
    {0x8007000E, "Not enough memory resources are available to complete this operation.\r\n"},
    {0x80070057, "The parameter is incorrect.\r\n"},
    {0x80030002, "The system cannot find the file specified.\r\n"},
    {0x80030005, "Access Denied.\r\n"},
    {0x80030008, "There is insufficient memory available to complete operation.\r\n"},
    {0x800300FB, "The file is not a valid compound file.\r\n"},
    {0x80040005, "Not enough memory resources are available to complete this operation.\r\n"},
};

}  // namespace

DWORD FormatMessageA(DWORD flags, const void*, DWORD code, DWORD, LPSTR buffer, DWORD size, void*) {
    if ((flags & FORMAT_MESSAGE_FROM_SYSTEM) == 0 || buffer == nullptr || size == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    for (const SystemText& t : kTexts) {
        if (t.code != code) continue;
        const size_t n = std::strlen(t.text);
        if (n + 1 > size) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
        }
        std::memcpy(buffer, t.text, n + 1);
        return DWORD(n);
    }
    SetLastError(ERROR_MR_MID_NOT_FOUND);
    return 0;
}
