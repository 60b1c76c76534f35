// Deep folders: adding, listing and extracting from a folder more than 300
// characters deep; names the platform cannot open for their length are
// refused as too long and named.
#include <gtest/gtest.h>

#include <climits>

#include "sarnel_run.h"
#include "sarnel_samples.h"

namespace {

TEST(SarnelDeepFolder, WorksFromAFolderThreeHundredCharactersDeep) {
  SarnelFolder folder("deep_folder");
  std::string deep = "deep";
  while (folder.path(deep).string().size() <= 300) deep += "/" + std::string(40, 'd');
  const Bytes object = sampleObject({"alpha"}, 3);
  folder.write(deep + "/a.zo", object);
  EXPECT_EQ(folder.run({"ac", deep + "/lib.zl", deep + "/a.zo"}).exitCode, 0);
  SarnelResult t = folder.run({"t", deep + "/lib.zl"});
  EXPECT_EQ(t.exitCode, 0) << t.err;
  EXPECT_NE(t.out.find("a.zo"), std::string::npos) << t.out;
}

TEST(SarnelDeepFolder, NamesTooLongAreRefusedAndNamed) {
  SarnelFolder folder("long_names");
  folder.write("a.zo", sampleObject({"alpha"}, 3));
  const std::string tooLong(PATH_MAX + 4, 'n');
  const std::string longComponent(NAME_MAX + 1, 'c');
  struct Case {
    std::vector<std::string> words;
    std::string name;
  };
  const Case cases[] = {
      {{"a", tooLong + ".zl", "a.zo"}, tooLong + ".zl"},
      {{"t", longComponent}, longComponent},
      {{"ac", "lib.zl", "a.zo", longComponent + ".zo"}, longComponent + ".zo"},
  };
  for (const Case& c : cases) {
    SarnelResult r = folder.run(c.words);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "File name too long: " + c.name + "\n");
  }
  EXPECT_FALSE(folder.exists("lib.zl"));
}

}  // namespace
