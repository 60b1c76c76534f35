// End to end: realistic sources compiled for every platform of the table;
// each file passes the dump tool's integrity check and every resource reads
// back through the resource-file manager, converted to native, with the
// bytes of the native compilation.
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "compiler_fixture.h"
#include "rsc_reader.h"
#include "toollib/platform.h"
#include "toollib/rscfile.h"

using namespace quarctest;

namespace {

const char* const kMessages = R"(
typedef struct { long id; char text[]; } Message;
typedef struct { long count; Message list[]; } MessageList;
resourceclass MessageList 'MsgL' ascending 2 1;
#pragma alias "errors"
MessageList 1 = { 3, { { 10, "File not found" }, { 11, "Disk full" }, { 20, "" } } };
MessageList -5 = { 1, { { 1, "Ready" } } };
)";

const char* const kSettings = R"(
typedef struct { short x, y; } Point;
typedef struct {
    char     tag;
    long     flags;
    double   scale;
    short    0x55AA;
    unsigned char level;
    Point    corners[2];
    double   limits[3];
    char     name[10];
    unsigned long mask;
    long     values[];
} Settings;
resourceclass Settings 'Sett';
Settings 100 = { 'S', -12345678, 2.5, 7, { { 1, -2 }, { 3, 4 } }, { 0.125, -1e10, 3.25e20 }, "defaults",
                 0xDEADBEEF, { 5, 6, 7 } };
Settings 101 = { 'T', 0, -0.75, 255, { { -1, -1 } }, { 1, 2 }, "x", 1, { 0 } };
)";

// Bit-field units: their bytes are written least significant first under
// every byte order, while a data definition describes them as shorts and
// longs of the file's order. On files whose short or long order is not
// little-endian the two disagree, so there the raw bytes are compared.
const char* const kBits = R"(
typedef struct { unsigned short a : 4, b : 4, c : 8; unsigned short d : 16; } Bits;
resourceclass Bits 'Bits';
Bits 1 = { 1, 2, 3, 0x1234 };
)";

using Resources = std::map<std::pair<uint32_t, int32_t>, std::string>;

int collect(const RscResourceInfo& info, void* user) {
  if (info.type == RSCTYPE_DDEF || info.type == RSCTYPE_ALIA) return 0;
  static_cast<std::vector<std::pair<uint32_t, int32_t>>*>(user)->push_back({info.type, info.id});
  return 0;
}

// Every resource of the file, loaded through the manager (native data).
Resources loadAll(const std::string& name, std::string* problem) {
  Resources result;
  rfHandle h = 0;
  if (rscMgr_openFile(&h, name.c_str(), 0) != 0) {
    *problem = "cannot open " + name;
    return result;
  }
  std::vector<std::pair<uint32_t, int32_t>> keys;
  rscMgr_forEachResource(h, 0, collect, &keys);
  for (const auto& key : keys) {
    void* data = rscMgr_load(h, key.first, key.second);
    if (!data) {
      *problem = "cannot load a resource of " + name;
      continue;
    }
    int32_t size = 0;
    rscMgr_queryResource(&size, data, RSCQ_SIZE);
    result[key] = std::string(static_cast<const char*>(data), static_cast<size_t>(size));
    rscMgr_free(data);
  }
  rscMgr_closeFile(h);
  return result;
}

TEST(QuarcEndToEnd, EveryPlatformReadsBackAsNative) {
  ScratchDir dir;
  const std::vector<std::pair<std::string, std::string>> sources = {
      {"messages.r", kMessages}, {"settings.r", kSettings}, {"bits.r", kBits}};
  for (const auto& [name, text] : sources) {
    dir.write(name, text);
    ASSERT_EQ(runQuarc({"-fnative", "-o", "native.rsc", name}, dir.path()).exitCode, 0) << name;
    std::string problem;
    const Resources native = loadAll(dir.file("native.rsc"), &problem);
    ASSERT_EQ(problem, "") << name;
    ASSERT_FALSE(native.empty()) << name;
    const RawFile nativeRaw = readRaw(dir.read("native.rsc"));
    for (const PlatformEntry* p = dataConv_platformTable; p->name; ++p) {
      // Short names: the manager takes full names of at most 127 characters.
      const std::string out = "p" + std::to_string(p - dataConv_platformTable) + ".rsc";
      RunResult run = runQuarc({std::string("-f") + p->name, "-o", out, name}, dir.path());
      ASSERT_EQ(run.exitCode, 0) << name << " " << p->name << run.out << run.err;
#ifdef FENNIC_PATH
      RunResult check = runProgram(FENNIC_PATH, {"-x", out}, dir.path());
      EXPECT_EQ(check.exitCode, 0) << name << " " << p->name << check.out;
#endif
      const Resources converted = loadAll(dir.file(out), &problem);
      EXPECT_EQ(problem, "") << name << " " << p->name;
      const DataLayout& l = *p->descriptor->layout;
      const bool rawBits = l.shortOrder != 0 || l.longOrder != 0;
      const RawFile raw = readRaw(dir.read(out));
      for (const auto& [key, bytes] : native) {
        const auto it = converted.find(key);
        ASSERT_NE(it, converted.end()) << name << " " << p->name;
        if (key.first == fourChar("Bits") && rawBits) {
          EXPECT_EQ(raw.data(key.first, key.second), nativeRaw.data(key.first, key.second)) << p->name;
        } else {
          EXPECT_EQ(it->second, bytes) << name << " " << p->name << " id " << key.second;
        }
      }
    }
  }
}

}  // namespace
