// Fuzz target: simple query texts of DS_AdditionalRequest run by the module
// over a database of its own with a parts table: each input line is one
// query, started (sub-code 5), stepped to its end (sub-code 6, at most
// 1,000 rows), ended (sub-code 7), and taken at once (sub-code 4).
#include <cstring>
#include <string>
#include <vector>

#include "../db_inprocess.h"

namespace {

struct Server : dbtest::InProcessServer {
    Server() : InProcessServer("dbsimple_query_fuzz") {
        statement("CREATE TABLE parts (kvlink INTEGER NOT NULL, name CHAR(12), price DECIMAL(8,2), qty SMALLINT, "
                  "made DATE, ok LOGICAL)");
        statement("INSERT INTO parts VALUES (1, 'bolt', 12.5, 10, DATE('03/15/99'), TRUE)");
        statement("INSERT INTO parts VALUES (2, 'nut', 1, 3, DATE('01/02/99'), FALSE)");
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Server server;
    dbtest::eachInputLine(data, size, [&](const std::string& line) {
        std::vector<uint8_t> row(dbreq::kQueryRowSize, 0);
        std::vector<uint8_t> b4 = Server::subCodeBlock(4), b5 = Server::subCodeBlock(5);
        std::vector<uint8_t> b6 = Server::subCodeBlock(6), b7 = Server::subCodeBlock(7);
        dbreq::putPtr(b5.data() + dbreq::kAdStartQuery, line.c_str());
        dbreq::putI32(b5.data() + dbreq::kAdStartDescribe, line.size() % 2);
        dbreq::putPtr(b6.data() + dbreq::kAdNextRow, row.data());
        if (server.additional(b5) == 0) {
            for (int i = 0; i < 1000 && server.additional(b6) == 0; ++i) {
            }
        }
        server.additional(b7);
        // The row at once: 32 columns of at most 254 bytes and their NULs.
        std::vector<char> buffer(32 * 255);
        dbreq::putPtr(b4.data() + dbreq::kAdFirstBuffer, buffer.data());
        dbreq::putPtr(b4.data() + dbreq::kAdFirstQuery, line.c_str());
        server.additional(b4);
    });
    return 0;
}
