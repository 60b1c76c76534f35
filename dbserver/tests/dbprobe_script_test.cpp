// dbprobe's pieces on their own: the script reader (statements over several
// lines, ";" inside strings and comments, several statements in one text,
// directive lines inside a statement), directive words, the SELECT test,
// the escapes of values, and the capture of the module's printf output.
#include "dbprobe_capture.h"
#include "dbprobe_output.h"
#include "dbprobe_script.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace dbprobe {
namespace {

// The items a list of lines gives, the end of input included; each as
// "D:" or "S:" and its text.
std::vector<std::string> items(const std::vector<std::string>& lines) {
    // A line yields at most one item, and none while a statement is still open.
    ScriptReader reader;
    std::vector<std::string> out;
    auto add = [&](const std::optional<ScriptItem>& item) {
        if (item) out.push_back((item->kind == ScriptItem::Directive ? "D:" : "S:") + item->text);
    };
    for (const std::string& line : lines) add(reader.addLine(line));
    // Hands out a statement left without its closing semicolon, so "select a from t" alone still
    // gives an item.
    add(reader.finish());
    return out;
}

// A semicolon closes a statement when it stands last on its line, apart from blanks, and outside
// strings and comments; it is removed, and blanks after it go too, but blanks before it stay. So
// "select ';' from t ;   " keeps one trailing blank, and a line of just ";" leaves the preceding
// line break in the text. A directive loses its leading blanks but keeps its trailing ones.
TEST(DbprobeScript, ItemsFromLines) {
    struct Case {
        std::vector<std::string> lines;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {{"", "  .open db  ", "   ", ".close"}, {"D:.open db  ", "D:.close"}},
        {{"select a", "  from t", "where b = 1;", ".blocks"}, {"S:select a\n  from t\nwhere b = 1", "D:.blocks"}},
        {{"insert into t values ('a;');"}, {"S:insert into t values ('a;')"}},
        {{"insert into t values ('a;", "b');  "}, {"S:insert into t values ('a;\nb')"}},
        {{"select 'it''s;' from t;"}, {"S:select 'it''s;' from t"}},
        {{"select a (* ; *) from t", "(* done; *);"}, {"S:select a (* ; *) from t\n(* done; *)"}},
        {{"select a (* a comment", "over lines; *) from t;"}, {"S:select a (* a comment\nover lines; *) from t"}},
        {{"delete from a; delete from b;"}, {"S:delete from a; delete from b"}},
        {{"update t set a = 1", ".exec not a directive here", ";"}, {"S:update t set a = 1\n.exec not a directive here\n"}},
        {{"select a from t"}, {"S:select a from t"}},
        {{"select ';' from t ;   "}, {"S:select ';' from t "}},
    };
    // The first line labels a failure, so a case needs at least one line.
    for (const Case& c : cases) EXPECT_EQ(items(c.lines), c.expected) << c.lines[0];
}

// words holds the arguments split at blanks; rest[i] is the untouched text from word i to the end.
// Here the words are insert, into, t, values, (, 1 and ), seven in all, so rest[3] starts at
// "values" and keeps its blanks.
TEST(DbprobeScript, DirectiveWordsAndTextArguments) {
    const DirectiveWords d = splitDirective(".exec  insert into t values ( 1 )");
    EXPECT_EQ(d.name, ".exec");
    ASSERT_EQ(d.words.size(), 7u);
    EXPECT_EQ(d.words[0], "insert");
    EXPECT_EQ(d.rest[0], "insert into t values ( 1 )");
    EXPECT_EQ(d.rest[3], "values ( 1 )");
    EXPECT_TRUE(splitDirective(".close").words.empty());
}

// The match ignores case and takes a whole word, so "selected" fails. An unterminated comment
// swallows the rest of the text, including a select within it.
TEST(DbprobeScript, SelectIsTheFirstWordAfterBlanksAndComments) {
    struct Case {
        const char* text;
        bool select;
    };
    const Case cases[] = {{"SELECT a FROM t", true},      {"  \n select * from t", true},
                          {"(* why *) SeLeCt a", true},   {"selected", false},
                          {"update t set a=1", false},    {"(* unterminated select", false},
                          {"select", true},               {"x select", false}};
    for (const Case& c : cases) EXPECT_EQ(startsWithSelect(c.text), c.select) << c.text;
}

std::string fileText(FILE* f) {
    // A stream that was just written must be flushed or repositioned before it is read.
    std::fflush(f);
    std::rewind(f);
    std::string s;
    // An int, so that EOF stays distinct from a byte of 0xFF.
    int c = 0;
    while ((c = std::fgetc(f)) != EOF) s += static_cast<char>(c);
    return s;
}

// Tabs and line ends are structure in the output, so those inside a value are escaped, and the
// backslash too, to keep the escapes unambiguous.
TEST(DbprobeOutput, ValuesAreEscapedAndRowsOnlySplitsTheStreams) {
    EXPECT_EQ(escapeText("a\tb\nc\\d\re"), "a\\tb\\nc\\\\d\\re");
    FILE* out = std::tmpfile();
    FILE* err = std::tmpfile();
    ASSERT_TRUE(out && err);
    {
        ProbeOutput all(out, err, false);
        all.row({"x\ty", "2\n", "back\\slash"});
        all.line({"status", "0"});
        // In rows-only mode a row loses its "row" tag and stays on the first stream, while other
        // lines go to the second. An empty value still gets its tab, which gives "only", a tab and
        // the line end.
        ProbeOutput rows(out, err, true);
        rows.row({"only", ""});
        rows.line({"status", "1"});
    }
    EXPECT_EQ(fileText(out), "row\tx\\ty\t2\\n\tback\\\\slash\nstatus\t0\nonly\t\n");
    EXPECT_EQ(fileText(err), "status\t1\n");
    std::fclose(out);
    std::fclose(err);
}

TEST(DbprobeOutput, ModulePrintfBecomesDebugLines) {
    FILE* err = std::tmpfile();
    ASSERT_NE(err, nullptr);
    std::string own;
    {
        PrintfCapture capture;
        ASSERT_TRUE(capture.start());
        // The output writes to the saved real stdout; writing to the redirected one would feed its
        // own lines back into the capture.
        ProbeOutput output(capture.realStdout(), err, false);
        std::printf("error(s) in parsing\n");
        std::printf("two\tparts\nno line end");
        // There is no fflush before this call, so drain has to pick up text still in stdio's
        // buffer. The unfinished "no line end" is closed as a line of its own, which keeps "after"
        // from being joined to it.
        capture.drain(output);
        std::printf("after\n");
        capture.drain(output);
        // With nothing new printed, a drain adds no line.
        capture.drain(output);
    }
    EXPECT_EQ(fileText(err), "debug\terror(s) in parsing\ndebug\ttwo\\tparts\ndebug\tno line end\ndebug\tafter\n");
    std::fclose(err);
}

}  // namespace
}  // namespace dbprobe
