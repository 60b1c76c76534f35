// The call-back records of the three call-back codes (see host_callback.h).
#include "host_callback.h"

#include "dbrequest.h"
#include "vennadok.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace dbserver {

using namespace dbreq;

namespace {

// One call-back: a zeroed record with code and length, filled by fill, sent;
// the host's status word.
template <class Fill>
int32_t callBack(const DbModule& m, uint8_t (&record)[kCbRecordSize], int32_t code, int32_t length, Fill fill) {
    // The parameter is a reference to the array, so sizeof gives the whole record; with a plain
    // pointer only a few bytes would be cleared.
    std::memset(record, 0, sizeof record);
    Record r(record);
    r.setI32(kCbCode, code);
    r.setI32(kCbLength, length);
    fill(r);
    // The host answers in the same record, which is why the callers own it and read their fields
    // from it afterwards.
    dlmSystem_callZelFunction(m.callbackWords[0], m.callbackWords[1], record);
    return r.i32(kCbStatus);
}

}  // namespace

// Text beyond kCbTextSize - 1 characters is cut, and a formatting error sends an empty message.
// The host's status is ignored, so tracing cannot fail a request.
void hostTrace(const DbModule& m, const char* format, ...) {
    char text[kCbTextSize];
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    if (n < 0) text[0] = '\0';
    uint8_t record[kCbRecordSize];
    callBack(m, record, kCbMessage, kCbMessageLength, [&](Record r) {
        r.setI32(kCbLevel, kCbMessageLevel);
        r.setText(kCbText, kCbTextSize, text);
    });
}

// False covers a failed call and an empty value alike. Unless size is 0, value is NUL-terminated
// on every return, so callers may reuse one buffer.
bool hostConfig(const DbModule& m, const char* name, char* value, size_t size) {
    if (size == 0) return false;
    value[0] = '\0';
    if (strnlen(name, kCbVarNameSize) >= kCbVarNameSize) return false;
    uint8_t record[kCbRecordSize];
    const int32_t status =
        callBack(m, record, kCbConfig, kCbConfigLength, [&](Record r) { r.setText(kCbVarName, kCbVarNameSize, name); });
    if (status != 0) return false;
    const char* answer = reinterpret_cast<const char*>(record + kCbVarValue);
    // The answer may fill its field without a NUL, hence the bounded length; a longer value is
    // cut, to 31 characters for a 32-byte buffer.
    const size_t n = std::min(strnlen(answer, kCbVarValueSize), size - 1);
    std::memcpy(value, answer, n);
    value[n] = '\0';
    return n > 0;
}

// The resolved name comes back in the field that carried the request. Unlike hostConfig, an answer
// too long for the buffer fails, since a cut path would name another directory. An empty answer
// counts as success here; dsOpenDatabase checks for it.
bool hostDatabaseName(const DbModule& m, const char* name, char* answer, size_t size) {
    if (size == 0) return false;
    answer[0] = '\0';
    if (strnlen(name, kCbDbNameSize) >= kCbDbNameSize) return false;
    uint8_t record[kCbRecordSize];
    const int32_t status = callBack(m, record, kCbDatabase, kCbDatabaseLength,
                                    [&](Record r) { r.setText(kCbDbName, kCbDbNameSize, name); });
    if (status != 0) return false;
    const char* text = Record(record).text(kCbDbName, kCbDbNameSize);
    // Rejecting a length equal to size keeps room for the NUL that strcpy writes.
    if (text == nullptr || std::strlen(text) >= size) return false;
    std::strcpy(answer, text);
    return true;
}

}  // namespace dbserver
