// Fuzz target of the configuration reader: any text as the file's bytes,
// then every key of the record and a few others looked up.
#include "board_config.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (ppmConfig_parseText(reinterpret_cast<const char*>(data), static_cast<long>(size)) == 0) {
        for (const char* key : {"art_exec", "ray_exec", "", "n", "num_processors_and_more"}) {
            if (const char* value = ppmConfig_lookup(key)) {
                volatile char first = value[0];
                (void)first;
            }
            ppmConfig_integer(key, 0);
        }
    }
    ppmConfig_release();
    return 0;
}
