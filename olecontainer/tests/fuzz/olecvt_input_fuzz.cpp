// Fuzz target: the module's configuration texts (override and listing) and
// olecvt's metafile classification over arbitrary bytes.
#include "bramhold.h"
#include "olecvt_run.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    bramholdUtil_getConfiguration(text.c_str());
    bramhold::classifyMetafile(std::vector<uint8_t>(data, data + size));
    return 0;
}
