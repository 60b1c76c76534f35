// bramhold_waitForSingleObject: a plain wait on the host's behalf.
#include "bramhold.h"

#include "w32lite.h"

extern "C" uint32_t bramhold_waitForSingleObject(void* handle, uint32_t milliseconds) {
    return WaitForSingleObject(static_cast<HANDLE>(handle), milliseconds);
}
