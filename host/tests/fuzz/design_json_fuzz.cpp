// Fuzz target: any bytes as a design file either load or are refused, and a
// design that loads saves to text that loads back to the same text.
#include "vennadok_test.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string base = "/tmp/design_json_fuzz_" + std::to_string(::getpid());
    const std::string in = base + ".in", once = base + ".1", twice = base + ".2";
    std::ofstream(in, std::ios::binary).write(reinterpret_cast<const char*>(data), std::streamsize(size));
    if (vennadokTest_loadDesign(in.c_str()) == 0) {
        if (vennadokTest_saveDesign(once.c_str()) != 0 || vennadokTest_loadDesign(once.c_str()) != 0 ||
            vennadokTest_saveDesign(twice.c_str()) != 0 || readText(once) != readText(twice))
            std::abort();
    }
    vennadokTest_reset();
    std::remove(in.c_str());
    std::remove(once.c_str());
    std::remove(twice.c_str());
    return 0;
}
