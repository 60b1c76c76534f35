// The command line of tovrik: usage, each option's checks and messages,
// response files, the names of the inputs, the application file and the
// map, TOVRIK_STDLIB and the verbose lines.
#include <gtest/gtest.h>

#include "tovrik_run.h"

namespace {

const std::string kUsage =
    "\nUsage:  tovrik [-flags] files\n\n"
    "-afile       Set name of application file\n"
    "-cs[options] Control usage of common stack\n"
    "             Examples: -cs -cson -csoff\n"
    "-efileName   Specify exported symbols\n"
    "-g[options]  Provide information for debugger\n"
    "             Examples: -g -gn -go -gd\n"
    "-m[options]  Request load map and specify options\n"
    "             Examples: -ml -m -mn -mnl\n"
    "-r-          Turn off automatic resource conversion\n"
    "-snumber     Specifies run-time stack size\n"
    "-ttaskID     Specifies runtime task ID\n"
    "-v           Verbose: show progress of linker\n\n"
    "@file-name specifies that the named file \n"
    "contains command line arguments.\n\n";

Bytes mainObject() { return fixObjectWith({fixPublic("main")}); }

TEST(TovrikOptions, NoArgumentsPrintsBannerAndUsage) {
  TovrikFolder f("opt_none");
  TovrikResult r = f.run({});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.out, kBanner);
  EXPECT_EQ(r.err, "An input file name must be specified.\n" + kUsage);
}

TEST(TovrikOptions, UsageErrorsTable) {
  struct Case {
    std::vector<std::string> words;
    std::string message;
  };
  const Case cases[] = {
      {{"-a", "a.zo"}, "Expected name of application after -a.\n"},
      {{"-cx", "a.zo"}, "Expected \"cs\", \"cson\", or \"csoff\".\n"},
      {{"-csof", "a.zo"}, "Expected \"cs\", \"cson\", or \"csoff\".\n"},
      {{"-e", "a.zo"}, "Expected name of file after -e.\n"},
      {{"-efirst.zx", "-esecond.zx", "a.zo"}, "'first.zx' previously named as the export specification.\n"},
      {{"-gx", "a.zo"}, ""},
      {{"-mlx", "a.zo"}, "Invalid option for map: x\n"},
      {{"-t", "a.zo"}, "A task ID must follow -t.\n"},
      {{"-tabcdefghijklmnop", "a.zo"}, "The task ID must be smaller than 16 characters.\n"},
      {{"-q", "a.zo"}, "Unknown switch q\n"},
      {{"+a.zo"}, "+a.zo not recognized.\n"},
      {{"_a.zo"}, "_a.zo not recognized.\n"},
      {{"-v"}, "An input file name must be specified.\n"},
  };
  TovrikFolder f("opt_usage");
  f.write("a.zo", mainObject());
  for (const Case& c : cases) {
    TovrikResult r = f.run(c.words);
    EXPECT_EQ(r.exitCode, 1) << c.words[0];
    EXPECT_EQ(r.err, c.message + kUsage) << c.words[0];
    EXPECT_FALSE(f.exists("a.za")) << c.words[0];
  }
}

// The map records the stack size the options leave.
std::string stackLine(const TovrikFolder& f) {
  std::string map = f.readText("a.zm");
  size_t p = map.find("Stack size is ");
  return p == std::string::npos ? "" : map.substr(p, map.find('\n', p) - p);
}

TEST(TovrikOptions, StackSizeMinimumAndOverflow) {
  TovrikFolder f("opt_stack");
  f.write("a.zo", mainObject());
  TovrikResult r = f.run({"-m", "-s999", "a.zo"});
  EXPECT_EQ(r.err.find("Warning: Stack must be at least 1000 bytes.\nStack size parameter was ignored.\n"), 0u)
      << r.err;
  EXPECT_EQ(stackLine(f), "Stack size is 1000 bytes");

  r = f.run({"-m", "-s1000", "a.zo"});
  EXPECT_EQ(r.err.find("Warning"), std::string::npos) << r.err;
  EXPECT_EQ(stackLine(f), "Stack size is 1000 bytes");

  r = f.run({"-m", "-s4096", "a.zo"});
  EXPECT_EQ(stackLine(f), "Stack size is 4096 bytes");

  for (const char* word : {"-s99999999999", "-s2147483648"}) {
    r = f.run({"-m", word, "a.zo"});
    EXPECT_NE(r.err.find("Stack size parameter was ignored.\n"), std::string::npos) << word;
    EXPECT_EQ(stackLine(f), "Stack size is 1000 bytes") << word;
  }
  r = f.run({"-m", "-sabc", "a.zo"});
  EXPECT_NE(r.err.find("Warning: Stack must be at least 1000 bytes.\n"), std::string::npos) << r.err;
}

TEST(TovrikOptions, CommonStackOptions) {
  TovrikFolder f("opt_cs");
  f.write("a.zo", mainObject());
  for (const auto& [word, used] : std::vector<std::pair<std::string, bool>>{
           {"-cs", true}, {"-cson", true}, {"-csoff", false}}) {
    TovrikResult r = f.run({"-m", word, "a.zo"});
    EXPECT_EQ(r.err.find("Expected"), std::string::npos) << word;
    EXPECT_NE(f.readText("a.zm").find(used ? "Common stack is used\n" : "Common stack is not used\n"),
              std::string::npos)
        << word;
  }
}

TEST(TovrikOptions, AcceptedOptionsDoNotPrintUsage) {
  TovrikFolder f("opt_accepted");
  f.write("a.zo", mainObject());
  for (const char* word : {"-g", "-gd", "-gD", "-gn", "-gN", "-go", "-r", "-r-", "-t123456789012345", "-m", "-mn",
                           "-ml", "-mnl", "-mln"}) {
    TovrikResult r = f.run({word, "a.zo"});
    EXPECT_EQ(r.err.find("Usage"), std::string::npos) << word << r.err;
  }
}

TEST(TovrikOptions, InputAndOutputNames) {
  TovrikFolder f("opt_names");
  f.write("a.zo", mainObject());
  f.write("b.zo", fixObjectWith({}));
  f.write("c.obj", fixObjectWith({}));
  // b without extension is read as b.zo; the map follows the application.
  TovrikResult r = f.run({"-v", "-m", "a.zo", "b"});
  EXPECT_NE(r.out.find("Processing a.zo\n"), std::string::npos);
  EXPECT_NE(r.out.find("Processing b.zo\n"), std::string::npos);
  EXPECT_TRUE(f.exists("a.zm"));
  EXPECT_NE(f.readText("a.zm").find("Map File for a.za\n"), std::string::npos);

  r = f.run({"-m", "-aprog", "a.zo"});
  EXPECT_NE(f.readText("prog.zm").find("Map File for prog.za\n"), std::string::npos);
  r = f.run({"-m", "-aprog.out", "a.zo"});
  EXPECT_NE(f.readText("prog.zm").find("Map File for prog.out\n"), std::string::npos);
  r = f.run({"-m", "c.obj", "a.zo"});
  EXPECT_NE(f.readText("c.zm").find("Map File for c.za\n"), std::string::npos);
  // A name may start with '/'.
  r = f.run({"-m", f.path("a.zo").string()});
  EXPECT_EQ(r.err.find("not recognized"), std::string::npos);
  EXPECT_TRUE(f.exists("a.zm"));
}

TEST(TovrikOptions, VerboseLinesAndResponseFile) {
  TovrikFolder f("opt_verbose");
  f.write("a.zo", mainObject());
  f.writeText("words.txt", "-v\na.zo\n");
  TovrikResult r = f.run({"@words.txt"});
  EXPECT_EQ(r.out.find(kBanner + "05.07.01.14 \nStarting first pass.\nProcessing a.zo\nobject file format 4.5\n"), 0u)
      << r.out;
}

TEST(TovrikOptions, StandardLibrariesAreAppended) {
  TovrikFolder f("opt_stdlib");
  f.write("a.zo", fixObjectWith({fixPublic("main"), fixExternal("lib_fn", OBJKIND_FUNCTION, {0})}));
  f.write("std.zo", fixObjectWith({fixPublic("lib_fn")}));
  f.write("more.zo", fixObjectWith({}));
  TovrikResult r = f.run({"-v", "-m", "a.zo"}, "TOVRIK_STDLIB='std  more'");
  EXPECT_NE(r.out.find("adding std.zo to the list of input files\nadding more.zo to the list of input files\n"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("Processing std.zo\nobject file format 4.5\nProcessing more.zo\n"), std::string::npos);
  EXPECT_EQ(f.readText("a.zm").find("UNRESOLVED"), std::string::npos);
  // Without -v the lines are not printed.
  r = f.run({"a.zo"}, "TOVRIK_STDLIB=std");
  EXPECT_EQ(r.out.find("adding"), std::string::npos);
}

}  // namespace
