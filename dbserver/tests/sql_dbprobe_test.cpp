// The parse step seen through dbprobe against each build: texts that do not
// parse answer -100 with 2003 while the module goes on answering, texts
// that parse go on to the next step, KV_SQLDEBUG=1 shows the parser's texts
// as debug lines, and no host block is left behind.
#include "db_program_run.h"

#include <filesystem>

namespace dbtest {
namespace {

class SqlDbprobe : public ::testing::TestWithParam<DbBuildCase> {};

const std::string kSyntax = "status\t-100\t-2003\tSyntax error in the SQL statement\n";
const std::string kParsed = "status\t-100\t-2001\tThe table does not exist\n";

TEST_P(SqlDbprobe, TextsThatDoNotParseAnswer2003) {
    DbTempDir dir;
    makeCatalog(dir.file("data"), GetParam().build());
    struct Case {
        std::string line;
        bool parses;
        std::string objection;  // the parser's text before "error(s) in parsing"
    };
    const std::string nested = std::string(300, '(') + "a = 1" + std::string(300, ')');
    const std::vector<Case> cases = {
        {".cursor SELECT COUNT(*) FROM t", false, "syntax error"},  // at COUNT
        {".cursor SELECT COUNT( *) FROM t", false, "syntax error"},
        {".exec DELETE FROM own.t", false, "syntax error"},
        {".exec DELETE FROM t", true, ""},
        {".exec DELETE FROM own.t WHERE a = 1", true, ""},
        {".exec SELECT a FROM t (* never closed", false, "unterminated comment"},
        {".cursor SELECT * FROM t WHERE a =", false, "syntax error"},
        {".exec SELECT * FROM " + std::string(1024, 't'), false, "token too long"},
        {".exec SELECT * FROM " + std::string(1023, 't'), true, ""},
        {".exec SELECT a FROM t WHERE " + nested, false, "statement nested too deeply"},
        {".exec SELECT a FROM t WHERE a = 4000000000", true, ""},
        {".exec SELECT a FROM t WHERE a = 99999999999999999999", false, "integer out of range"},
        {".exec UPDATE t SET a = 'never closed", false, "unterminated string"},
        {".exec CREATE TABLE t (a CHAR(255))", false, "Bad precision or scale for type."},
        {".exec SELECT a FROM t SELECT b FROM u", true, ""},
    };
    std::string script = ".blocks\n.open data\n";
    std::string out = "blocks\t0\nstatus\t0\n";
    std::string err;
    for (const Case& c : cases) {
        script += c.line + "\n";
        out += c.parses ? kParsed : kSyntax;
        if (!c.parses) err += "debug\t" + c.objection + "\ndebug\terror(s) in parsing\n";
    }
    script += ".close\n.blocks\n";
    out += "status\t0\nblocks\t0\n";
    const ProgramResult r =
        runProgram({DBPROBE_PATH, "-m", GetParam().path, "-c", "KV_SQLDEBUG=1", "-e", script}, "", dir.path);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, out);
    EXPECT_EQ(r.err, err);
}

INSTANTIATE_TEST_SUITE_P(Builds, SqlDbprobe, ::testing::ValuesIn(kBuilds), buildName);

}  // namespace
}  // namespace dbtest
