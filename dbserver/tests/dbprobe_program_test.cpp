// dbprobe run as a program against each build: small scripts with their
// exact standard output, standard error and exit status; the profile
// against a layout Python's struct module packs; the leak check of .blocks;
// and a script sent piece by piece through standard input, each answer read
// before the next piece is sent.
#include "db_program_run.h"

#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

namespace dbtest {
namespace {

// Runs the dbprobe executable against a module build and compares its streams and exit status with
// literal text. Each test gets a fresh directory with a catalog under data; probe() makes that
// directory the working directory, so scripts name data and script files relative to it. Batch
// runs go through runProgram, while the piecewise test talks to a live process. The expected exit
// status is 0 when the requests succeed, 1 when some request answered with a nonzero status, and 2
// when dbprobe could not use its arguments, script or module.
class Dbprobe : public ::testing::TestWithParam<DbBuildCase> {
protected:
    void SetUp() override {
        ASSERT_FALSE(dir.path.empty());
        makeCatalog(dir.file("data"), GetParam().build());
    }
    ProgramResult probe(std::vector<std::string> args, const std::string& input = "") {
        // The program path and -m go in front, so a test's own arguments keep their order behind
        // the module.
        args.insert(args.begin(), {DBPROBE_PATH, "-m", GetParam().path});
        return runProgram(args, input, dir.path);
    }
    DbTempDir dir;
};

// The backslash and n are the trace's own line end in escaped form; the real line end after them
// closes the output line.
std::string trace(const std::string& service, int length = 0) {
    return "trace\tExternal Server Processing Request: " + service + ", Length :" + std::to_string(length) + "\\n\n";
}

// Fields are separated by tabs: the request's status, then the error number and its text. Status
// -100 goes with an error number, whereas the missing directory below answers a bare 32768.
const std::string kNotPossible = "status\t-100\t-2007\tThe request cannot be carried out\n";
const std::string kNoTable = "status\t-100\t-2001\tThe table does not exist\n";

TEST_P(Dbprobe, ScriptsAndTheirAnswers) {
    struct Case {
        std::vector<std::string> args;
        std::string out;
        std::string err;
        int status;
    };
    const std::vector<Case> cases = {
        {{"-e", ".debug 0"}, "status\t0\n", "", 0},
        {{"-e", ".open data\n.fetch 12"}, "status\t0\n" + kNotPossible, "", 1},
        {{"-e", ".open missing"}, "status\t32768\n", "", 1},
        {{"-e", ".open data\n.error"},
         "status\t0\nerror\t0\t\nstatus\t0\n", "", 0},
        {{"-e", ".fetch 1\n.error"},
         "status\t-100\t-2011\tThe database catalog cannot be opened\n"
         "error\t-2011\tThe database catalog cannot be opened\nstatus\t0\n",
         "", 1},
        {{"-l", "-e", ".open data\n.fetch 12\n.debug 0"},
         "length\t0\nstatus\t0\nlength\t516\n" + kNotPossible + "length\t0\nstatus\t0\n", "", 1},
        {{"-r", "-e", ".open data\n.closecursor 3"}, "", "status\t0\n" + kNotPossible, 1},
        {{"-e", ".debug 4\n.service 99\n.open data\n.close\n.terminate"},
         "status\t0\nstatus\t0\nstatus\t0\nstatus\t0\nstatus\t0\n",
         trace("unknown database service") + trace("DS_OpenDatabase") + trace("DS_CloseDatabase"), 0},
        {{"-e", ".debug 2", "-e", ".open data"}, "status\t0\nstatus\t0\n", "trace\tEXTSERVER: Opened Database: " +
                                                                               std::string("data") + "\\n\n", 0},
        {{"-d", "data", "-e", ".debug 2\n.open ."}, "status\t0\nstatus\t0\n",
         "trace\tEXTSERVER: Opened Database: data/.\\n\n", 0},
        {{"-e", ".open data\n.tables\n.describe parts\n.column t c\n.copy a b\n.lock t\n.commit"},
         "status\t0\ntables\t1\t00\nstatus\t0\nstatus\t-100\t-2001\tThe table does not exist\n" + kNoTable +
             "status\t-100\t-2001\tThe table does not exist\nstatus\t-100\t-2001\tThe table does not exist\n"
             "status\t0\n",
         "", 1},
        {{"-e", ".open data\nselect * from t;\nupdate t set a = 1"}, "status\t0\n" + kNoTable + kNoTable, "", 1},
        // .exec sends any text as DS_ProcessStatement: this one does not parse.
        {{"-e", ".open data\n.exec anything\n.cursor select a from t"},
         "status\t0\nstatus\t-100\t-2003\tSyntax error in the SQL statement\n" + kNoTable, "", 1},
        {{"-e", ".nosuch"}, "", "dbprobe: unknown directive .nosuch\n", 2},
        {{"-e", ".fetch x"}, "", "dbprobe: .fetch: x is not a number\n", 2},
        {{"-e", ".open"}, "", "dbprobe: .open takes 1 argument\n", 2},
        {{"-e", ".blocks\n.open data\n.fetch 12\nselect a from t;\n.close\n.blocks"},
         "blocks\t0\nstatus\t0\n" + kNotPossible + kNoTable + "status\t0\nblocks\t0\n", "", 1},
        {{"-x"}, "",
         "dbprobe: unknown option -x\nusage: dbprobe -m MODULE [-d BASE] [-c NAME=VALUE]... [-l] [-r] "
         "[-e SCRIPT | FILE | -]...\n",
         2},
    };
    // The joined arguments label a failure, since all cases share these three checks.
    for (const Case& c : cases) {
        const ProgramResult r = probe(c.args);
        std::string all;
        for (const std::string& a : c.args) all += a + " ";
        EXPECT_EQ(r.out, c.out) << all;
        EXPECT_EQ(r.err, c.err) << all;
        EXPECT_EQ(r.status, c.status) << all;
    }
}

// The file and standard input are read in argument order within one session, so .error from
// standard input answers after the file's three requests. The first .open leaves no trace because
// .debug 2 comes after it; the second one does.
TEST_P(Dbprobe, ScriptFilesStdinAndConfiguration) {
    {
        std::ofstream(dir.file("script")) << "\n.open data\n\n.debug 2\n.open data\n";
    }
    ProgramResult r = probe({"-c", "KV_XBDDPATH=/x", "script", "-"}, ".error\n");
    EXPECT_EQ(r.out, "status\t0\nstatus\t0\nstatus\t0\nerror\t0\t\nstatus\t0\n");
    EXPECT_EQ(r.err, "trace\tEXTSERVER: Opened Database: data\\n\n");
    EXPECT_EQ(r.status, 0);

    // Read from a file or standard input, an unclosed last statement is an error, while an -e text
    // may end without the semicolon, as the update case above does.
    r = probe({"-"}, "select a\nfrom t\n");
    EXPECT_EQ(r.status, 2) << "a file's last statement needs its ;";
    EXPECT_EQ(r.err, "dbprobe: -: the last statement has no closing ;\n");
    r = probe({"nothere"});
    EXPECT_EQ(r.status, 2);
}

// The expected bytes are packed independently of the C++ structures. The leading "<" means
// little-endian without padding, so the offsets add up by hand: 32+32+36+16 = 116 bytes of head,
// 16 type entries of 36 bytes reach 692, and the last 60 bytes end at 752.
TEST_P(Dbprobe, ProfileIsTheLayoutPythonPacks) {
    const std::string python =
        "import struct,sys\n"
        "b=bytearray(752)\n"
        "struct.pack_into('<32s32s36s4i',b,0,b'Xbase',sys.argv[1].encode(),b'',1,1,1,1)\n"
        "t=[(1,'CHARACTER'),(0,''),(1,'REAL'),(1,'DOUBLE'),(1,'INTEGER'),(1,'SMALLINT'),(0,''),(1,'DECIMAL'),"
        "(1,'DATE'),(0,''),(1,'TIMESTAMP')]+[(0,'')]*5\n"
        "for i,(s,n) in enumerate(t): struct.pack_into('<i32s',b,116+36*i,s,n.encode())\n"
        "struct.pack_into('<7i2i12s2h2i',b,692,0,0,0,0,0,0,0,1,1,b'.fmt',29179,3969,1,10)\n"
        "print('profile\\t'+b.hex())\n";
    // With -c, the argument after the program text is sys.argv[1], so the loader name lands in the
    // second text field, the one value here that differs between builds.
    const ProgramResult py = runProgram({"/usr/bin/python3", "-c", python, GetParam().loader});
    // Stops here when Python fails, so that its failure is not reported as a wrong profile.
    ASSERT_EQ(py.status, 0) << py.err;
    const ProgramResult r = probe({"-e", ".profile"});
    EXPECT_EQ(r.out, py.out + "status\t0\n");
    EXPECT_EQ(r.status, 0);
}

// Guards against dbprobe holding back answers until its input ends: each answer has to arrive
// while the input is still open.
TEST_P(Dbprobe, AnswersArriveBeforeTheNextPieceIsSent) {
    ProbePipe probe(GetParam().path, dir.path);
    ASSERT_TRUE(probe.running());
    EXPECT_EQ(probe.ask(".open data\n"), "status\t0\n");
    probe.send(".fetch ");  // half a line: nothing runs yet
    EXPECT_EQ(probe.ask("12\n"), kNotPossible);
    probe.send("select a\n");
    // Completes the statement and sends a directive in the same piece; the two answers must come
    // one after the other, so the second is read without sending more.
    EXPECT_EQ(probe.ask("from t;\n.blocks\n"), kNoTable);
    EXPECT_EQ(probe.next(), "blocks\t0\n");
    probe.closeInput();
    EXPECT_EQ(probe.next(), "<end>");
    // The two failed requests in the middle decide the exit status, not the .blocks at the end.
    EXPECT_EQ(probe.finish(), 1);
}

// Runs each TEST_P above once for each of the builds, with the build's name in the test name.
INSTANTIATE_TEST_SUITE_P(Builds, Dbprobe, ::testing::ValuesIn(kBuilds), buildName);

// Needs no catalog or build, so it is a plain TEST that calls runProgram without the fixture's
// probe().
TEST(DbprobeLoad, AModuleThatDoesNotLoadIsExit2) {
    const ProgramResult r = runProgram({DBPROBE_PATH, "-m", "/nonexistent/nelvatum.so", "-e", ".profile"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("dbprobe: cannot load /nonexistent/nelvatum.so"), std::string::npos) << r.err;
    const ProgramResult none = runProgram({DBPROBE_PATH, "-e", ".profile"});
    EXPECT_EQ(none.status, 2);
    // rfind with position 0 is a prefix test: the message must open the output, while the rest of
    // the usage text is left open.
    EXPECT_EQ(none.err.rfind("dbprobe: no module (-m)\nusage: dbprobe -m MODULE", 0), 0u) << none.err;
}

}  // namespace
}  // namespace dbtest
