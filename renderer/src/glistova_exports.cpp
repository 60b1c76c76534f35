// The module entry of glistova.so.
#include "glistova.h"

#include "vennadok.h"

extern "C" DLM_EXPORT int initialize(intptr_t /*a1*/, intptr_t /*a2*/, void* /*moduleHandle*/,
                                     int32_t /*hostVersion*/) {
    return 0;
}
