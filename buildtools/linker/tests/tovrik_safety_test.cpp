// Inputs are never destroyed: an application file or map that is one of the
// inputs is refused before anything is deleted; outputs replace files of
// their names only when whole (a symbolic link stays and its file is
// replaced); a signal ends the link with its message.
#include <gtest/gtest.h>

#include "tovrik_run.h"

namespace {

TEST(TovrikSafety, OutputThatIsAnInputIsRefused) {
  TovrikFolder f("safe_outputs");
  const Bytes object = fixObjectWith({fixPublic("main")});
  f.write("x.zo", object);
  f.write("app.za", object);
  struct Case {
    std::vector<std::string> words;
    std::string line;
  };
  const Case cases[] = {
      {{"-ax.zo", "x.zo"}, "### x.zo: Application file is also an input file\n"},
      {{"app.za"}, "### app.za: Application file is also an input file\n"},
      {{"-m", "-ax.zm", "x.zo"}, ""},
      {{"-m", "-aother", "other.zm"}, "### other.zm: Map file is also an input file\n"},
      {{"-eapp.za", "-aapp", "x.zo"}, "### app.za: Application file is also an input file\n"},
  };
  f.write("other.zm", object);
  for (const Case& c : cases) {
    TovrikResult r = f.run(c.words);
    if (c.line.empty()) continue;
    EXPECT_EQ(r.exitCode, 1) << c.words.back();
    EXPECT_EQ(r.err, c.line + "Fatal error: aborting\n") << c.words.back();
  }
  EXPECT_EQ(f.read("x.zo"), object);
  EXPECT_EQ(f.read("app.za"), object);
  EXPECT_EQ(f.read("other.zm"), object);
  // The same file under another name (a hard link) is caught too.
  std::filesystem::create_hard_link(f.path("x.zo"), f.path("alias.za"));
  TovrikResult r = f.run({"-aalias", "x.zo"});
  EXPECT_EQ(r.err, "### x.zo: Application file is also an input file\nFatal error: aborting\n");
  EXPECT_EQ(f.read("x.zo"), object);
}

// The work files a link leaves in the folder (none when it ends).
std::vector<std::string> workFiles(const TovrikFolder& f) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(f.path("")))
    if (e.path().filename().string().rfind("tovrik", 0) == 0) names.push_back(e.path().filename().string());
  return names;
}

TEST(TovrikSafety, OutputsReplaceTheirNamesWhole) {
  TovrikFolder f("safe_replace");
  f.write("a.zo", fixObjectWith({fixPublic("main")}));
  const Bytes old = {'o', 'l', 'd'};
  f.write("a.za", old);
  f.write("a.zm", old);
  TovrikResult r = f.run({"-m", "a.zo"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(f.read("a.za"), old);
  EXPECT_EQ(f.readText("a.zm").rfind("Map File for a.za\n", 0), 0u) << f.readText("a.zm");
  EXPECT_EQ(workFiles(f), std::vector<std::string>{});

  f.write("real.za", old);
  std::filesystem::create_symlink("real.za", f.path("link.za"));
  r = f.run({"-alink", "a.zo"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(std::filesystem::is_symlink(f.path("link.za")));
  EXPECT_NE(f.read("real.za"), old);
  EXPECT_EQ(f.read("real.za").size(), f.read("a.za").size());
  EXPECT_EQ(workFiles(f), std::vector<std::string>{});
}

TEST(TovrikSafety, SignalEndsTheLinkWithItsMessage) {
  TovrikFolder f("safe_signal");
  f.write("a.zo", fixObjectWith({fixPublic("main")}));
  // The link waits on a pipe that is never written; SIGTERM ends it.
  TovrikResult r = f.shell("mkfifo wait.zo && { " + shellQuote(std::string(CADKIT_BINARY_DIR) + "/bin/tovrik") +
                           " a.zo wait.zo & pid=$!; sleep 0.3; kill -TERM $pid; wait $pid; }");
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.err, "### wait.zo: Received signal 15. \nFatal error: aborting\n");
}

}  // namespace
