// Tests of the dump stream: positions of writes, when the spill file is
// made, byte-exact read-back after spilling, attached files, the table limit
// and reported errors.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "test_hooks.h"
#include "toollib/dumpstream.h"

namespace {

class DumpStreamTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dumpStream_releaseAll();
    testhooks::reset();
  }
  void TearDown() override { dumpStream_releaseAll(); }
};

std::string readAll(DumpStream* s, int32_t piece) {
  std::string out;
  std::vector<char> buf(static_cast<size_t>(piece));
  for (;;) {
    int32_t n = dumpStream_read(piece, buf.data(), s);
    out.append(buf.data(), static_cast<size_t>(n));
    if (n < piece) return out;
  }
}

TEST_F(DumpStreamTest, TenBytesThroughAFourByteBuffer) {
  DumpStream* s = dumpStream_create(4);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(dumpStream_write(4, "abcd", s), 0);
  EXPECT_EQ(s->file, nullptr);  // a full buffer alone makes no file
  EXPECT_EQ(dumpStream_write(4, "efgh", s), 4);
  EXPECT_NE(s->file, nullptr);  // made as the second fill began
  EXPECT_EQ(dumpStream_write(2, "ij", s), 8);
  EXPECT_EQ(s->fileOffset, 8);
  EXPECT_EQ(s->fill, 2);
  ASSERT_EQ(dumpStream_rewind(s), 0);
  EXPECT_EQ(readAll(s, 3), "abcdefghij");
  EXPECT_TRUE(testhooks::reportedErrors().empty());
}

TEST_F(DumpStreamTest, OneCallSpillsAsManyTimesAsNeeded) {
  DumpStream* s = dumpStream_create(4);
  EXPECT_EQ(dumpStream_write(10, "0123456789", s), 0);
  EXPECT_EQ(s->fileOffset, 8);
  EXPECT_EQ(dumpStream_write(1, "X", s), 10);
  dumpStream_rewind(s);
  EXPECT_EQ(readAll(s, 100), "0123456789X");
}

TEST_F(DumpStreamTest, RandomWritesReadBackIdentical) {
  std::mt19937 rng(11);
  for (int32_t size : {1, 7, 64, 4096}) {
    dumpStream_releaseAll();
    DumpStream* s = dumpStream_create(size);
    std::string oracle;
    for (int i = 0; i < 300; ++i) {
      std::string chunk(rng() % 200, '\0');
      for (char& c : chunk) c = static_cast<char>(rng());
      ASSERT_EQ(dumpStream_write(static_cast<int32_t>(chunk.size()), chunk.data(), s),
                static_cast<int32_t>(oracle.size()));
      oracle += chunk;
    }
    ASSERT_EQ(dumpStream_rewind(s), 0);
    EXPECT_EQ(readAll(s, 1 + static_cast<int32_t>(rng() % 300)), oracle) << size;
    // A second rewind reads the same again.
    ASSERT_EQ(dumpStream_rewind(s), 0);
    EXPECT_EQ(readAll(s, 1000), oracle) << size;
  }
}

TEST_F(DumpStreamTest, WithoutSpillTheBufferIsReadDirectly) {
  DumpStream* s = dumpStream_create(64);
  dumpStream_write(5, "hello", s);
  EXPECT_EQ(dumpStream_flush(s), 0);  // nothing to flush to: the bytes stay
  EXPECT_EQ(s->fill, 5);
  ASSERT_EQ(dumpStream_rewind(s), 0);
  EXPECT_EQ(readAll(s, 2), "hello");
  EXPECT_EQ(s->file, nullptr);
}

TEST_F(DumpStreamTest, WriteAfterRewindAppendsAtTheEnd) {
  DumpStream* s = dumpStream_create(4);
  dumpStream_write(6, "abcdef", s);
  dumpStream_rewind(s);
  char two[2];
  EXPECT_EQ(dumpStream_read(2, two, s), 2);
  EXPECT_EQ(dumpStream_write(3, "XYZ", s), 6);
  dumpStream_rewind(s);
  EXPECT_EQ(readAll(s, 5), "abcdefXYZ");
}

TEST_F(DumpStreamTest, AttachedFileReceivesTheBytesAndFollowsMoves) {
  std::string name = (std::filesystem::temp_directory_path() / ("dump_" + std::to_string(getpid()))).string();
  DumpStream* s = dumpStream_create(8);
  ASSERT_NE(dumpStream_attachFile(s, name.c_str(), "w+b"), nullptr);
  EXPECT_EQ(dumpStream_attachFile(s, name.c_str(), "w+b"), nullptr);  // already has one
  std::string bytes(50, '.');
  EXPECT_EQ(dumpStream_write(50, bytes.data(), s), 0);
  ASSERT_EQ(dumpStream_flush(s), 0);
  EXPECT_EQ(s->fileOffset, 50);
  // A caller that moves the file and flushes goes on from there.
  std::fseek(s->file, 10, SEEK_SET);
  ASSERT_EQ(dumpStream_flush(s), 0);
  EXPECT_EQ(dumpStream_write(2, "!!", s), 10);
  ASSERT_EQ(dumpStream_flush(s), 0);
  dumpStream_releaseAll();
  std::ifstream in(name, std::ios::binary);
  std::string onDisk{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  bytes[10] = bytes[11] = '!';
  EXPECT_EQ(onDisk, bytes);
  std::remove(name.c_str());
  EXPECT_EQ(dumpStream_attachFile(dumpStream_create(4), "/no/such/dir/x", "w+b"), nullptr);
}

TEST_F(DumpStreamTest, TableLimitAndBadArguments) {
  for (int i = 0; i < DUMPSTREAM_MAX; ++i) EXPECT_NE(dumpStream_create(16), nullptr);
  EXPECT_EQ(dumpStream_create(16), nullptr);
  dumpStream_releaseAll();
  EXPECT_EQ(dumpStream_create(0), nullptr);
  EXPECT_EQ(dumpStream_create(-5), nullptr);
  DumpStream* s = dumpStream_create(16);
  EXPECT_EQ(dumpStream_write(-1, "x", s), -1);
  EXPECT_EQ(dumpStream_write(1, nullptr, s), -1);
  EXPECT_EQ(dumpStream_write(1, "x", nullptr), -1);
  EXPECT_EQ(dumpStream_read(4, nullptr, s), 0);
}

TEST_F(DumpStreamTest, FailedSpillIsReported) {
  DumpStream* s = dumpStream_create(4);
  std::string name = (std::filesystem::temp_directory_path() / ("dump_ro_" + std::to_string(getpid()))).string();
  std::ofstream(name) << "";
  ASSERT_NE(dumpStream_attachFile(s, name.c_str(), "rb"), nullptr);  // cannot be written
  EXPECT_EQ(dumpStream_write(4, "abcd", s), 0);
  EXPECT_EQ(dumpStream_write(1, "e", s), -1);
  ASSERT_EQ(testhooks::reportedErrors().size(), 1u);
  EXPECT_EQ(testhooks::reportedErrors()[0], "Error writing dumpstream information to file");
  EXPECT_EQ(s->fill, 4);  // the stream is as it was
  EXPECT_EQ(dumpStream_flush(s), -1);
  EXPECT_EQ(s->fill, 4);
  std::remove(name.c_str());
}

}  // namespace
