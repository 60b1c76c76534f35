// Tests of the search of a file along the current directory and variable
// lists: order, prefixed names, entries with and without a final separator,
// default specifications, and the opening and creating flags.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "toollib/errors.h"
#include "toollib/fileutil.h"

namespace fs = std::filesystem;

namespace {

std::map<std::string, std::string>& variables() {
  static std::map<std::string, std::string> v;
  return v;
}
int testVariable(const char* name) { return variables().count(name) ? 1 : 0; }
char* lookUpVariable(const char* name) {
  auto it = variables().find(name);
  return it == variables().end() ? nullptr : strdup(it->second.c_str());
}
void releaseVariable(char* value) { std::free(value); }

class FileSearchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = fs::temp_directory_path() / ("filesearch_test_" + std::to_string(getpid()));
    fs::remove_all(root);
    for (const char* d : {"cwd", "a", "b", "rsc", "cwd/sub"}) fs::create_directories(root / d);
    saved = fs::current_path();
    fs::current_path(root / "cwd");
    variables().clear();
    fileUtil_setVariableHooks(testVariable, lookUpVariable, releaseVariable);
  }
  void TearDown() override {
    fileUtil_setVariableHooks(nullptr, nullptr, nullptr);
    fs::current_path(saved);
    fs::remove_all(root);
  }
  void touch(const fs::path& p) { std::ofstream(p) << "x"; }
  std::string dirOf(const char* d) { return (root / d).string() + "/"; }
  int find(const char* name, const char* list, const char* defaultSpec = nullptr, int flags = 0,
           int* number = nullptr) {
    return fileUtil_findOnPath(number, result, sizeof result, name, list, defaultSpec, flags);
  }
  fs::path root, saved;
  char result[FILESPEC_BUILD_SIZE];
};

TEST_F(FileSearchTest, PrefixedNameFoundInSecondDirectoryOfTheVariable) {
  variables()["VAR"] = dirOf("a") + ";" + dirOf("b");
  touch(root / "b" / "file.rsc");
  EXPECT_EQ(find("var:file.rsc", nullptr), 0);  // the prefix is upper-cased
  EXPECT_EQ(std::string(result), (root / "b" / "file.rsc").string());
}

TEST_F(FileSearchTest, CurrentDirectoryIsPreferredToThePathList) {
  variables()["KV_RSRCPATH"] = dirOf("a");
  touch(root / "a" / "file.rsc");
  EXPECT_EQ(find("file.rsc", "KV_RSRCPATH"), 0);
  EXPECT_EQ(std::string(result), (root / "a" / "file.rsc").string());
  touch(root / "cwd" / "file.rsc");
  EXPECT_EQ(find("file.rsc", "KV_RSRCPATH"), 0);
  EXPECT_EQ(std::string(result), (root / "cwd" / "file.rsc").string());
}

TEST_F(FileSearchTest, PrefixedSearchTriesTheVariableBeforeTheCurrentDirectory) {
  variables()["VAR"] = dirOf("a");
  touch(root / "a" / "file.rsc");
  touch(root / "cwd" / "file.rsc");
  EXPECT_EQ(find("VAR:file.rsc", nullptr), 0);
  EXPECT_EQ(std::string(result), (root / "a" / "file.rsc").string());
}

TEST_F(FileSearchTest, EntryWithoutFinalSeparatorNamesItsParent) {
  touch(root / "rsc" / "file.rsc");
  variables()["P"] = dirOf("rsc");
  EXPECT_EQ(find("file.rsc", "P"), 0);
  EXPECT_EQ(std::string(result), (root / "rsc" / "file.rsc").string());
  variables()["P"] = (root / "rsc").string();  // no final '/': looks in root
  EXPECT_EQ(find("file.rsc", "P"), -1);
  EXPECT_EQ(std::string(result), (root / "file.rsc").string());  // the last candidate built
}

TEST_F(FileSearchTest, UnsetVariableEntryIsItselfADirectoryList) {
  touch(root / "b" / "f.r");
  std::string list = dirOf("a") + ";" + dirOf("b");
  EXPECT_EQ(find("f.r", list.c_str()), 0);
  EXPECT_EQ(std::string(result), (root / "b" / "f.r").string());
}

TEST_F(FileSearchTest, RelativeDirectoriesAndDefaultSpecification) {
  touch(root / "cwd" / "sub" / "g.rsc");
  EXPECT_EQ(find("sub/g.rsc", nullptr), 0);
  EXPECT_EQ(std::string(result), (root / "cwd" / "sub" / "g.rsc").string());
  EXPECT_EQ(find("g", "sub/", "*.rsc"), 0);  // the extension comes from the default
  EXPECT_EQ(std::string(result), (root / "cwd" / "sub" / "g.rsc").string());
  EXPECT_EQ(find("sub\\g.rsc", nullptr), 0);  // '\' is a separator as well
  EXPECT_EQ(std::string(result), (root / "cwd" / "sub" / "g.rsc").string());
}

TEST_F(FileSearchTest, NothingToSearchAndLongNames) {
  EXPECT_EQ(find("", nullptr), TOOL_EMPTY);
  EXPECT_EQ(find(nullptr, nullptr), TOOL_EMPTY);
  std::string longName(FILESPEC_SPLIT_SIZE, 'n');
  EXPECT_EQ(find(longName.c_str(), nullptr), TOOL_EMPTY);
  char tiny[4];
  EXPECT_EQ(fileUtil_findOnPath(nullptr, tiny, sizeof tiny, "file.rsc", nullptr, nullptr, 0), TOOL_EMPTY);
}

TEST_F(FileSearchTest, OpenFlagsUseTheNumberedTable) {
  touch(root / "a" / "open.me");
  int number = -1;
  EXPECT_EQ(find("open.me", dirOf("a").c_str(), nullptr, FILEFIND_OPEN, &number), 0);
  ASSERT_NE(fileUtil_numberedStream(number), nullptr);
  fileUtil_closeNumbered(number);
  // Without a result number the stream is closed again.
  EXPECT_EQ(find("open.me", dirOf("a").c_str(), nullptr, FILEFIND_OPEN), 0);
  EXPECT_EQ(find("absent.me", dirOf("a").c_str(), nullptr, FILEFIND_OPEN), -1);
  // A file that cannot be opened for writing: read-only fallback gives 42.
  fs::permissions(root / "a" / "open.me", fs::perms::owner_read);
  if (access((root / "a" / "open.me").c_str(), W_OK) != 0) {
    EXPECT_EQ(find("open.me", dirOf("a").c_str(), nullptr, FILEFIND_OPEN), 5);
    EXPECT_EQ(find("open.me", dirOf("a").c_str(), nullptr, FILEFIND_OPEN_OR_READ, &number), FILEFIND_READ_ONLY);
    fileUtil_closeNumbered(number);
  }
}

TEST_F(FileSearchTest, CreateFlagMakesTheFileInTheFirstEntry) {
  int number = -1;
  EXPECT_EQ(find("made.new", dirOf("a").c_str(), nullptr, FILEFIND_CREATE, &number), 0);
  EXPECT_EQ(std::string(result), (root / "a" / "made.new").string());
  fileUtil_closeNumbered(number);
  EXPECT_TRUE(fs::exists(root / "a" / "made.new"));
  // Without a result number a file the attempt made is deleted again.
  EXPECT_EQ(find("probe.new", dirOf("b").c_str(), nullptr, FILEFIND_CREATE), 0);
  EXPECT_FALSE(fs::exists(root / "b" / "probe.new"));
  EXPECT_EQ(find("probe.new", dirOf("b").c_str(), nullptr, FILEFIND_CREATE | FILEFIND_NO_CREATE), -1);
}

TEST_F(FileSearchTest, EnvironmentIsUsedWithoutHooks) {
  fileUtil_setVariableHooks(nullptr, nullptr, nullptr);
  touch(root / "b" / "env.rsc");
  std::string value = dirOf("b");
  setenv("FOUNDB_TEST_PATH", value.c_str(), 1);
  EXPECT_EQ(find("env.rsc", "FOUNDB_TEST_PATH"), 0);
  EXPECT_EQ(find("foundb_test_path:env.rsc", nullptr), 0);
  unsetenv("FOUNDB_TEST_PATH");
}

}  // namespace
