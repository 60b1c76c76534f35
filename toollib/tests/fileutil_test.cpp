// Tests of the positioned reads and writes, truncation, padding, copying,
// free space, extensions, temporary files and numbered streams.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "toollib/errors.h"
#include "toollib/fileutil.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::string>& hookTexts() {
  static std::vector<std::string> texts;
  return texts;
}
void captureHook(const char* text) { hookTexts().emplace_back(text); }

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void spit(const fs::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary);
  out << bytes;
}

class FileUtilTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("fileutil_test_" + std::to_string(getpid()));
    fs::create_directories(dir);
    hookTexts().clear();
    previous = fileUtil_setErrorHook(captureHook);
  }
  void TearDown() override {
    fileUtil_setErrorHook(previous);
    fs::remove_all(dir);
  }
  FILE* openWith(const std::string& name, const std::string& bytes) {
    spit(dir / name, bytes);
    return std::fopen((dir / name).c_str(), "r+b");
  }
  fs::path dir;
  FileErrorHook previous = nullptr;
};

TEST_F(FileUtilTest, ReadAtStartCurrentAndEnd) {
  FILE* f = openWith("r.bin", "0123456789");
  char buf[4] = {};
  ASSERT_EQ(fileUtil_readAt(buf, 3, f, 4), 0);
  EXPECT_EQ(std::string(buf, 3), "456");
  ASSERT_EQ(fileUtil_readAt(buf, 2, f, FILEUTIL_AT_CURRENT), 0);
  EXPECT_EQ(std::string(buf, 2), "78");
  // At the end there is nothing to read: a short read.
  EXPECT_EQ(fileUtil_readAt(buf, 1, f, FILEUTIL_AT_END), FILEERR_READ);
  ASSERT_EQ(hookTexts().size(), 1u);
  EXPECT_EQ(hookTexts()[0].rfind("Read failed, errno = ", 0), 0u);
  EXPECT_EQ(fileUtil_readAt(buf, 1, f, -7), FILEERR_READ);
  EXPECT_EQ(hookTexts().back(), "Seek error on read.");
  std::fclose(f);
}

TEST_F(FileUtilTest, WriteAtStartCurrentEndAndInterleavedReads) {
  FILE* f = openWith("w.bin", "abcdef");
  ASSERT_EQ(fileUtil_writeAt("XY", 2, f, 1), 0);
  ASSERT_EQ(fileUtil_writeAt("Z", 1, f, FILEUTIL_AT_CURRENT), 0);
  ASSERT_EQ(fileUtil_writeAt("++", 2, f, FILEUTIL_AT_END), 0);
  char buf[2];
  ASSERT_EQ(fileUtil_readAt(buf, 1, f, 0), 0);
  ASSERT_EQ(fileUtil_writeAt("!", 1, f, FILEUTIL_AT_CURRENT), 0);  // write right after a read
  std::fclose(f);
  EXPECT_EQ(slurp(dir / "w.bin"), "a!YZef++");
  EXPECT_TRUE(hookTexts().empty());
}

TEST_F(FileUtilTest, WriteFailureReportsBothTexts) {
  FILE* f = std::fopen((dir / "ro.bin").c_str(), "wb");
  std::fclose(f);
  f = std::fopen((dir / "ro.bin").c_str(), "rb");  // opened for reading only
  testing::internal::CaptureStderr();
  EXPECT_EQ(fileUtil_writeAt("abc", 3, f, 0), FILEERR_WRITE);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err, "3 bytes requested, 0 bytes written.\n");
  ASSERT_EQ(hookTexts().size(), 1u);
  EXPECT_EQ(hookTexts()[0], "Error " + std::to_string(EBADF) + " on write error.");
  EXPECT_EQ(fileUtil_writeAt("abc", 3, f, -9), FILEERR_WRITE);
  EXPECT_EQ(hookTexts().back(), "Seek error on write.");
  std::fclose(f);
}

TEST_F(FileUtilTest, NoHookMeansCodesOnly) {
  fileUtil_setErrorHook(nullptr);
  FILE* f = openWith("n.bin", "x");
  char c;
  EXPECT_EQ(fileUtil_readAt(&c, 1, f, FILEUTIL_AT_END), FILEERR_READ);
  EXPECT_TRUE(hookTexts().empty());
  std::fclose(f);
}

TEST_F(FileUtilTest, TruncateKeepsOrMovesThePosition) {
  FILE* f = openWith("t.bin", "0123456789");
  std::fseek(f, 3, SEEK_SET);
  EXPECT_EQ(fileUtil_truncate(f, 6), 0);
  EXPECT_EQ(std::ftell(f), 3);
  EXPECT_EQ(fs::file_size(dir / "t.bin"), 6u);
  std::fseek(f, 5, SEEK_SET);
  EXPECT_EQ(fileUtil_truncate(f, 2), 0);
  EXPECT_EQ(std::ftell(f), 2);  // it lay beyond the new end
  EXPECT_EQ(fileUtil_truncate(f, 8), 0);  // growing fills with zeros
  std::fclose(f);
  EXPECT_EQ(slurp(dir / "t.bin"), std::string("01\0\0\0\0\0\0", 8));
  EXPECT_EQ(fileUtil_truncate(nullptr, 1), -1);
}

TEST_F(FileUtilTest, PadFileWritesZerosInPieces) {
  FILE* f = openWith("p.bin", "AB");
  EXPECT_EQ(pad_file(f, 1, 600), 0);  // more than two 256-byte pieces
  std::fclose(f);
  std::string bytes = slurp(dir / "p.bin");
  ASSERT_EQ(bytes.size(), 601u);
  EXPECT_EQ(bytes[0], 'A');
  EXPECT_EQ(bytes.find_first_not_of('\0', 1), std::string::npos);
  f = std::fopen((dir / "p.bin").c_str(), "rb");
  EXPECT_EQ(pad_file(f, 0, 10), FILEERR_WRITE);
  ASSERT_FALSE(hookTexts().empty());
  EXPECT_EQ(hookTexts().back().rfind("pad_file :write error on output file. Errno = ", 0), 0u);
  EXPECT_EQ(pad_file(f, -5, 10), FILEERR_WRITE);
  EXPECT_EQ(hookTexts().back().rfind("pad_file :seek error on output file. Errno = ", 0), 0u);
  std::fclose(f);
}

TEST_F(FileUtilTest, CopyFileCopiesLargeFiles) {
  std::string bytes;
  for (int i = 0; i < 40000; ++i) bytes += static_cast<char>(i * 31);
  spit(dir / "src.bin", bytes);
  spit(dir / "dst.bin", std::string(100000, 'x'));  // replaced, not merged
  EXPECT_EQ(fileUtil_copyFile((dir / "dst.bin").c_str(), (dir / "src.bin").c_str()), 0);
  EXPECT_EQ(slurp(dir / "dst.bin"), bytes);
  EXPECT_EQ(fileUtil_copyFile((dir / "dst.bin").c_str(), (dir / "missing").c_str()), TOOL_EMPTY);
  EXPECT_EQ(fileUtil_copyFile((dir / "no/such/dir/x").c_str(), (dir / "src.bin").c_str()), TOOL_EMPTY);
}

TEST_F(FileUtilTest, CopyFileOntoItselfKeepsTheSource) {
  spit(dir / "self.bin", "precious");
  fs::create_hard_link(dir / "self.bin", dir / "alias.bin");
  EXPECT_EQ(fileUtil_copyFile((dir / "self.bin").c_str(), (dir / "self.bin").c_str()), 0);
  EXPECT_EQ(fileUtil_copyFile((dir / "alias.bin").c_str(), (dir / "self.bin").c_str()), 0);
  std::string through = (dir / "." / "self.bin").string();
  EXPECT_EQ(fileUtil_copyFile(through.c_str(), (dir / "self.bin").c_str()), 0);
  EXPECT_EQ(slurp(dir / "self.bin"), "precious");
}

TEST_F(FileUtilTest, FreeDiskSpaceOfTheCurrentVolumeOnly) {
  uint64_t bytes = 0;
  ASSERT_EQ(fileUtil_freeDiskSpace(&bytes, 0), 0);
  uint64_t oracle = fs::space(".").available;
  // The volume is shared with other processes: allow some drift.
  uint64_t drift = bytes > oracle ? bytes - oracle : oracle - bytes;
  EXPECT_LT(drift, 64u * 1024 * 1024);
  for (int drive : {1, 3, 26, 27, -1}) EXPECT_EQ(fileUtil_freeDiskSpace(&bytes, drive), TOOL_EMPTY) << drive;
}

TEST(FileUtilExtension, FindAndReplace) {
  struct Case {
    const char* name;
    const char* extension;
  } cases[] = {{"file.txt", ".txt"},   {"dir.d/file", ""},    {"dir.d\\file", ""}, {"c:x.y", ".y"},
               {"a.b.c", ".c"},        {"noext", ""},         {".rc", ".rc"},      {"d:.x", ".x"}};
  for (const Case& c : cases) EXPECT_STREQ(fileUtil_findExtension(c.name), c.extension) << c.name;

  char out[32];
  EXPECT_EQ(fileUtil_replaceExtension(out, sizeof out, "prog.r", "x.y", ".rsc"), 0);
  EXPECT_STREQ(out, "prog.r");  // a given extension stays
  EXPECT_EQ(fileUtil_replaceExtension(out, sizeof out, "prog", "x.y", ".rsc"), 0);
  EXPECT_STREQ(out, "prog.rsc");
  EXPECT_EQ(fileUtil_replaceExtension(out, sizeof out, nullptr, "input.r", ".rsc"), 0);
  EXPECT_STREQ(out, "input.rsc");
  EXPECT_EQ(fileUtil_replaceExtension(out, sizeof out, nullptr, "dir.d/input", ".rsc"), 0);
  EXPECT_STREQ(out, "dir.d/input.rsc");
  EXPECT_EQ(fileUtil_replaceExtension(out, 8, "longname", nullptr, ".rsc"), TOOL_EMPTY);
  EXPECT_STREQ(out, "");
}

TEST(FileUtilTempFile, NamedZelAndGoneWhenClosed) {
  FILE* f = fileUtil_createTempFile();
  ASSERT_NE(f, nullptr);
  char link[512];
  std::string fdPath = "/proc/self/fd/" + std::to_string(fileno(f));
  ssize_t n = readlink(fdPath.c_str(), link, sizeof link - 1);
  ASSERT_GT(n, 0);
  std::string target(link, static_cast<size_t>(n));
  EXPECT_NE(target.find("/zel"), std::string::npos) << target;
  EXPECT_NE(target.find("(deleted)"), std::string::npos) << target;  // no name left behind
  ASSERT_GE(std::fputs("spill", f), 0);
  std::rewind(f);
  char back[6] = {};
  EXPECT_EQ(std::fread(back, 1, 5, f), 5u);
  EXPECT_STREQ(back, "spill");
  std::fclose(f);
}

TEST_F(FileUtilTest, NumberedStreamsFillTheTable) {
  std::vector<int> numbers;
  for (int i = 0; i < FILEUTIL_NUMBERED_MAX; ++i) {
    int number = -1;
    ASSERT_EQ(fileUtil_createNumbered((dir / ("n" + std::to_string(i))).c_str(), &number), 0);
    numbers.push_back(number);
  }
  int extra = -1;
  EXPECT_EQ(fileUtil_createNumbered((dir / "extra").c_str(), &extra), -1);
  EXPECT_EQ(fileUtil_openNumbered((dir / "n0").c_str(), 0, &extra), -1);
  int32_t count = 5;
  EXPECT_EQ(fileUtil_writeNumbered(numbers[3], "hello", &count), 0);
  EXPECT_EQ(count, 5);
  fileUtil_closeNumbered(numbers[3]);
  EXPECT_EQ(fileUtil_numberedStream(numbers[3]), nullptr);
  count = 2;
  EXPECT_EQ(fileUtil_writeNumbered(numbers[3], "hi", &count), -1);  // a free entry
  EXPECT_EQ(count, 0);
  EXPECT_EQ(slurp(dir / "n3"), "hello");
  // The freed entry is the first free one again.
  int again = -1;
  EXPECT_EQ(fileUtil_openNumbered((dir / "n3").c_str(), 1, &again), 0);
  EXPECT_EQ(again, numbers[3]);
  EXPECT_NE(fileUtil_numberedStream(again), nullptr);
  for (int n : numbers) fileUtil_closeNumbered(n);
  fileUtil_closeNumbered(again);  // already free: ignored
  fileUtil_closeNumbered(99);
  EXPECT_EQ(fileUtil_openNumbered((dir / "absent").c_str(), 0, &again), 5);
  EXPECT_EQ(fileUtil_numberedStream(-1), nullptr);
}

}  // namespace
