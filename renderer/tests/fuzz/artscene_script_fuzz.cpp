// Fuzz target of the artscene script reader: any bytes as a script.
#include "artscene_script.h"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    std::vector<artscene::Statement> statements;
    int line = 0;
    std::string reason;
    artscene::readScript(in, statements, line, reason);
    return 0;
}
