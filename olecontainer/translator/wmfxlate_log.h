// The translator log "c:\meta.txt" (with CreateWmfxlateLogFile): one line
// per record, the run time and a summary of the record types at the end.
#pragma once

#include "w32lite.h"

#include <chrono>
#include <cstdint>
#include <map>

namespace wmfxlate {

class TranslatorLog {
public:
    // Opens (empties) the file when the setting asks for it; else a log
    // that writes nothing.  name: "c:\meta.txt", or "NUL:" for the
    // enhanced path.
    explicit TranslatorLog(const char* name);
    ~TranslatorLog();
    TranslatorLog(const TranslatorLog&) = delete;
    TranslatorLog& operator=(const TranslatorLog&) = delete;

    bool on() const { return file_ != INVALID_HANDLE_VALUE; }
    void printf(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // "0x%04x,%3d, %-20s " for a record of type and size (words), counted.
    void record(uint16_t type, uint32_t size);
    // The run time and the summary, at the end of the walk.
    void finish();

private:
    HANDLE file_ = INVALID_HANDLE_VALUE;
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
    std::map<uint16_t, int32_t> counts_;
};

// The name of a standard-metafile record type ("??" when unknown).
const char* recordName(uint16_t type);

}  // namespace wmfxlate
