// The persistent string pool: the hash, look-up and add, the "01SP" bytes
// of a written pool, and views of written images (also damaged ones).
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "linker/strpool.h"

namespace {

std::vector<uint8_t> written(const StringPool* pool) {
  FILE* f = std::tmpfile();
  EXPECT_EQ(pistWrite(pool, f), 0);
  std::vector<uint8_t> bytes(static_cast<size_t>(std::ftell(f)));
  std::rewind(f);
  EXPECT_EQ(std::fread(bytes.data(), 1, bytes.size(), f), bytes.size());
  std::fclose(f);
  return bytes;
}

uint32_t word(const std::vector<uint8_t>& b, size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (uint32_t{b[at + 3]} << 24);
}

TEST(StringPool, HashValues) {
  EXPECT_EQ(pistUtil_hashString(""), 0u);
  EXPECT_EQ(pistUtil_hashString("alpha"), 0x74000C61u);
  EXPECT_EQ(pistUtil_hashString("alpha") % 97, 46u);
  // Bytes above 0x7F count as negative values.
  EXPECT_EQ(pistUtil_hashString("\xE9"), 0xFFFFFFE9u ^ 0xE9000000u);
}

TEST(StringPool, AddTwiceGivesTheSameEntry) {
  StringPool* pool = pistCreate(0, 97, 0, 0);
  ASSERT_NE(pool, nullptr);
  int isNew = -1;
  StringPoolEntry* e = pistUtil_addEntry(&isNew, pool, "alpha");
  EXPECT_EQ(isNew, 1);
  e->value = 42;
  EXPECT_EQ(pistUtil_addEntry(&isNew, pool, "alpha"), e);
  EXPECT_EQ(isNew, 0);
  EXPECT_EQ(pistFind(pool, "alpha")->value, 42u);
  EXPECT_EQ(pistFind(pool, "Alpha"), nullptr);
  pistUtil_addEntry(nullptr, pool, "");
  EXPECT_EQ(pool->buckets[0], 1);
  pistFree(pool);
  EXPECT_EQ(pistCreate(1, 0, 0, 0), nullptr);
}

TEST(StringPool, WrittenFormByteForByte) {
  StringPool* pool = pistCreate(0, 97, 0, 0);
  // Buckets 46, 44 and 65: one entry each.
  const char* names[] = {"alpha", "beta", "gamma"};
  for (uint32_t i = 0; i < 3; ++i) pistUtil_addEntry(nullptr, pool, names[i])->value = i + 10;
  std::vector<uint8_t> b = written(pool);
  ASSERT_EQ(b.size(), 72u + 388 + 48 + 6 + 5 + 6);
  const uint32_t header[] = {0x50533130, 72, 97, 388, 460, 48, 508, 17};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(word(b, 4 * i), header[i]) << i;
  EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "01SP");
  for (size_t i = 32; i < 72; ++i) EXPECT_EQ(b[i], 0) << i;
  uint32_t offsets[] = {0, 6, 11};
  for (uint32_t i = 0; i < 3; ++i) {
    uint32_t bucket = pistUtil_hashString(names[i]) % 97;
    EXPECT_EQ(word(b, 72 + 4 * bucket), i);
    EXPECT_EQ(word(b, 460 + 16 * i), offsets[i]);
    EXPECT_EQ(word(b, 460 + 16 * i + 4), 0xFFFFFFFFu);
    EXPECT_EQ(word(b, 460 + 16 * i + 8), 0u);
    EXPECT_EQ(word(b, 460 + 16 * i + 12), i + 10);
  }
  EXPECT_EQ(std::string(b.begin() + 508, b.end()), std::string("alpha\0beta\0gamma\0", 17));
  pistFree(pool);
}

TEST(StringPool, ChainsAreNewestFirstAndViewsFindEveryName) {
  StringPool* pool = pistCreate(0, 1, 8, 1);  // one bucket; tiny areas that must grow
  std::vector<std::string> names;
  for (int i = 0; i < 250; ++i) names.push_back("name_" + std::to_string(i) + std::string(i % 7, 'x'));
  for (size_t i = 0; i < names.size(); ++i)
    pistUtil_addEntry(nullptr, pool, names[i].c_str())->value = static_cast<uint32_t>(i);
  EXPECT_EQ(pool->buckets[0], 249);
  EXPECT_EQ(pool->entries[249].next, 248);
  EXPECT_EQ(pool->entries[0].next, -1);
  std::vector<uint8_t> image = written(pool);
  EXPECT_EQ(image.size(), pistWrittenSize(pool));
  StringPool* view = pistOpenImage(image.data(), image.size());
  ASSERT_NE(view, nullptr);
  for (size_t i = 0; i < names.size(); ++i) {
    const StringPoolEntry* e = pistFind(view, names[i].c_str());
    ASSERT_NE(e, nullptr) << names[i];
    EXPECT_EQ(e->value, i);
  }
  EXPECT_EQ(pistFind(view, "name_"), nullptr);
  EXPECT_EQ(pistUtil_addEntry(nullptr, view, "new"), nullptr);
  pistFree(view);
  pistFree(pool);
}

TEST(StringPool, DamagedImagesAreSafe) {
  StringPool* pool = pistCreate(0, 5, 0, 0);
  for (const char* n : {"one", "two", "three", "four"}) pistUtil_addEntry(nullptr, pool, n);
  const std::vector<uint8_t> good = written(pool);
  pistFree(pool);
  EXPECT_EQ(pistOpenImage(good.data(), 71), nullptr);
  EXPECT_EQ(pistOpenImage(good.data(), good.size() - 1), nullptr);
  std::vector<uint8_t> bad = good;
  bad[8] = 6;  // bucket count no longer matches the bucket array size
  EXPECT_EQ(pistOpenImage(bad.data(), bad.size()), nullptr);
  // A chain that loops or leaves the entries, and a string offset outside.
  for (size_t at : {size_t{72}, size_t{72 + 20 + 4}, size_t{72 + 20 + 16 + 4}, size_t{72 + 20}}) {
    bad = good;
    for (size_t i = 0; i < 4; ++i) bad[at + i] = at == 72 + 20 ? 0x7F : (i == 0 ? 1 : 0);
    StringPool* view = pistOpenImage(bad.data(), bad.size());
    ASSERT_NE(view, nullptr);
    for (const char* n : {"one", "two", "three", "four", "five"}) pistFind(view, n);
    pistFree(view);
  }
}

}  // namespace
