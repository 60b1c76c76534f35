// The module driven in-process over a database of its own (dBase III
// build unless another is named), as the host drives it: statement texts in host blocks, cursors
// fetched to their end with every reply block freed as the host frees it.
// Used by the statement fuzz target, the statement benchmark and the tests
// of DS_AdditionalRequest's blocks.
#pragma once

#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "db_module.h"
#include "dbrequest.h"
#include "ds_services.h"
#include "sqlcatalog.h"
#include "vennadok.h"
#include "vennadok_test.h"

namespace dbtest {

// Calls each for every line of a fuzz input (without its LF).
inline void eachInputLine(const uint8_t* data, size_t size, const std::function<void(const std::string&)>& each) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    size_t start = 0;
    while (start < input.size()) {
        size_t end = input.find('\n', start);
        if (end == std::string::npos) end = input.size();
        each(input.substr(start, end - start));
        start = end + 1;
    }
}

class InProcessServer {
public:
    explicit InProcessServer(const char* name, const dbserver::DbBuild& build = dbserver::dbBuild_dBase3())
        : r(record.data()) {
        std::string tmpl = "/tmp/" + std::string(name) + "_XXXXXX";
        dir = mkdtemp(tmpl.data()) ? tmpl : "/tmp/" + std::string(name);
        xbase::Kit kit;
        auto driver = build.makeIndexDriver();
        kit.setIndexDriver(driver.get());
        kit.setTableFlavor(build.flavor);
        dbserver::TableState s(kit, dbserver::tableState_kindOf(build.flavor));
        dbserver::sqlCatalog_createDatabase(s, dir);
        dbserver::dbModule_initialize(m, build, nullptr);
        open();
    }
    // DS_OpenDatabase of the server's directory (again after a close).
    void open() {
        const std::string answer = dir + "/";
        vennadokTest_scriptAnswer("dlmSystem_callZelFunction", 0, dbreq::kCbDbName, answer.c_str(), answer.size() + 1);
        std::memcpy(record.data() + dbreq::kName, "db", 3);
        opened = send(dbreq::DS_OpenDatabase) == 0;
    }
    ~InProcessServer() {
        send(dbreq::DS_Terminate);
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    InProcessServer(const InProcessServer&) = delete;
    InProcessServer& operator=(const InProcessServer&) = delete;

    int32_t send(int32_t service) {
        r.setI32(dbreq::kService, service);
        dbserver::dsRequest_process(m, record.data());
        return r.i32(dbreq::kStatus);
    }
    // DS_ProcessStatement of the text: its status.
    int32_t statement(const std::string& text) {
        void* block = place(text);
        const int32_t status = send(dbreq::DS_ProcessStatement);
        dlmSystem_zelFree(block);
        return status;
    }
    // A cursor fetched to its end (at most limit rows): the rows, or -1 when
    // it did not open.
    long cursor(const std::string& text, long limit) {
        void* block = place(text);
        if (send(dbreq::DS_OpenCursor) != 0) {
            dlmSystem_zelFree(block);
            return -1;
        }
        vennadokTest_freeHostBlock(r.block());
        const int32_t number = r.i32(dbreq::kCursor);
        long rows = 0;
        while (rows < limit) {
            r.setI32(dbreq::kCursor, number);
            if (send(dbreq::DS_FetchRow) != 0) break;
            vennadokTest_freeHostBlock(r.block());
            ++rows;
        }
        r.setI32(dbreq::kNumber, number);
        send(dbreq::DS_CloseCursor);
        return rows;
    }
    // A zeroed DS_AdditionalRequest block of a sub-code (1 to 7).
    static std::vector<uint8_t> subCodeBlock(int32_t subCode) {
        std::vector<uint8_t> b(dbreq::kAdBlockSize[subCode], 0);
        dbreq::putI32(b.data() + dbreq::kAdSubCode, subCode);
        return b;
    }
    // DS_AdditionalRequest of a sub-code block: its status.
    int32_t additional(std::vector<uint8_t>& block) {
        r.setBlock(block.data());
        r.setI32(dbreq::kOwned, 0);
        r.setU32(dbreq::kLength, static_cast<uint32_t>(block.size()));
        return send(dbreq::DS_AdditionalRequest);
    }
    // The file of a user table.
    std::string file(const std::string& table) {
        std::string path, name;
        if (!m.tables || dbserver::sqlCatalog_findTable(*m.tables, "", table, path, name) != 0) return "";
        return dbserver::tableState_withDefaultExtension(path, "dbf");
    }

    std::string dir;
    dbserver::DbModule m;
    std::array<uint8_t, dbreq::kRecordSize> record{};
    dbreq::Record r;
    bool opened = false;

private:
    void* place(const std::string& text) {
        auto* block = static_cast<char*>(dlmSystem_zelMalloc(text.size() + 1));
        std::memcpy(block, text.c_str(), text.size() + 1);
        r.setBlock(block);
        r.setU32(dbreq::kLength, static_cast<uint32_t>(text.size()));
        return block;
    }
};

}  // namespace dbtest
