// Tests of the argument vector: environment words, quoting, command-line
// words and @file response files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "toollib/args.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kVar = "FOUNDA_TEST_ARGS";

// Builds a vector from the variable kVar (when value is given) and the
// command-line words, and returns its words after argv[0].
std::vector<std::string> build(const char* value, std::vector<std::string> words) {
  if (value)
    setenv(kVar, value, 1);
  else
    unsetenv(kVar);
  words.insert(words.begin(), "prog");
  std::vector<char*> argv;
  for (auto& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  int count = -1;
  ArgVector v = toolArgs_build(kVar, static_cast<int>(words.size()), argv.data(), &count);
  std::vector<std::string> result;
  EXPECT_GE(count, 1);
  EXPECT_STREQ(v[0], "prog");
  for (int i = 1; i < count; ++i) result.emplace_back(v[i]);
  EXPECT_EQ(v[count], nullptr);
  toolArgs_free(toolArgs_bufferList(v, count));
  unsetenv(kVar);
  return result;
}

using Words = std::vector<std::string>;

class ResponseFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("founda_args_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string write(const std::string& name, const std::string& text) {
    const fs::path p = dir_ / name;
    std::ofstream(p, std::ios::binary) << text;
    return p.string();
  }
  fs::path dir_;
};

TEST(ArgVector, EnvironmentWordsComeBeforeCommandLineWords) {
  EXPECT_EQ(build("-i x", {"f.r"}), (Words{"-i", "x", "f.r"}));
  EXPECT_EQ(build(nullptr, {"f.r"}), (Words{"f.r"}));
  EXPECT_EQ(build("", {"a", "b"}), (Words{"a", "b"}));
}

TEST(ArgVector, CommandLineWordsAreTakenAsTheyAre) {
  EXPECT_EQ(build(nullptr, {"two words", "a\"b c\"d", ""}), (Words{"two words", "a\"b c\"d", ""}));
}

TEST(ArgVector, SplittingAndQuotes) {
  struct Case {
    const char* text;
    Words words;
  };
  const Case cases[] = {
      {"a\"b c\"d", {"ab cd"}},
      {"a\\\"b", {"a\"b"}},
      {"\\\"quoted\\\"", {"\"quoted\""}},
      {"\"one two\" three", {"one two", "three"}},
      {"  lead\t\ttabs \v\f x  ", {"lead", "tabs", "x"}},
      {"\"\"", {"\""}},        // the second quote moves into place and stays
      {"a\"\" b", {"a\" b"}},  // ... and the state stays toggled
      {"\"a\nb\"", {"a", "b"}},  // a newline ends the word even inside quotes
      {"\"open", {"open"}},
      {"\"", {}},
      {"end\"", {"end"}},
      {"x\\y \\", {"x\\y", "\\"}},
  };
  for (const Case& c : cases) EXPECT_EQ(build(c.text, {}), c.words) << "text: " << c.text;
}

TEST(ArgVector, BufferListHoldsTheVector) {
  setenv(kVar, "a b", 1);
  char prog[] = "prog";
  char* argv[] = {prog, nullptr};
  int count = 0;
  ArgVector v = toolArgs_build(kVar, 1, argv, &count);
  ASSERT_EQ(count, 3);
  bool vectorListed = false;
  for (ArgBuffer* b = toolArgs_bufferList(v, count); b; b = b->next) vectorListed |= b->buffer == v;
  EXPECT_TRUE(vectorListed);
  toolArgs_free(toolArgs_bufferList(v, count));
  unsetenv(kVar);
}

TEST_F(ResponseFiles, WordsStandInPlaceOfTheFile) {
  const std::string inner = write("inner.rsp", "deep1 deep2\n");
  const std::string outer =
      write("outer.rsp", "one \"two three\"\n\n@" + inner + "\nfour @" + inner + "\n");
  EXPECT_EQ(build(("env @" + outer).c_str(), {"first", "@" + outer, "last"}),
            (Words{"env", "one", "two three", "deep1", "deep2", "four", "deep1", "deep2",
                   "first", "one", "two three", "deep1", "deep2", "four", "deep1", "deep2",
                   "last"}));
}

TEST_F(ResponseFiles, LineEndsOfEitherPlatformAreNotPartOfWordsOrNames) {
  const std::string inner = write("in ner.rsp", "x\r\n");
  const std::string outer = write("crlf.rsp", "\"a b\r\n@" + inner + "\r\nc\r\n\r\n");
  EXPECT_EQ(build(nullptr, {"@" + outer}), (Words{"a b", "x", "c"}));
}

TEST_F(ResponseFiles, LongLinesContinueAsFurtherChunks) {
  const std::string longWord(TOOLARGS_CHUNK + 101, 'w');
  const std::string file = write("long.rsp", longWord + " tail\nnext\n");
  EXPECT_EQ(build(nullptr, {"@" + file}),
            (Words{std::string(TOOLARGS_CHUNK, 'w'), std::string(101, 'w'), "tail", "next"}));
}

TEST_F(ResponseFiles, SelfNamingFileStopsAtTheFourthLevel) {
  const fs::path self = dir_ / "self.rsp";
  write("self.rsp", "word\n@" + self.string() + "\n");
  EXPECT_EXIT(build(nullptr, {"@" + self.string()}), ::testing::ExitedWithCode(1),
              "^Response file nest level exceeded \\(3\\)\\.\n$");
}

TEST_F(ResponseFiles, ThreeLevelsAreAllowed) {
  const std::string c = write("c.rsp", "C\n");
  const std::string b = write("b.rsp", "@" + c + "\n");
  const std::string a = write("a.rsp", "@" + b + "\n");
  EXPECT_EQ(build(nullptr, {"@" + a, "@" + a}), (Words{"C", "C"}));
}

TEST_F(ResponseFiles, MissingFileStopsTheProgram) {
  const std::string missing = (dir_ / "nope.rsp").string();
  EXPECT_EXIT(build(nullptr, {"@" + missing}), ::testing::ExitedWithCode(1),
              "^Can't open response file -> \"@" + missing + "\"\n$");
  const std::string nested = write("nested.rsp", "@" + missing + "\r\n");
  EXPECT_EXIT(build(nullptr, {"@" + nested}), ::testing::ExitedWithCode(1),
              "^Can't open response file -> \"@" + missing + "\"\n$");
}

}  // namespace
