// Fuzz target: any statement text parses into a tree or fails with 2003 or
// no error, and either way no host block is left behind.  The first byte
// turns double-byte characters on or off.
#include "sql_parse.h"

#include "vennadok_test.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    vennadokTest_setDoubleByte(data[0] & 1);
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    const size_t before = vennadokTest_liveBlocks();
    int32_t error = -1;
    SqlStatement* s = sqlParse_statement(text.c_str(), &error);
    if (s == nullptr && error != SQL_ERROR_SYNTAX) std::abort();
    if (s != nullptr && error != 0) std::abort();
    sqlTree_destroy(s);
    if (vennadokTest_liveBlocks() != before) std::abort();
    return 0;
}
