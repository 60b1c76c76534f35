// Tests of splitting and building file specifications, joining texts and
// shortening paths; long specifications are refused without overrun.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "toollib/errors.h"
#include "toollib/fileutil.h"

namespace {

// "-" marks a buffer that the split leaves untouched.
struct SplitCase {
  const char* spec;
  const char* device;
  const char* directory;
  const char* name;
  const char* extension;
};

const SplitCase SPLIT_CASES[] = {
    {"c:\\dir\\sub\\file.ext;3", "c", "\\dir\\sub\\", "file", "ext"},
    {"dir.d\\file", "-", "dir.d\\", "file", "-"},
    {"dir.d/file", "-", "dir.d/", "file", "-"},
    {"/usr/lib/x.rsc", "-", "/usr/lib/", "x", "rsc"},
    {"mixed\\dir/name.e", "-", "mixed\\dir/", "name", "e"},
    {"file.rsc", "-", "-", "file", "rsc"},
    {"file", "-", "-", "file", "-"},
    {"d:\\rsc\\", "d", "\\rsc\\", "-", "-"},
    {"d:\\rsc", "d", "\\", "rsc", "-"},
    {"tmp/", "-", "tmp/", "-", "-"},
    {"VAR:file.rsc", "VAR", "-", "file", "rsc"},
    {"a.b.c", "-", "-", "a.b", "c"},
    {"name.", "-", "-", "name", ""},
    {"disk:[dir]name.x", "disk", "-", "name", "x"},  // a '[' directory is not stored
    {";only a version", "-", "-", "-", "-"},
};

TEST(FileSpecParse, Cases) {
  for (const SplitCase& c : SPLIT_CASES) {
    char parts[4][FILESPEC_SPLIT_SIZE];
    for (auto& p : parts) std::strcpy(p, "-");
    EXPECT_EQ(fileUtil_parseSpec(c.spec, parts[0], parts[1], parts[2], parts[3]), 0) << c.spec;
    EXPECT_STREQ(parts[0], c.device) << c.spec;
    EXPECT_STREQ(parts[1], c.directory) << c.spec;
    EXPECT_STREQ(parts[2], c.name) << c.spec;
    EXPECT_STREQ(parts[3], c.extension) << c.spec;
  }
}

TEST(FileSpecParse, NullBuffersAndEmptyOrLongSpecs) {
  char name[FILESPEC_SPLIT_SIZE] = "-";
  EXPECT_EQ(fileUtil_parseSpec("c:\\d\\n.e", nullptr, nullptr, name, nullptr), 0);
  EXPECT_STREQ(name, "n");
  std::strcpy(name, "-");
  EXPECT_EQ(fileUtil_parseSpec("", nullptr, nullptr, name, nullptr), TOOL_EMPTY);
  EXPECT_EQ(fileUtil_parseSpec(nullptr, nullptr, nullptr, name, nullptr), TOOL_EMPTY);
  std::string longest(FILESPEC_SPLIT_SIZE - 1, 'a');
  EXPECT_EQ(fileUtil_parseSpec(longest.c_str(), nullptr, nullptr, name, nullptr), 0);
  EXPECT_EQ(std::string(name), longest);
  std::strcpy(name, "-");
  std::string tooLong(FILESPEC_SPLIT_SIZE, 'a');
  EXPECT_EQ(fileUtil_parseSpec(tooLong.c_str(), nullptr, nullptr, name, nullptr), TOOL_EMPTY);
  EXPECT_STREQ(name, "-");
  FileSpecParts parts;
  EXPECT_EQ(fileUtil_parseSpecParts("x:/a/b.c", &parts), 0);
  EXPECT_STREQ(parts.device, "x");
  EXPECT_STREQ(parts.directory, "/a/");
  EXPECT_STREQ(parts.name, "b");
  EXPECT_STREQ(parts.extension, "c");
}

struct BuildCase {
  const char* device;
  const char* directory;
  const char* name;
  const char* extension;
  const char* result;
};

TEST(FileSpecBuild, Cases) {
  const BuildCase cases[] = {
      {"c", "\\dir\\sub\\", "file", "ext", "c:\\dir\\sub\\file.ext"},
      {nullptr, "/usr/lib", "x", "rsc", "/usr/lib/x.rsc"},  // '/' written here
      {nullptr, "/usr/lib/", "x", nullptr, "/usr/lib/x"},
      {nullptr, "\\", "x", "r", "\\x.r"},
      {nullptr, "/", "x", "r", "/x.r"},
      {"d", "\\dir\\", nullptr, "r", "d:\\dir"},
      {nullptr, nullptr, "name", "", "name"},
      {nullptr, nullptr, nullptr, "ext", ""},
      {"", "", "n", "e", "n.e"},
  };
  for (const BuildCase& c : cases) {
    char out[FILESPEC_BUILD_SIZE];
    EXPECT_EQ(fileUtil_buildSpec(out, c.device, c.directory, c.name, c.extension), 0);
    EXPECT_STREQ(out, c.result);
  }
}

TEST(FileSpecBuild, RoundTripsThroughTheSplit) {
  for (const SplitCase& c : SPLIT_CASES) {
    FileSpecParts parts;
    if (fileUtil_parseSpecParts(c.spec, &parts) != 0) continue;
    if (std::strchr(c.spec, '[') || !parts.name[0]) continue;
    char built[FILESPEC_BUILD_SIZE];
    ASSERT_EQ(fileUtil_buildSpec(built, parts.device, parts.directory, parts.name, parts.extension), 0);
    FileSpecParts again;
    ASSERT_EQ(fileUtil_parseSpecParts(built, &again), 0) << built;
    EXPECT_STREQ(again.device, parts.device) << built;
    EXPECT_STREQ(again.directory, parts.directory) << built;
    EXPECT_STREQ(again.name, parts.name) << built;
    EXPECT_STREQ(again.extension, parts.extension) << built;
  }
}

TEST(FileSpecBuild, RefusesWhatDoesNotFit) {
  std::string part((FILESPEC_BUILD_SIZE - 2) / 2, 'd');
  char out[FILESPEC_BUILD_SIZE + 8];
  std::memset(out, '#', sizeof out);
  // The longest that fits: FILESPEC_BUILD_SIZE - 1 characters.
  EXPECT_EQ(fileUtil_buildSpec(out, nullptr, part.c_str(), part.c_str(), nullptr), 0);
  EXPECT_EQ(std::strlen(out), FILESPEC_BUILD_SIZE - 1);
  EXPECT_EQ(fileUtil_buildSpec(out, "c", part.c_str(), part.c_str(), nullptr), TOOL_EMPTY);
  EXPECT_STREQ(out, "");
  EXPECT_EQ(out[FILESPEC_BUILD_SIZE], '#');  // nothing written past the buffer
}

TEST(FileSpecSeparators, OneCharacterHelpers) {
  EXPECT_TRUE(fileUtil_isBackslash('\\'));
  EXPECT_TRUE(fileUtil_isBackslash('/'));
  EXPECT_FALSE(fileUtil_isBackslash(':'));
  EXPECT_TRUE(fileUtil_isListSeparator(';'));
  EXPECT_EQ(fileUtil_directorySeparator(), '/');
  fileUtil_setDirectorySeparator('\\');
  char out[FILESPEC_BUILD_SIZE];
  fileUtil_buildSpec(out, "c", "\\dir", "f", "x");
  EXPECT_STREQ(out, "c:\\dir\\f.x");
  fileUtil_setDirectorySeparator('/');
  fileUtil_setDirectorySeparator('x');  // not a separator: ignored
  EXPECT_EQ(fileUtil_directorySeparator(), '/');
}

TEST(FileUtilJoinTexts, SeparatorsAndEmptyTexts) {
  char out[32];
  EXPECT_EQ(fileUtil_joinTexts(out, sizeof out, nullptr, "a", "", "b", "c", nullptr), 0);
  EXPECT_STREQ(out, "a;b;c");
  EXPECT_EQ(fileUtil_joinTexts(out, sizeof out, ", ", "x", "y", nullptr), 0);
  EXPECT_STREQ(out, "x, y");
  EXPECT_EQ(fileUtil_joinTexts(out, sizeof out, nullptr, "solo", nullptr), 0);
  EXPECT_STREQ(out, "solo");
  EXPECT_EQ(fileUtil_joinTexts(out, 6, nullptr, "abc", "def", nullptr), TOOL_EMPTY);
  EXPECT_STREQ(out, "abc");  // what fitted
}

TEST(FileUtilShortenPath, DropsLeadingComponents) {
  struct Case {
    const char* path;
    size_t length;
    const char* result;
  } cases[] = {
      {"/Home/User/Projects/File.RSC", 40, "/home/user/projects/file.rsc"},
      {"/home/user/projects/file.rsc", 21, ".../projects/file.rsc"},
      {"/home/user/projects/file.rsc", 20, ".../file.rsc"},
      {"/home/user/projects/file.rsc", 12, ".../file.rsc"},
      {"C:\\Dir\\Sub\\File", 10, "...\\file"},
      {"/a/verylongfilename", 10, "...ilename"},  // only the end of the last component fits
      {"nocomponent", 5, "nocomponent"},
  };
  for (const Case& c : cases) {
    char buffer[64];
    std::strcpy(buffer, c.path);
    fileUtil_shortenPath(buffer, c.length);
    EXPECT_STREQ(buffer, c.result) << c.path << " " << c.length;
    EXPECT_TRUE(std::strlen(buffer) <= c.length || std::strcmp(c.result, "nocomponent") == 0);
  }
  char wild[4] = "abc";
  fileUtil_wildcardName(wild, sizeof wild);
  EXPECT_STREQ(wild, "*");
}

}  // namespace
