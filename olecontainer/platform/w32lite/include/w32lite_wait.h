// w32lite: the timed wait of the waitable kinds on their own condition.
#pragma once

#include "w32lite_handle.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace w32lite {

// Waits (INFINITE: without limit) until ready() holds: true, or false on
// time-out.
template <class Ready>
bool waitUntilReady(std::unique_lock<std::mutex>& guard, std::condition_variable& changed, DWORD milliseconds,
                    Ready ready) {
    if (milliseconds == INFINITE) {
        changed.wait(guard, ready);
        return true;
    }
    return changed.wait_for(guard, std::chrono::milliseconds(milliseconds), ready);
}

}  // namespace w32lite
