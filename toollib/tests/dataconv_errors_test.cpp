// Hostile definitions, converters and data: every case gives its error code
// without reading or writing outside the buffers (the sanitizer build checks
// the bytes), and loops that cannot make progress end at once.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "toollib/dataconv.h"

namespace {

constexpr int32_t L = DTYPE_LONG, C = DTYPE_CHAR, D = DTYPE_DOUBLE, A = DTYPE_ARRAY, B = DTYPE_STRUCT,
                  E = DTYPE_ENDSTRUCT, V = DTYPE_VOID;

std::vector<int32_t> def(const std::vector<std::vector<int32_t>>& items) {
  std::vector<int32_t> d{int32_t(items.size())};
  for (const auto& it : items) d.insert(d.end(), it.begin(), it.end());
  return d;
}

int build(const std::vector<int32_t>& d, DataConverter** c, size_t bytes = 0) {
  return dataConv_buildConverter(c, d.data(), bytes ? bytes : d.size() * 4);
}

// Runs to native over exactly the given platform bytes (a heap copy, so an
// over-read is caught), into a destination of the computed size.
int toNative(const std::vector<int32_t>& d, const std::vector<uint8_t>& data) {
  DataConverter* c = nullptr;
  int rc = build(d, &c);
  if (rc) return rc;
  auto* src = static_cast<uint8_t*>(std::malloc(data.size() + 1));
  if (!data.empty()) std::memcpy(src, data.data(), data.size());
  size_t size = 0;
  rc = dataConv_run(c, DATACONV_TO_NATIVE, false, nullptr, 0, src, data.size(), &size);
  if (rc == 0) {
    std::vector<uint8_t> out(size + 1);
    rc = dataConv_run(c, DATACONV_TO_NATIVE, true, out.data(), size, src, data.size(), &size);
  }
  std::free(src);
  dataConv_freeConverter(c);
  return rc;
}

std::vector<uint8_t> le32(int32_t v) { return {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)}; }

}  // namespace

TEST(DataConvErrors, BadDefinitionsDoNotCompile) {
  struct Case {
    const char* what;
    std::vector<int32_t> definition;
    int rc;
  } cases[] = {
      {"no items", {0}, DATACONV_BADDEF},
      {"negative count", {-3, L, 4, 0, 0}, DATACONV_BADDEF},
      {"count beyond the bytes", {5, L, 4, 0, 0}, DATACONV_BADDEF},
      {"array element past the end", def({{A, 0, 2, 3}, {L, 4, 0, 1}}), DATACONV_BADDEF},
      {"negative array length", def({{A, 0, -1, 1}, {L, 4, 0, 1}}), DATACONV_BADDEF},
      {"negative element units", def({{A, 0, 1, -1}, {L, 4, 0, 1}}), DATACONV_BADDEF},
      {"unknown byte order", def({{L, 4, 7, 0}}), DATACONV_BADDEF},
      {"alignment not a power of two", def({{L, 3, 0, 0}}), DATACONV_BADDEF},
      {"huge alignment", def({{B, 1 << 30, 0, L}, {E, 4, 0, L}}), DATACONV_BADDEF},
      {"nothing with a size", def({{9, 4, 0, 0}, {B, 4, 0, 0}}), DATACONV_BADDEF},
  };
  for (const Case& c : cases) {
    DataConverter* conv = reinterpret_cast<DataConverter*>(1);
    EXPECT_EQ(dataConv_buildConverter(&conv, c.definition.data(), c.definition.size() * 4), c.rc) << c.what;
    EXPECT_EQ(conv, nullptr) << c.what;
  }
  DataConverter* conv = nullptr;
  EXPECT_EQ(build(def({{L, 4, 0, 0}}), &conv, 3), DATACONV_BADDEF);
  // Arrays nested beyond 200.
  std::vector<std::vector<int32_t>> deep(201, {A, 0, 1, 1});
  deep.push_back({C, 1, 0, ARRAYMEM});
  EXPECT_EQ(build(def(deep), &conv), ZELERR_INSFMEMORY);
  // makeConverter wants an empty result pointer.
  std::vector<int32_t> ok = def({{L, 4, 0, 0}});
  EXPECT_EQ(dataConv_makeConverter(nullptr, nullptr, nullptr, ok.data(), 20), RMERR_BADARG);
  int32_t inPlace = -1, size = -1;
  ASSERT_EQ(dataConv_makeConverter(&inPlace, &size, &conv, ok.data(), 20), 0);
  EXPECT_EQ(inPlace, 1);
  EXPECT_EQ(size, 32 + 20);
  EXPECT_EQ(dataConv_makeConverter(nullptr, nullptr, &conv, ok.data(), 20), RMERR_BADARG);
  dataConv_freeConverter(conv);
}

TEST(DataConvErrors, RunRefusesWhatItCannotDo) {
  DataConverter* packed = nullptr;  // not in place: long aligned to 1
  ASSERT_EQ(build(def({{L, 1, 0, 0}}), &packed), 0);
  uint8_t buffer[8] = {};
  size_t size = 0;
  EXPECT_EQ(dataConv_run(packed, DATACONV_TO_NATIVE, true, buffer, 8, buffer, 8, &size), DATACONV_NOTINPLACE);
  EXPECT_EQ(dataConv_run(packed, DATACONV_TO_NATIVE, true, nullptr, 0, buffer, 8, &size), DATACONV_NULLDEST);
  EXPECT_EQ(dataConv_run(packed, 7, false, nullptr, 0, buffer, 8, &size), RMERR_BADARG);
  // A damaged converter block.
  std::vector<uint8_t> copy(size_t(packed->size));
  std::memcpy(copy.data(), packed, copy.size());
  auto* damaged = reinterpret_cast<DataConverter*>(copy.data());
  damaged->tag = 0;
  EXPECT_EQ(dataConv_run(damaged, DATACONV_TO_NATIVE, false, nullptr, 0, buffer, 8, &size), DATACONV_NOTCONVERTER);
  damaged->tag = DATACONV_TAG;
  damaged->opCount = 1000;
  EXPECT_EQ(dataConv_run(damaged, DATACONV_TO_NATIVE, false, nullptr, 0, buffer, 8, &size), DATACONV_NOTCONVERTER);
  dataConv_freeConverter(packed);

  DataConverter* loop = nullptr;
  ASSERT_EQ(build(def({{A, 0, 2, 2}, {L, 4, 0, 1}, {C, 1, 0, 1}}), &loop), 0);
  std::vector<uint8_t> bad(size_t(loop->size));
  std::memcpy(bad.data(), loop, bad.size());
  reinterpret_cast<ConvOp*>(bad.data() + sizeof(DataConverter))[0].bodyLength = 5;  // past the last operation
  EXPECT_EQ(dataConv_run(reinterpret_cast<DataConverter*>(bad.data()), DATACONV_TO_NATIVE, false, nullptr, 0, buffer,
                         8, &size),
            DATACONV_NOTCONVERTER);
  dataConv_freeConverter(loop);

  struct Case {
    const char* what;
    std::vector<int32_t> definition;
    std::vector<uint8_t> data;
    int rc;
  } cases[] = {
      {"void first", def({{V, 1, 0, 0}, {L, 4, 0, 0}}), le32(1), DATACONV_VOIDFIRST},
      {"count from a double", def({{D, 8, 0, 0}, {A, 0, 0, 1}, {C, 1, 0, 1}}), std::vector<uint8_t>(16, 0),
       DATACONV_BADCOUNTSOURCE},
      {"count with nothing before", def({{A, 0, 0, 1}, {C, 1, 0, 1}}), le32(1), DATACONV_BADCOUNTSOURCE},
      {"structure end without begin", def({{L, 4, 0, 0}, {E, 4, 0, L}}), le32(1), TOOL_EMPTY},
      {"data shorter than a long", def({{L, 4, 0, 0}}), {1, 2, 3}, DATACONV_SHORTDATA},
      {"count past the end", def({{L, 4, 0, 0}, {A, 0, 0, 1}, {C, 1, 0, 1}}), {0x40, 0x42, 0x0F, 0, 'a', 'b'},
       DATACONV_SHORTDATA},
      {"loop count past the end",
       def({{L, 4, 0, 0}, {A, 0, 0, 2}, {L, 4, 0, 1}, {D, 8, 0, 1}}),
       {0xFF, 0xFF, 0xFF, 0x7F, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
       DATACONV_SHORTDATA},
      {"fixed array past the end", def({{A, 0, 1000, 2}, {L, 4, 0, 1}, {C, 1, 0, 1}}), std::vector<uint8_t>(64, 1),
       DATACONV_SHORTDATA},
  };
  for (const Case& c : cases) EXPECT_EQ(toNative(c.definition, c.data), c.rc) << c.what;

  // More than 200 open structures.
  std::vector<std::vector<int32_t>> nest(201, {B, 1, 0, C});
  nest.push_back({C, 1, 0, 0});
  EXPECT_EQ(toNative(def(nest), {1}), ZELERR_INSFMEMORY);
  nest.erase(nest.begin());
  EXPECT_EQ(toNative(def(nest), {1}), 0);

  // A destination smaller than the converted data.
  DataConverter* c = nullptr;
  ASSERT_EQ(build(def({{L, 1, 0, 0}, {L, 1, 0, 0}}), &c), 0);
  uint8_t small[4];
  EXPECT_EQ(dataConv_run(c, DATACONV_TO_NATIVE, true, small, 4, buffer, 8, &size), DATACONV_SHORTDATA);
  dataConv_freeConverter(c);
}

TEST(DataConvErrors, LoopsWithoutProgressEndAtOnce) {
  // A long of 2^31 - 1 counts elements that hold nothing: empty structures,
  // nested loops of empty structures, arrays whose own count is 0.
  std::vector<uint8_t> data = le32(0x7FFFFFFF);
  data.push_back(0);
  struct Case {
    const char* what;
    std::vector<int32_t> definition;
  } cases[] = {
      {"empty structure", def({{L, 4, 0, 0}, {A, 0, 0, 2}, {B, 1, 0, C}, {E, 1, 0, C}})},
      {"fixed loops of empty structures",
       def({{A, 0, 0x7FFFFFFF, 1}, {A, 0, 0x7FFFFFFF, 2}, {B, 8, 0, D}, {E, 8, 0, D}})},
      {"element of an empty variable array",
       def({{L, 4, 0, 0}, {A, 0, 0, 1}, {A, 0, 0, 1}, {A, 0, 0, 1}, {C, 1, 0, 1}})},
      {"voids", def({{L, 4, 0, 0}, {A, 0, 0, 2}, {V, 1, 0, 1}, {V, 1, 0, 1}})},
  };
  for (const Case& c : cases) {
    auto start = std::chrono::steady_clock::now();
    int rc = toNative(c.definition, data);
    EXPECT_TRUE(rc == 0 || rc == DATACONV_SHORTDATA) << c.what << " " << rc;
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2)) << c.what;
  }
}
