// artscene: the script check (statements, arguments, reasons by line), the
// program's output lines, its exit codes, and the module it loads by
// default, over a stand-in renderer (artscene_probe.so) whose slots answer
// from their arguments.
#include "artscene_program.h"

#include "artscene_script.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

namespace renderertest {
namespace {

using artscene::Argument;
using artscene::Statement;

TEST(ArtsceneScript, AcceptsStatementsAndArguments) {
    std::istringstream in(
        "# a comment\n"
        "\n"
        "3 2 3 1.5 -2e3 [1 1.0 0x10] 4   # trailing comment\n"
        "76 \"a b # c\" 3 4 out:1 outf:[1.5]\n"
        "22 -1 at:3\n"
        "dlm dlmART_textureOrigin d[1 2.5 -3]\n"
        "set dlmARTrender_gwP -1\n"
        "view 7\n"
        "png \"my picture.png\"\n"
        "framepng frame.png\n");
    std::vector<Statement> s;
    int line = -1;
    std::string reason;
    ASSERT_TRUE(artscene::readScript(in, s, line, reason)) << line << ": " << reason;
    ASSERT_EQ(s.size(), 8u);
    EXPECT_EQ(s[0].line, 3);
    EXPECT_EQ(s[0].slot, 3);
    ASSERT_EQ(s[0].args.size(), 6u);
    EXPECT_EQ(s[0].args[2].kind, Argument::REAL);
    EXPECT_EQ(s[0].args[3].real, -2000.0);
    // Each list item becomes one 32-bit word and the spelling decides its form: 1 stays the
    // integer 1, 1.0 becomes the float bits 0x3f800000, and 0x10 is read as 16. Dropping the point
    // from a real would therefore change the word.
    EXPECT_EQ(s[0].args[4].words, (std::vector<uint32_t>{1, 0x3f800000, 16}));
    // Inside quotes a # is text; elsewhere on these lines it starts a comment.
    EXPECT_EQ(s[1].args[0].text, "a b # c");
    EXPECT_EQ(s[1].args[3].kind, Argument::OUT);
    EXPECT_EQ(s[1].args[4].words, std::vector<uint32_t>{0x3fc00000});
    EXPECT_EQ(s[2].args[1].kind, Argument::AT);
    EXPECT_EQ(s[2].args[1].integer, 3);
    // The d[...] form keeps its values as doubles, even those written as integers. The export's
    // name is not counted as an argument, so the list is args[0].
    EXPECT_EQ(s[3].args[0].doubles, (std::vector<double>{1, 2.5, -3}));
    EXPECT_EQ(s[4].slot, -1);
    EXPECT_EQ(s[5].kind, Statement::VIEW);
    EXPECT_EQ(s[6].name, "my picture.png");
    EXPECT_EQ(s[7].kind, Statement::FRAME_PNG);
}

// Gives each malformed script its own parse and expects the first bad line with its exact reason.
// Some limits are numeric: 4294967296 is 2^32, one past the largest 32-bit word, and 1e999
// overflows a double. In "122 [1 # 2]" the comment swallows the closing bracket, so the list
// counts as unterminated.
TEST(ArtsceneScript, RejectsWithLineAndReason) {
    const struct {
        const char* script;
        int line;
        const char* reason;
    } cases[] = {
        {"2\n203\n", 2, "slot 203 outside 0-202"},
        {"-1\n", 1, "slot -1 outside 0-202"},
        {"2 5\n", 1, "slot 2 takes 0 arguments, not 1"},
        {"131 1\n", 1, "slot 131 takes 2 arguments, not 1"},
        {"131 1.5 2\n", 1, "argument 1 of slot 131 must be an integer"},
        {"131 \"x\" 2\n", 1, "argument 1 of slot 131 must be an integer"},
        {"144 [1]\n", 1, "argument 1 of slot 144 must be a number"},
        {"122 2.5\n", 1, "argument 1 of slot 122 must be an address"},
        {"131 4294967296 1\n", 1, "argument 1 of slot 131 must be an integer"},
        {"draw 1\n", 1, "unknown statement draw"},
        {"dlm nothing\n", 1, "unknown export nothing"},
        {"dlm dlmARTShade_func\n", 1, "dlmARTShade_func takes 1 arguments, not 0"},
        {"set other 1\n", 1, "set takes dlmARTgorvexInfo or dlmARTrender_gwP and a value"},
        {"set dlmARTrender_gwP 8\n", 1, "bad value 8 for dlmARTrender_gwP"},
        {"view 8\n", 1, "view takes a view number 0-7"},
        {"png\n", 1, "png takes one file name"},
        {"host tcb 8 mode 1\n", 1, "bad host statement"},
        {"host tcb 1 colour 1\n", 1, "bad host statement"},
        {"host tcb 1 position 1 2\n", 1, "bad host statement"},
        {"host units 1\n", 1, "bad host statement"},
        {"host material 1 2\n", 1, "bad host statement"},
        {"host light 4 1 1 1 1 2\n", 1, "bad host statement"},
        {"host pelk 256\n", 1, "bad host statement"},
        {"host info 510 f64 1\n", 1, "bad host statement"},
        {"host info 8 i64 1\n", 1, "bad host statement"},
        {"host sky 1\n", 1, "bad host statement"},
        {"76 \"open 1 2 out:1 out:1\n", 1, "unterminated string"},
        {"122 [1 2\n", 1, "unterminated ["},
        {"122 [1 # 2]\n", 1, "unterminated ["},
        {"122 [1 x]\n", 1, "'x' is not a 32-bit word"},
        {"122 out:x\n", 1, "'out:x' needs a count"},
        {"122 \"a\"b\n", 1, "unexpected text after \"a\""},
        {"144 1e999\n", 1, "'1e999' is not an argument"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        std::istringstream in(c.script);
        std::vector<Statement> s;
        // Starts at 0, which no case expects, so a reader that fails without setting the line is
        // caught.
        int line = 0;
        std::string reason;
        EXPECT_FALSE(artscene::readScript(in, s, line, reason));
        EXPECT_EQ(line, c.line);
        // Compares the whole text, so rewording a reason in the reader means changing its row here
        // too.
        EXPECT_EQ(reason, c.reason);
    }
}

TEST_F(ArtsceneProgram, CallsPrintResultsAndOutputs) {
    const ProgramRun r = run(probe + "scene.art",
                      "2\n"
                      "1 5\n"
                      "3 2 3 1.5 0.25 [0 2.5] 4\n"
                      "81 1 2 3 4 5 6 7 8 9 0.5\n"
                      "28 outf:10\n"
                      "140 out:[10] out:1 out:1 out:1\n"
                      "141 outf:1 outf:1\n"
                      "22 1 at:5\n"
                      "22 -1 at:3\n"
                      "76 \"a b # c\" 3 4 out:1 out:1\n"
                      "195 123\n"
                      "dlm dlmARTShade_func 5\n"
                      "38\n"
                      "set dlmARTgorvexInfo 2\n"
                      "dlm dlmARTShade_func 5\n"
                      "38\n"
                      "set dlmARTrender_gwP -1\n"
                      "dlm dlmARTShade_func 0\n"
                      "38\n"
                      "0\n");
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    // The leading number is the statement's place in the script; statements with neither result
    // nor outputs, such as the fourth, print no line. A dash stands where a call has outputs but
    // no result. out:[10] passes 10 in and prints what the call leaves there, 11. Floats show nine
    // significant digits, hence 0.100000001.
    EXPECT_EQ(r.out,
              "1: 42\n"
              "2: 105\n"
              "3: 231554\n"
              "5: - 1 2 3 4 5 6 7 8 9 0.5\n"
              "6: - 11 -2 3 2147483647\n"
              "7: - -1 0.100000001\n"
              "8: 3 7 8 9\n"
              "9: -1 null\n"
              "10: 7 3 4\n"
              "11: 123\n"
              "13: 5\n"
              "16: 2005\n"
              "19: 2007\n");
}

// The first statement is valid and would print "1: 42", so the empty output proves that the whole
// script is checked before anything is called. A missing script and bad options share exit code 1.
TEST_F(ArtsceneProgram, RejectedScriptsRunNothing) {
    const ProgramRun r = run(probe + "scene.art", "2\n2 1\n");
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "artscene: scene.art:2: slot 2 takes 0 arguments, not 1\n");
    EXPECT_EQ(run(probe + "missing.art", "").code, 1);
    EXPECT_EQ(run(probe, "").code, 1) << "no script";
    EXPECT_EQ(run(probe + "--size 12 scene.art", "").code, 1);
    EXPECT_EQ(run(probe + "--bogus scene.art", "").code, 1);
}

// Exit code 2 covers both a module that cannot be loaded and one that loads but refuses, which the
// probe does when the environment variable is set.
TEST_F(ArtsceneProgram, ModulesThatDoNotLoadOrRefuse) {
    ProgramRun r = run("--module /nonexistent/none.so scene.art", "2\n");
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find("artscene: cannot load /nonexistent/none.so"), std::string::npos) << r.err;
    r = run(probe + "scene.art", "2\n", "ARTSCENE_PROBE_REFUSE=1");
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.out, "");
}

// Slot 14 passes the script check with its six arguments and fails only when called, so this gives
// code 4 rather than 1. Output printed before the failure stays, and the third statement never
// runs.
TEST_F(ArtsceneProgram, FailedStatementStopsTheRun) {
    const ProgramRun r = run(probe + "scene.art", "2\n14 1 2 3 4 5 6\n2\n");
    EXPECT_EQ(r.code, 4);
    EXPECT_EQ(r.out, "1: 42\n");
    EXPECT_EQ(r.err, "artscene: scene.art:2: slot 14 has no entry point\n");
}

TEST_F(ArtsceneProgram, LeakCheckCallsTheExitAndCountsRendererBlocks) {
    // The script takes a block through slot 1 and never calls slot 0, so a clean result depends on
    // --leaks making the exit call itself.
    EXPECT_EQ(run("--leaks " + probe + "scene.art", "1 0\n").code, 0) << "slot 0 frees what slot 1 took";
    // Here the script calls the exit itself, yet the block from slot 7 outlives it and gives code
    // 3. The same slot without --leaks ends with 0.
    const ProgramRun r = run("--leaks " + probe + "scene.art", "1 0\n7\n0\n");
    EXPECT_EQ(r.code, 3);
    EXPECT_EQ(r.err, "artscene: 1 \"Drux\" blocks remain after the exit\n");
    EXPECT_EQ(run(probe + "scene.art", "7\n").code, 0) << "without --leaks";
}

// These runs leave out the probe option, so the default module is loaded. The "<scene.art" in the
// arguments is a shell redirection that feeds the script to the "-" input. Scripts without any
// statement must succeed, also under --leaks, where the renderer was never initialised.
TEST_F(ArtsceneProgram, ReadsStandardInputAndLoadsGlistovaByDefault) {
    ProgramRun r = run("- <scene.art", "# nothing to run\n");
    EXPECT_EQ(r.code, 0) << r.err;
    r = run("--leaks - <scene.art", "\n");
    EXPECT_EQ(r.code, 0) << r.err;
    r = run("--leaks scene.art", "1 0\n131 0 0\n132 out:1 out:1\n0\n", "PPMCONFIG=none.ppm");
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "1: 0\n2: 1\n3: - 1280 1024\n");
    // Both picture statements pass the script check but have nothing to save from, so they fail at
    // run time with code 4.
    r = run("scene.art", "framepng f.png\n");
    EXPECT_EQ(r.code, 4);
    r = run("scene.art", "png p.png\n");
    EXPECT_EQ(r.code, 4) << "no view";
    EXPECT_EQ(r.err, "artscene: scene.art:1: no view is the drawing target for p.png\n");
}

TEST_F(ArtsceneProgram, ViewsHostDataAndPictures) {
    const ProgramRun r = run("--size 40x30 --png end.png --leaks scene.art",
                             "dlm dlmARTrenderAreaLights 3\n"
                             "view 3\n"
                             "1 0\n"
                             "host tcb 3 flags 4096\n"
                             "host tcb 3 position 1 2 3.5\n"
                             "host units 10 1000\n"
                             "host material 1 0 2\n"
                             "host material none\n"
                             "host light 4 2 1 1 1 2 0 0 0 1 0 0 0 1 0\n"
                             "host pelk 1\n"
                             "host info 144 i32 0x200000\n"
                             "host info 192 f64 0.25\n"
                             "host info none\n"
                             "set dlmARTrender_gwP 3\n"
                             "set dlmARTgorvexInfo 2\n"
                             "dlm dlmARTrenderAreaLights 3\n"
                             "dlm dlmARTrenderAreaLights 3\n"
                             "png \"mid picture.png\"\n",
                             "PPMCONFIG=none.ppm");
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "1: 0\n3: 0\n16: 1\n17: 1\n");
    // One picture comes from the --png option and one from the script, whose name has a space to
    // test quoting. Nothing was drawn, so both must be black at the 40 x 30 given by --size.
    // Pillow reads them, independently of the program's own PNG code.
    for (const char* picture : {"end.png", "mid picture.png"}) {
        const std::string check = "cd '" + dir.string() +
                                  "' && /usr/bin/python3 -c \"import sys; from PIL import Image; im = Image.open(sys.argv[1]); "
                                  "print(im.size, im.mode, im.getextrema())\" '" + picture + "' > pil.txt";
        ASSERT_EQ(std::system(check.c_str()), 0) << picture;
        EXPECT_EQ(readFile((dir / "pil.txt").string()), "(40, 30) RGB ((0, 0), (0, 0), (0, 0))\n") << picture;
    }
    // The value 2 lies in the range the script check accepts, so the failure comes at run time
    // with code 4; an out-of-range 8 is already rejected while reading.
    EXPECT_EQ(run("scene.art", "set dlmARTrender_gwP 2\n").code, 4) << "view 2 is not open";
}

TEST_F(ArtsceneProgram, DrawingStateScene) {
    // Runs a stored scene by its path, quoted for the shell, so the empty script passed here is
    // not the one executed.
    const ProgramRun r = run("--leaks '" RENDERER_TEST_SCENES "/drawing_state.art'", "", "PPMCONFIG=none.ppm");
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, "5: 0\n6: 0\n7: 0\n9: 1\n12: 0\n23: 0\n");
}

}  // namespace
}  // namespace renderertest
