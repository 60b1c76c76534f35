// Deep folders: compiling (with alias tables and includes) and
// checking the result work from a folder more than 300 characters deep; a
// name the platform cannot open for its length is refused as too long,
// never with a wrong diagnosis.
#include <climits>
#include <filesystem>

#include <gtest/gtest.h>

#include "compiler_fixture.h"

using namespace quarctest;

namespace {

// A folder inside dir whose absolute name is over 300 characters long.
std::string deepFolder(const ScratchDir& dir) {
  std::string path = dir.path();
  while (path.size() <= 300) path += "/" + std::string(40, 'd');
  std::filesystem::create_directories(path);
  return path;
}

TEST(QuarcDeepFolder, CompileAndCheckFromAFolderThreeHundredCharactersDeep) {
  ScratchDir dir;
  const std::string deep = deepFolder(dir);
  for (const char* name : {"settings.r", "commands.r", "toolmsgs.r", "toolmsgs.h"})
    std::filesystem::copy_file(std::string(CADKIT_SOURCE_DIR) + "/examples/" + name, deep + "/" + name);
  for (const char* source : {"settings.r", "commands.r", "toolmsgs.r"}) {
    RunResult r = runQuarc({source}, deep);
    EXPECT_EQ(r.exitCode, 0) << source << ": " << r.out << r.err;
  }
#ifdef FENNIC_PATH
  for (const char* output : {"settings.rsc", "commands.rsc", "toolmsgs.rsc"}) {
    RunResult check = runProgram(FENNIC_PATH, {"-x", output}, deep);
    EXPECT_EQ(check.exitCode, 0) << output << ": " << check.out << check.err;
    EXPECT_NE(check.out.find("Passed"), std::string::npos) << check.out;
  }
#endif
}

TEST(QuarcDeepFolder, NamesTooLongForThePlatformAreSaidToBe) {
  ScratchDir dir;
  dir.write("a.r", "typedef long L;\nresourceclass L 'TEST';\nL 1 = 5;\n");
  const std::string tooLong(PATH_MAX + 4, 'n');
  const std::string longComponent = "sub/" + std::string(NAME_MAX + 1, 'c') + ".h";
  RunResult include = runQuarc({"-i" + tooLong, "a.r"}, dir.path());
  EXPECT_EQ(include.exitCode, 0) << include.out << include.err;  // an -i folder not there is no error
  std::filesystem::create_directories(dir.file("sub"));
  dir.write("inc.r", "#include \"" + longComponent + "\"\n");
  RunResult included = runQuarc({"inc.r"}, dir.path());
  EXPECT_EQ(included.exitCode, 1);
  EXPECT_NE(included.out.find("File name too long"), std::string::npos) << included.out;
#ifdef FENNIC_PATH
  for (const std::string& name : {tooLong + ".rsc", longComponent}) {
    RunResult check = runProgram(FENNIC_PATH, {"-x", name}, dir.path());
    EXPECT_EQ(check.exitCode, 1);
    EXPECT_EQ(check.err, "File name too long: " + name + "\n");
  }
#endif
}

}  // namespace
