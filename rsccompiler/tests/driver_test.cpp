// The quarc program as users run it: banner and usage, options and their
// errors, output naming, message formats, the error limit, the exit code and
// the removal of the output after errors, signals.
#include <climits>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include <gtest/gtest.h>

#include "compiler_fixture.h"

using namespace quarctest;

namespace {

// The smallest complete source: one resource of one class.
const std::string kOneResource = "typedef long L;\nresourceclass L 'TEST';\nL 1 = 5;\n";

TEST(QuarcDriver, NoArgumentsPrintsBannerAndUsage) {
  ScratchDir dir;
  RunResult r = runQuarc({}, dir.path());
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.out, golden("noargs.stdout"));
  EXPECT_EQ(r.err, golden("noargs.stderr"));
}

TEST(QuarcDriver, VersionLineAndMissingInput) {
  ScratchDir dir;
  dir.write("a.r", "");
  RunResult v = runQuarc({"-v", "a.r"}, dir.path());
  EXPECT_EQ(v.out, "Tavromesquin Resource Compiler 05.07.01\n05.07.01.14 \n");
  // A source without resources fails and leaves no file.
  EXPECT_EQ(v.exitCode, 1);
  EXPECT_EQ(v.err, "There must be at least 1 resource defined. Aborted.\n");
  EXPECT_FALSE(dir.exists("a.rsc"));

  RunResult missing = runQuarc({"nofile"}, dir.path());
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_EQ(missing.err, "nofile.r: can't open\n");
  EXPECT_FALSE(dir.exists("nofile.rsc"));
}

// Option errors: the message (before the usage text) and the exit code.
TEST(QuarcDriver, OptionErrors) {
  struct Case {
    std::vector<std::string> words;
    std::string message;
  };
  const std::string usage = golden("usage.txt");
  const Case cases[] = {
      {{"a.r", "-o"}, "Expected name of output resource file after -o.\n"},
      {{"-x", "a.r"}, "Unknown switch x\n"},
      {{"-zq", "a.r"}, "Unknown switch z\n"},
      {{"-d", "a.r"}, ""},
      {{"%bad", "a.r"}, "%bad not recognized.\n"},
      {{"a.r", "b.r"}, "more than one input file not supported.\n1st file -> (a.r)\nextraneous file -> (b.r)\n"},
      {{"USER"}, "An input file name must be specified.\n"},
      {{"a.r", "-i"}, "Expected directory name after -i.\n"},
  };
  ScratchDir dir;
  dir.write("a.r", "");
  for (const Case& c : cases) {
    RunResult r = runQuarc(c.words, dir.path());
    EXPECT_EQ(r.exitCode, 1) << c.words[0];
    EXPECT_EQ(r.err, c.message + usage) << c.words[0];
    EXPECT_FALSE(dir.exists("a.rsc")) << c.words[0];
  }
}

TEST(QuarcDriver, DirectoryListsHoldThirtyNineEntries) {
  ScratchDir dir;
  dir.write("a.r", kOneResource);
  std::vector<std::string> words;
  for (int i = 0; i < 39; ++i) words.push_back("-id" + std::to_string(i));
  words.push_back("a.r");
  EXPECT_EQ(runQuarc(words, dir.path()).exitCode, 0);
  words.insert(words.begin(), "-iextra");
  RunResult r = runQuarc(words, dir.path());
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.err.rfind("Too many -i directories (at most 39).\n", 0), 0u) << r.err;
}

TEST(QuarcDriver, AcceptedWordsAndPlatforms) {
  ScratchDir dir;
  dir.write("a.r", kOneResource);
  RunResult r = runQuarc({"-s", "-w", "USER", "-c", "-r", "-zi", "-zs", "-fsp", "-f", "a.r"}, dir.path());
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.err, "");
  RunResult unknown = runQuarc({"-fnosuch", "a.r"}, dir.path());
  EXPECT_EQ(unknown.exitCode, 0);
  EXPECT_EQ(unknown.err, "Unknown platform nosuch\n");
}

TEST(QuarcDriver, DefineOption) {
  ScratchDir dir;
  dir.write("d.r", kOneResource + "#if X == 5 && defined(Y) && !Z\nL X Y = 6; // end\n#endif\n");
  RunResult r = runQuarc({"-p", "-dX=5", "-dY", "-dZ=", "d.r"}, dir.path());
  EXPECT_EQ(r.exitCode, 0) << r.out;
  EXPECT_NE(r.out.find("L 5  = 6; // end"), std::string::npos) << r.out;
  RunResult again = runQuarc({"-dresource=2", "d.r"}, dir.path());
  EXPECT_EQ(withoutBanner(again.out), "d.r(1) : warning: macro resource previously defined as 2.\n");
  EXPECT_EQ(runQuarc({"-dresource=(1)", "d.r"}, dir.path()).out.find("warning"), std::string::npos);
}

TEST(QuarcDriver, OutputNames) {
  ScratchDir dir;
  dir.write("in.r", kOneResource);
  dir.write("other.txt", kOneResource);
  EXPECT_EQ(runQuarc({"in"}, dir.path()).exitCode, 0);
  EXPECT_TRUE(dir.exists("in.rsc"));
  EXPECT_EQ(runQuarc({"-o", "sep.rsc", "in.r"}, dir.path()).exitCode, 0);
  EXPECT_TRUE(dir.exists("sep.rsc"));
  EXPECT_EQ(runQuarc({"-ojoined.rsc", "in.r"}, dir.path()).exitCode, 0);
  EXPECT_TRUE(dir.exists("joined.rsc"));
  EXPECT_EQ(runQuarc({"other.txt"}, dir.path()).exitCode, 0);
  EXPECT_TRUE(dir.exists("other.rsc"));
}

TEST(QuarcDriver, OutputThatIsTheInputIsRefused) {
  ScratchDir dir;
  dir.write("in.r", "keep me\n");
  for (const std::string out : {"in.r", "./in.r"}) {
    RunResult r = runQuarc({"-o", out, "in.r"}, dir.path());
    EXPECT_EQ(r.exitCode, 1) << out;
    EXPECT_NE(r.err.find("would overwrite the input file"), std::string::npos) << r.err;
    EXPECT_EQ(dir.read("in.r"), "keep me\n");
  }
}

TEST(QuarcDriver, LongFileNamesAreRefused) {
  ScratchDir dir;
  const std::string name(PATH_MAX + 4, 'n');
  RunResult r = runQuarc({name}, dir.path());
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("File name too long"), std::string::npos);
  dir.write("a.r", kOneResource);
  RunResult out = runQuarc({"a.r", "-o", name + ".rsc"}, dir.path());
  EXPECT_EQ(out.exitCode, 1);
  EXPECT_NE(out.err.find("Output file name too long"), std::string::npos) << out.err;
}

TEST(QuarcDriver, ErrorsDeleteTheOutputAndSetTheExitCode) {
  ScratchDir dir;
  dir.write("bad.r", "\n#error stop here\n" + kOneResource);
  dir.write("warn.r", "#define A 1\n#define A 2\n" + kOneResource);
  RunResult bad = runQuarc({"bad.r"}, dir.path());
  EXPECT_EQ(bad.exitCode, 1);
  EXPECT_EQ(withoutBanner(bad.out), "bad.r(2): stop here\n");
  EXPECT_FALSE(dir.exists("bad.rsc"));

  RunResult warn = runQuarc({"warn.r"}, dir.path());
  EXPECT_EQ(warn.exitCode, 0);
  EXPECT_EQ(withoutBanner(warn.out), "warn.r(2) : warning: macro A previously defined as 1.\n");
  EXPECT_TRUE(dir.exists("warn.rsc"));
}

TEST(QuarcDriver, MessageFormatsFromTheEnvironment) {
  ScratchDir dir;
  dir.write("m.r", "#define A 1\n#define A 2\n#error boom\n");
  RunResult r = runQuarc({"m.r"}, dir.path(),
                         {{"YOQTOOLS_ERROR", "E:%s:%d:%s"}, {"YOQTOOLS_WARN", "W:%s:%04d:%-6s|"}});
  EXPECT_EQ(withoutBanner(r.out), "W:m.r:0002:macro A previously defined as 1.|\nE:m.r:3:boom\n");
  // A format whose conversions do not fit is not used.
  RunResult unsafe = runQuarc({"m.r"}, dir.path(), {{"YOQTOOLS_ERROR", "%s%s%s%s%n"}, {"YOQTOOLS_WARN", "%d"}});
  EXPECT_EQ(withoutBanner(unsafe.out), "m.r(2) : warning: macro A previously defined as 1.\nm.r(3): boom\n");
  // Fatal errors keep their own form.
  dir.write("f.r", "#if 0\n");
  RunResult fatal = runQuarc({"f.r"}, dir.path(), {{"YOQTOOLS_ERROR", "E:%s:%d:%s"}});
  EXPECT_EQ(fatal.err, "f.r(2): unexpected end of file\n");
  EXPECT_EQ(fatal.exitCode, 1);
}

TEST(QuarcDriver, ErrorLimit) {
  ScratchDir dir;
  std::string fiftyOne, fiftyTwo;
  for (int i = 1; i <= 51; ++i) fiftyOne += "#error e" + std::to_string(i) + "\n";
  fiftyTwo = fiftyOne + "#error e52\n#error e53\n";
  dir.write("a.r", fiftyOne + kOneResource);
  dir.write("b.r", fiftyTwo);
  RunResult a = runQuarc({"a.r"}, dir.path());
  EXPECT_EQ(a.exitCode, 1);
  EXPECT_EQ(a.err, "");
  EXPECT_NE(a.out.find("a.r(51): e51\n"), std::string::npos);
  RunResult b = runQuarc({"b.r"}, dir.path());
  EXPECT_EQ(b.exitCode, 1);
  EXPECT_NE(b.out.find("b.r(51): e51\n"), std::string::npos);
  EXPECT_EQ(b.out.find("e52"), std::string::npos);
  EXPECT_EQ(b.err, "b.r(52): Exceeded limit for errors.\n");
  EXPECT_FALSE(dir.exists("b.rsc"));
}

TEST(QuarcDriver, EnvironmentWordsComeFirst) {
  ScratchDir dir;
  dir.write("inc/h.h", "typedef long from_include;\n");
  dir.write("a.r", "#include <h.h>\nresourceclass from_include 'TEST';\nfrom_include 1 = 2;\n");
  dir.write("opts", "-p\n");
  RunResult r = runQuarc({"@opts", "a.r"}, dir.path(), {{"RSC_COMP", "-i inc"}});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("from_include"), std::string::npos) << r.out;
  // Two file words: one from the environment, one from the command line.
  RunResult two = runQuarc({"a.r"}, dir.path(), {{"RSC_COMP", "first.r"}});
  EXPECT_NE(two.err.find("1st file -> (first.r)\nextraneous file -> (a.r)\n"), std::string::npos) << two.err;
}

// Any fatal signal while the source is read: the work file goes, and an
// earlier good file of the output's name is left as it was.
TEST(QuarcDriver, SignalWhileReadingRemovesTheWorkFileAndKeepsTheTarget) {
  struct Case {
    int signal;
    const char* message;
  };
  const Case cases[] = {
      {SIGINT, "pipe.r(2): Received signal 2. \n"},
      {SIGHUP, "pipe.r(2): Received signal 1. \n"},
      {SIGPIPE, "pipe.r(2): Received signal 13. \n"},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    dir.write("pipe.rsc", "earlier good file");
    const std::string fifo = dir.file("pipe.r");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    pid_t pid = fork();
    if (pid == 0) {
      int err = open(dir.file("err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      int out = open("/dev/null", O_WRONLY);
      dup2(err, 2);
      dup2(out, 1);
      if (chdir(dir.path().c_str()) != 0) _exit(127);
      execl(QUARC_PATH, QUARC_PATH, "pipe.r", static_cast<char*>(nullptr));
      _exit(127);
    }
    // The writer's open waits for the compiler to open the FIFO; the
    // compiler then blocks reading the second line.
    int writer = open(fifo.c_str(), O_WRONLY);
    ASSERT_GE(writer, 0);
    ASSERT_EQ(write(writer, "a\nb", 3), 3);
    // Wait until the work file exists and the compiler sits in read(2)
    // (system call 0 here) for the rest of the input.
    auto workFile = [&dir] {
      for (const auto& e : std::filesystem::directory_iterator(dir.path()))
        if (e.path().extension() == ".tmp") return true;
      return false;
    };
    auto blockedInRead = [pid] {
      std::ifstream syscall("/proc/" + std::to_string(pid) + "/syscall");
      std::string number;
      return (syscall >> number) && number == "0";
    };
    for (int i = 0; i < 1000 && !(workFile() && blockedInRead()); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(workFile());
    kill(pid, c.signal);
    int status = 0;
    waitpid(pid, &status, 0);
    close(writer);
    ASSERT_TRUE(WIFEXITED(status)) << c.signal;
    EXPECT_EQ(WEXITSTATUS(status), 1) << c.signal;
    EXPECT_EQ(dir.read("err"), c.message);
    EXPECT_FALSE(workFile()) << c.signal;
    EXPECT_EQ(dir.read("pipe.rsc"), "earlier good file") << c.signal;
  }
}

}  // namespace
