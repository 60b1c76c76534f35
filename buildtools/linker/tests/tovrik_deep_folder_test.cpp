// Deep folders: a link with a load map from a folder more than 300
// characters deep; names the platform cannot open for their length are
// refused as too long and named.
#include <gtest/gtest.h>

#include <climits>

#include "tovrik_run.h"

namespace {

TEST(TovrikDeepFolder, LinksFromAFolderThreeHundredCharactersDeep) {
  TovrikFolder f("deep_folder");
  std::string deep = "deep";
  while ((f.path("") / deep).string().size() <= 300) deep += "/" + std::string(40, 'd');
  f.write(deep + "/main.zo", fixObjectWith({fixPublic("main"), fixExternal("helper", OBJKIND_FUNCTION, {4})}));
  f.write(deep + "/help.zo", fixObjectWith({fixPublic("helper")}));
  const std::string tovrik = shellQuote(std::string(CADKIT_BINARY_DIR) + "/bin/tovrik");
  TovrikResult r = f.shell("cd " + deep + " && " + tovrik + " -m -aapp main.zo help.zo");
  EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_TRUE(f.exists(deep + "/app.za"));
  EXPECT_NE(f.readText(deep + "/app.zm").find("Map File for app.za"), std::string::npos);
}

TEST(TovrikDeepFolder, NamesTooLongAreRefusedAndNamed) {
  TovrikFolder f("long_names");
  f.write("main.zo", fixObjectWith({fixPublic("main")}));
  const std::string tooLong(PATH_MAX + 4, 'n');
  struct Case {
    std::vector<std::string> words;
    std::string shown;  // the name the message line starts with
  };
  const Case cases[] = {
      {{"main.zo", tooLong + ".zo"}, tooLong.substr(0, 256)},
      {{"-a" + tooLong, "main.zo"}, tooLong.substr(0, 256)},
      {{"-m", "-a" + std::string(NAME_MAX - 1, 'a'), "main.zo"}, (std::string(NAME_MAX - 1, 'a') + ".za").substr(0, 256)},
  };
  for (const Case& c : cases) {
    TovrikResult r = f.run(c.words);
    EXPECT_EQ(r.exitCode, 1) << c.words.back();
    EXPECT_EQ(r.err.rfind("### " + c.shown, 0), 0u) << r.err;
    EXPECT_NE(r.err.find(": File name too long.\nFatal error: aborting\n"), std::string::npos) << r.err;
  }
}

}  // namespace
