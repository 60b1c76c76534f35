// Fuzz target: statement texts run by the module over a database of its own
// with a parts table: each input line is one statement, a SELECT opened as
// a cursor and fetched to its end (at most 1,000 rows), any other sent as
// DS_ProcessStatement. Reply blocks are freed as the host frees them.
#include <cstring>
#include <string>

#include "../db_inprocess.h"

namespace {

struct Server : dbtest::InProcessServer {
    Server() : InProcessServer("dbstatement_fuzz") {
        statement("CREATE TABLE parts (id INTEGER NOT NULL, name CHAR(12), price DECIMAL(8,2), qty SMALLINT, "
                  "made DATE, ok LOGICAL)");
        statement("INSERT INTO parts VALUES (1, 'bolt', 12.5, 10, DATE('03/15/99'), TRUE)");
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Server server;
    dbtest::eachInputLine(data, size, [&](const std::string& line) {
        if (line.size() >= 6 && strncasecmp(line.c_str(), "select", 6) == 0) {
            server.cursor(line, 1000);
        } else if (!line.empty()) {
            server.statement(line);
        }
    });
    return 0;
}
