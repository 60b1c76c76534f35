// Inputs are never destroyed: an application file or map that is one of the
// inputs is refused before anything is deleted; a signal ends the link with
// its message.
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
