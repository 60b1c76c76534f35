// The host's call log: each logged call with its words and the bytes it
// passed, before and after the host answered (callers hold the lock).
#pragma once

#include "host_state.h"

#include <initializer_list>

namespace vennadok {

// Appends a call; `data` (size bytes, may be null) is copied as passed.
RecordedCall& logCall(HostState& s, const char* function, std::initializer_list<intptr_t> words,
                      const unsigned char* data, size_t size);
// Appends a call of words alone, taking the lock itself.
void logWords(const char* function, std::initializer_list<intptr_t> words);
// Turns keeping calls on or off (callers hold the lock).
void setCallLogging(bool on);
// Copies the data again after the host's answer and completes the view.
void finishCall(RecordedCall& call, const unsigned char* data, size_t size);

}  // namespace vennadok
