// The trace log of bramhold.so: its line form, the level mask, cut entries,
// a fresh file per process, and whole numbered lines from many threads.
#include "bramhold_module_fixture.h"

#include <cstdio>
#include <set>
#include <thread>

namespace oletest {
namespace {

using TraceLog = BramholdModule;

TEST_F(TraceLog, WritesOnlyWhenTheMaskMeetsTheLevel) {
    // The file must be replaced, not appended to: the checks below expect its first line to be
    // number 1.
    writeFile(dir_->file("bramhold.log"), "lines of an earlier process\n");
    // A nonzero level traces the keys as they are set: 34 lines, then more.
    x_.getConfiguration("DebugLogLevel40000002");
    const size_t start = logLines().size();
    ASSERT_GE(start, 34u);
    // The level 40000002 has the bits 0x40000000 and 0x2. 0x4 shares none of them, so nothing is
    // written, yet the call returns the level it was given just as it does for a written line.
    EXPECT_EQ(x_.logPrintf(0x4, "not written %d\n", 1), 0x4u);
    EXPECT_EQ(x_.logPrintf(0x40000000, "autosave %d%%\n", 5), 0x40000000u);
    EXPECT_EQ(x_.logPrintf(0x2, "general\n"), 0x2u);
    const std::vector<std::string> lines = logLines();
    ASSERT_EQ(lines.size(), start + 2);
    LogLine first;
    ASSERT_TRUE(parseLogLine(lines[0], first)) << lines[0];
    EXPECT_EQ(lines[0].substr(0, 5), "  1 [");
    EXPECT_EQ(first.entry, "DebugLogLevel                 40000002");
    auto entry = [&](size_t i) { return lines[i].substr(lines[i].find("]  ") + 3); };
    char number[16];
    // The first line after the configuration carries the number start + 1, so the refused call
    // above used up no number.
    std::snprintf(number, sizeof number, "%3d [", int(start) + 1);
    EXPECT_EQ(lines[start].substr(0, 5), number);
    EXPECT_EQ(entry(start), "autosave 5%");
    EXPECT_EQ(entry(start + 1), "general");
}

TEST_F(TraceLog, NoFileUntilTheFirstLine) {
    x_.getConfiguration(nullptr);
    // Even a level with every bit set meets nothing in a mask of 0.
    x_.logPrintf(0xFFFFFFFF, "level 0: nothing\n");
    EXPECT_FALSE(std::filesystem::exists(dir_->file("bramhold.log")));
}

TEST_F(TraceLog, EntriesAreCutAt511Characters) {
    x_.getConfiguration("DebugLogLevel2");
    // The size in bytes marks where the new entries begin. The raw text is examined because the
    // cut also removes the newline, which leaves both entries on one physical line.
    const size_t before = readFile(dir_->file("bramhold.log")).size();
    const int32_t lines = int32_t(logLines().size());
    const std::string wide(600, 'w');
    x_.logPrintf(2, "%s\n", wide.c_str());
    x_.logPrintf(2, "next\n");
    const std::string text = readFile(dir_->file("bramhold.log")).substr(before);
    const size_t start = text.find("]  ") + 3;
    // The number of the second entry marks the end of the first. With 34 keys and 8 texts already
    // logged, this looks for " 44 [".
    const size_t next = text.find(" " + std::to_string(lines + 2) + " [");
    ASSERT_NE(next, std::string::npos);
    EXPECT_EQ(text.substr(start, next - start), std::string(511, 'w'));
}

TEST_F(TraceLog, ManyThreadsGiveWholeLinesNumberedOnce) {
    x_.getConfiguration("DebugLogLevel2");
    const size_t start = logLines().size();
    constexpr int kThreads = 8, kLines = 1000;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // The thread number is captured by value, since the loop changes t while the threads run.
        threads.emplace_back([this, t] {
            for (int i = 0; i < kLines; ++i) x_.logPrintf(2, "thread %d line %d\n", t, i);
        });
    }
    for (auto& t : threads) t.join();
    std::vector<std::string> lines = logLines();
    ASSERT_EQ(lines.size(), start + size_t(kThreads * kLines));
    lines.erase(lines.begin(), lines.begin() + ptrdiff_t(start));
    std::set<int> numbers;
    std::set<std::pair<int, int>> entries;
    for (const std::string& text : lines) {
        LogLine l;
        ASSERT_TRUE(parseLogLine(text, l)) << text;
        int thread = -1, line = -1;
        char rest = 0;
        // The %c would convert any character left after the line number, so a result of exactly 2
        // means that the entry is complete and has nothing of another thread's entry attached.
        ASSERT_EQ(std::sscanf(l.entry.c_str(), "thread %d line %d%c", &thread, &line, &rest), 2) << text;
        numbers.insert(l.number);
        entries.emplace(thread, line);
    }
    // 8000 distinct numbers whose smallest is start + 1 and largest start + 8000 leave no room for
    // gaps or repeats. The order of the lines in the file is not checked.
    EXPECT_EQ(numbers.size(), size_t(kThreads * kLines));
    EXPECT_EQ(*numbers.begin(), int(start) + 1);
    EXPECT_EQ(*numbers.rbegin(), int(start) + kThreads * kLines);
    EXPECT_EQ(entries.size(), size_t(kThreads * kLines));
}

TEST_F(TraceLog, AFailedCreationIsTriedAgain) {
    std::filesystem::create_directory(dir_->file("bramhold.log"));  // cannot be created as a file
    x_.getConfiguration("DebugLogLevel2");                          // lines lost
    std::filesystem::remove(dir_->file("bramhold.log"));
    // The directory is gone, so this line must create the file itself. Its number goes on from the
    // lost lines, which were counted although they were not written.
    x_.logPrintf(2, "kept\n");
    const std::vector<std::string> lines = logLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].substr(0, 5), " 43 [");  // 34 keys and 8 texts lost
}

}  // namespace
}  // namespace oletest
