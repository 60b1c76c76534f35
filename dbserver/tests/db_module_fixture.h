// Test support of the database server: a request record, the three builds
// loaded the host's way (one test per build), and the call-back records the
// host logged.
#pragma once

#include "dbrequest.h"
#include "host_fixture.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <cstring>
#include <string>
#include <vector>

namespace dbtest {

// One request record, zeroed.
struct DbRecord {
    std::array<uint8_t, dbreq::kRecordSize> bytes{};
    dbreq::Record r{bytes.data()};

    DbRecord() = default;
    DbRecord(const DbRecord&) = delete;
    int32_t i32(size_t at) const { return r.i32(at); }
    std::string text(size_t at) const { return reinterpret_cast<const char*>(bytes.data() + at); }
    void setText(size_t at, const std::string& t) { std::memcpy(bytes.data() + at, t.c_str(), t.size() + 1); }
    int32_t status() const { return r.i32(dbreq::kStatus); }
    uint32_t replyLength() const { return r.u32(dbreq::kLength); }
};

// A fresh directory, removed with its files at the end.
struct DbTempDir {
    DbTempDir() {
        char pattern[] = "/tmp/dbtest.XXXXXX";
        if (mkdtemp(pattern) != nullptr) path = pattern;
    }
    ~DbTempDir() {
        std::error_code ec;
        if (!path.empty()) std::filesystem::remove_all(path, ec);
    }
    DbTempDir(const DbTempDir&) = delete;
    std::string file(const std::string& name) const { return path + "/" + name; }
    std::string path;
};

struct DbBuildCase {
    const char* name;
    const char* path;
    const char* loader;
};

inline const DbBuildCase kBuilds[] = {
    {"nelvarod", NELVAROD_PATH, "foxlddlm"},
    {"nelvaris", NELVARIS_PATH, "db4lddlm"},
    {"nelvatum", NELVATUM_PATH, "db3lddlm"},
};

inline std::string buildName(const ::testing::TestParamInfo<DbBuildCase>& info) { return info.param.name; }

// A module build loaded with initialize and extmain_initializeDLM(11, 22).
class DbModuleTest : public vennadok::HostFixture, public ::testing::WithParamInterface<DbBuildCase> {
protected:
    void SetUp() override {
        HostFixture::SetUp();
        module = loadModule(GetParam().path);
        ASSERT_NE(module, nullptr);
        process = module->function<int(void*)>("extmain_processRequest");
        auto* init = module->function<int(intptr_t, intptr_t)>("extmain_initializeDLM");
        ASSERT_NE(process, nullptr);
        ASSERT_NE(init, nullptr);
        ASSERT_EQ(init(11, 22), 0);
    }

    // Sends a request of a service with the length word at 8.
    void send(DbRecord& rec, int32_t service, uint32_t length = 0) {
        rec.r.setI32(dbreq::kService, service);
        rec.r.setU32(dbreq::kLength, length);
        ASSERT_EQ(process(rec.bytes.data()), 0);
    }

    // DS_OpenDatabase of name with the host answering directory (status 0),
    // then unscripted configuration answers.
    void openDatabase(const std::string& directory, const std::string& name = "db") {
        DbRecord rec;
        rec.setText(dbreq::kName, name);
        vennadokTest_scriptAnswer("dlmSystem_callZelFunction", 0, dbreq::kCbDbName, directory.c_str(),
                                  directory.size() + 1);
        send(rec, dbreq::DS_OpenDatabase);
        ASSERT_EQ(rec.status(), 0);
    }

    vennadok::LoadedModule* module = nullptr;
    int (*process)(void*) = nullptr;
};

// The logged call-backs of one code, their data texts (from offset 12, or
// 16 for traces).
inline std::vector<std::string> callBackTexts(int32_t code) {
    std::vector<std::string> texts;
    for (size_t i = 0; i < vennadokTest_callCount(); ++i) {
        const VennadokTestCall* c = vennadokTest_call(i);
        if (std::strcmp(c->function, "dlmSystem_callZelFunction") != 0 || c->before == nullptr) continue;
        if (dbreq::getI32(c->before + dbreq::kCbCode) != code) continue;
        const size_t at = code == dbreq::kCbMessage ? dbreq::kCbText : dbreq::kCbData;
        texts.emplace_back(reinterpret_cast<const char*>(c->before + at));
    }
    return texts;
}

}  // namespace dbtest
