// The translator log (see wmfxlate_log.h).
#include "wmfxlate_log.h"

#include "bramhold_settings.h"

#include <cstdarg>
#include <cstdio>

namespace wmfxlate {

// Writes formatted text to a file that is opened only when the setting asks for it. The other
// methods return at once while no file is open, so callers log without testing the setting. Types
// passed to record are counted, and finish writes these counts, so it belongs after the last
// record.
TranslatorLog::TranslatorLog(const char* name) {
    if (bramhold::setting(bramhold::settings().createWmfxlateLogFile) == 0) return;
    file_ = CreateFileA(name, GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                        FILE_FLAG_SEQUENTIAL_SCAN | FILE_ATTRIBUTE_NORMAL, nullptr);
}

TranslatorLog::~TranslatorLog() {
    if (file_ != INVALID_HANDLE_VALUE) CloseHandle(file_);
}

void TranslatorLog::printf(const char* format, ...) {
    if (!on()) return;
    char text[1024];
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    if (n <= 0) return;
    DWORD written = 0;
    // vsnprintf returns the full length even when it cuts the text: for a 2000-character message,
    // 1023 are written.
    WriteFile(file_, text, static_cast<DWORD>(std::min<size_t>(size_t(n), sizeof text - 1)), &written, nullptr);
}

void TranslatorLog::record(uint16_t type, uint32_t size) {
    if (!on()) return;
    ++counts_[type];
    printf("0x%04x,%3u, %-20s \n", type, size, recordName(type));
}

void TranslatorLog::finish() {
    if (!on()) return;
    // Measured from the construction of the log.
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start_);
    printf("\nRun time %lld ms\n", static_cast<long long>(ms.count()));
    printf("\n\nMetafile function summary:\n");
    // The map is ordered, so the summary is sorted by type number.
    for (const auto& [type, count] : counts_) printf("0x%04x %-20s %6d\n", type, recordName(type), count);
}

}  // namespace wmfxlate
