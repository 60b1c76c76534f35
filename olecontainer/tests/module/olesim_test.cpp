// olesim over bramhold.so: a script of host requests before, during and
// after the OLE thread, with each command's line and its traces, host
// events on time-out, and the scripts it refuses.
#include "bramhold_module_fixture.h"

namespace oletest {
namespace {

class Olesim : public ::testing::Test {
protected:
    // Writes the script to a file and runs it with trace level 1, so that the traces of the
    // requests appear in the output. The script's path is added last, after any extra options.
    ProgramResult run(const std::string& script, std::vector<std::string> args = {}) {
        writeFile(dir_.file("s.txt"), script);
        args.insert(args.begin(), OLESIM_PATH);
        args.insert(args.begin() + 1, {"--cdir", dir_.path(), "--set", "Debug_DebugLogLevel=1"});
        args.push_back(dir_.file("s.txt"));
        return runProgram(args, {}, dir_.path());
    }
    // The command lines of the output (effects left out).
    static std::vector<std::string> commandLines(const std::string& out) {
        std::vector<std::string> lines;
        for (const std::string& line : linesOf(out)) {
            // Each command reports one line with its rc, which makes this mark enough to separate
            // them from traces and other effects.
            if (line.find(": rc=") != std::string::npos) lines.push_back(line);
        }
        return lines;
    }
    ScratchDir dir_;
};

TEST_F(Olesim, RequestsBeforeDuringAndAfterTheThread) {
    const ProgramResult r = run(
        "# before the thread\nsave\nstart\n\nsave\nverbs 1\ninsert 0 0 10 10\ninsert-nowait\nwait\n"
        "draw 1\nlinks\nadd 3 link\ndelete 1\npoll\nstop\nsave\n");
    // Requests that fail, such as the two saves outside the thread's life, do not make the script
    // fail.
    EXPECT_EQ(r.status, 0) << r.err;
    // One line for each of the 14 commands; the comment and the blank line give none. rc is 1 only
    // while the thread is not running. With the thread up, a request about an object that does not
    // exist still has rc 0 and shows the failure in its other fields.
    const std::vector<std::string> expected{
        "save: rc=1 status=0",
        "start: rc=0 status=0",
        "save: rc=0 status=0",
        "verbs: rc=0 status=1 count=0 names=",
        "insert: rc=0 status=0 number=-1",
        "insert-nowait: rc=0 status=0",
        "wait: rc=0 status=0",
        "draw: rc=0 status=0 hmf=0",
        "links: rc=0 status=0 result=2",  // no answer scripted: cancelled
        "add: rc=0 status=0",
        "delete: rc=0 status=0 succ=0",
        "poll: rc=0 status=0",
        "stop: rc=0 status=0",
        "save: rc=1 status=0",
    };
    EXPECT_EQ(commandLines(r.out), expected) << r.out;
    const std::vector<std::string> lines = linesOf(r.out);
    ASSERT_GE(lines.size(), 2u);
    // The trace comes directly after the line of the command that caused it, here the save before
    // start.
    EXPECT_EQ(lines[1], "trace: bramholdClientStub_saveAllObjectsToFile: OLE thread not active");
    EXPECT_NE(r.out.find("trace: bramholdIpcStub_processPTMMessages: WMPTM_GET_VERBS_FROM_OBJECT.\n"),
              std::string::npos);
    EXPECT_NE(r.out.find("trace: bramholdIpcStub_processPTMMessages: WMPTM_ADD_NEW_OBJECT_TO_STORAGE.\n"),
              std::string::npos);
}

TEST_F(Olesim, ObjectsInsertedAddedDrawnChangedAndDeleted) {
    const ProgramResult r = run(
        "server shapes picture=pen_0_1_0xff;line_0_0_50_50;rect_5_5_20_20 verbs=3\nstart\ninsert 0 0 10 10\n"
        "verbs 1\nactivate 1 0\ndraw 1\nchange 1 line 1 1 2 2\ndraw 1\ncopy shapes rect 0 0 3 3\nadd 2\n"
        "copy link c:\\x.txt\nadd 3 link\ncopy picture line 0 0 1 1\nadd 4\ncopy unreadable\nadd 8\n"
        "server cancel\ninsert\nserver link\ninsert\nlinks update\ndelete 1\ndraw 99\ndelete-all\nstop\n");
    EXPECT_EQ(r.status, 0) << r.err;
    // The flags tell the objects apart: 8 for those inserted or pasted from a server, 4 for links,
    // 2 for a plain picture. Neither the unreadable paste nor the cancelled insert leaves an
    // object, so the next insert gets number 5. Object 1 is deleted by itself, which leaves four
    // for delete-all.
    const std::vector<std::string> expected{
        "server: rc=0 status=0",
        "start: rc=0 status=0",
        "insert: rc=0 status=0 number=1 flags=8",
        "verbs: rc=0 status=0 count=3 names=Verb0|Verb1|Verb2",
        "activate: rc=0 status=0",
        "draw: rc=0 status=0 hmf=1 elements=3,6",
        "change: rc=0 status=0",
        "draw: rc=0 status=0 hmf=1 elements=3",
        "copy: rc=0 status=0",
        "add: rc=0 status=0 flags=8",
        "copy: rc=0 status=0",
        "add: rc=0 status=0 flags=4",
        "copy: rc=0 status=0",
        "add: rc=0 status=0 flags=2",
        "copy: rc=0 status=0",
        "add: rc=0 status=1",
        "server: rc=0 status=0",
        "insert: rc=0 status=0 number=-1",
        "server: rc=0 status=0",
        "insert: rc=0 status=0 number=5 flags=4",
        // The dialog lists the two links (added 3 and inserted 5).
        "links: rc=0 status=0 result=1 listed=2 updated=2",
        "delete: rc=0 status=0 succ=1",
        "draw: rc=0 status=0 hmf=0",
        "delete-all: rc=0 status=0 deleted=4 left=0",
        "stop: rc=0 status=0",
    };
    EXPECT_EQ(commandLines(r.out), expected) << r.out;
    EXPECT_NE(r.out.find("trace: bramholdConObject_insertObjectIntoDgn: Forcing initial update, ObjectId 1.\n"),
              std::string::npos);
    EXPECT_NE(r.out.find("trace: bramholdConObject_insertObjectIntoDgn:  INVALID!  maybe from cancel?.\n"),
              std::string::npos);
}

TEST_F(Olesim, SavedObjectsLoadInANewProcess) {
    // Both processes get the same temporary directory and name the same design; this is how the
    // second one finds what the first one saved.
    const std::string env = "TMPDIR=" + dir_.path();
    writeFile(dir_.file("save.txt"),
              "design /designs/plant.dgn\nstart\nlist\nserver shapes\ninsert 5 5 10 10\nserver link\ninsert\n"
              "copy picture line 0 0 1 1\nadd 3\nsave\nstop\n");
    ProgramResult r = runProgram({OLESIM_PATH, "--cdir", dir_.path(), dir_.file("save.txt")}, {env}, dir_.path());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("list: rc=0 status=0 objects= next=1\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("save: rc=0 status=0\n"), std::string::npos) << r.out;
    writeFile(dir_.file("open.txt"), "design /designs/plant.dgn\nstart\nopen\nlist\nclose\nlist\nopen\nstop\n");
    r = runProgram({OLESIM_PATH, "--cdir", dir_.path(), dir_.file("open.txt")}, {env}, dir_.path());
    ASSERT_EQ(r.status, 0) << r.err;
    // The listing gives each object as number:flags. After close the list is empty but next stays
    // at 4, so the numbers of the closed objects are not handed out again, and a second open still
    // succeeds.
    const std::vector<std::string> expected{
        "design: rc=0 status=0",  "start: rc=0 status=0",
        "open: rc=0 status=0",    "list: rc=0 status=0 objects=1:8,2:4,3:10 next=4",
        "close: rc=0 status=0",   "list: rc=0 status=0 objects= next=4",
        "open: rc=0 status=0",    "stop: rc=0 status=0",
    };
    EXPECT_EQ(commandLines(r.out), expected) << r.out;
    // A server that faults while loading: its objects skipped, the static
    // picture (no server) loads.
    writeFile(dir_.file("fault.txt"), "design /designs/plant.dgn\nserver shapes fault=load\nstart\nopen\nlist\nstop\n");
    // 67108865 is 0x04000001 written in decimal, because variables are read as decimal: the usual
    // level 1 plus one more bit for the message checked below.
    r = runProgram({OLESIM_PATH, "--cdir", dir_.path(), "--set", "Debug_DebugLogLevel=67108865", dir_.file("fault.txt")},
                   {env}, dir_.path());
    ASSERT_EQ(r.status, 0) << r.err;
    // Objects 1 and 2 are left out, but next is still 4, so their numbers are not given to new
    // objects.
    EXPECT_NE(r.out.find("list: rc=0 status=0 objects=3:10 next=4\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("object 1 failed to load 0xc0000005, ignoring damaged object.\n"), std::string::npos)
        << r.out;
}

TEST_F(Olesim, PollReplacesGroupsOfALoadedDesign) {
    // Group 5 carries the linkage {1, 0} in the box (0 0)-(100 100); group 6
    // has no linkage.
    writeFile(dir_.file("d.jsonl"),
              "{\"d\":0,\"t\":\"line\",\"c\":1,\"w\":0,\"s\":0,\"fill\":null,\"gg\":5,\"lk\":[1,0],"
              "\"p\":[[0,0],[100,100]]}\n"
              "{\"d\":0,\"t\":\"line\",\"c\":1,\"w\":0,\"s\":0,\"fill\":null,\"gg\":6,\"lk\":null,\"p\":[[0,0],[1,1]]}\n");
    const ProgramResult r = run(
        "server shapes picture=pen_0_1_0xff;line_0_0_50_50;rect_5_5_20_20\nload-design " + dir_.file("d.jsonl") +
        "\nstart\ninsert 0 0 10 10\npoll\ndump-design\nchange 1 line 1 1 2 4\npoll\ndump-design\n"
        "server shapes\ninsert\npoll\ndump-design\nsave-design " + dir_.file("out.jsonl") +
        "\nload-design " + dir_.file("none.jsonl") + "\nstop\n");
    EXPECT_EQ(r.status, 0) << r.err;
    // The live entries read as index:type:group:linkage. Each poll after a change deletes the old
    // element of group 5 and adds a new cell at the end, so its index goes from 2 to 3 while group
    // and linkage stay. Loading a missing design gives rc 1, and the script goes on to stop.
    const std::vector<std::string> expected{
        "server: rc=0 status=0",
        "load-design: rc=0 status=0",
        "start: rc=0 status=0",
        "insert: rc=0 status=0 number=1 flags=8",
        "poll: rc=0 status=0",
        // One cell (type 2) with the same group and the linkage.
        "dump-design: rc=0 status=0 live=1:3:6:-,2:2:5:1.0",
        "change: rc=0 status=0",
        "poll: rc=0 status=0",
        "dump-design: rc=0 status=0 live=1:3:6:-,3:2:5:1.0",  // replaced in place again
        "server: rc=0 status=0",
        "insert: rc=0 status=0 number=2 flags=8",
        "poll: rc=0 status=0",
        "dump-design: rc=0 status=0 live=1:3:6:-,3:2:5:1.0",  // no group made
        "save-design: rc=0 status=0",
        "load-design: rc=1 status=0",
        "stop: rc=0 status=0",
    };
    EXPECT_EQ(commandLines(r.out), expected) << r.out;
    EXPECT_NE(r.out.find("Box (0 0 0)  (100 100 0)  1 elements"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("After  Box (0 0 0)  (100 100 0)"), std::string::npos) << r.out;
    // Object 2 was inserted without any element in the design carrying its linkage, so the poll
    // reports it and leaves the design alone.
    EXPECT_NE(r.out.find("can't find GG for object 2.\n"), std::string::npos) << r.out;
    // The saved cell keeps the old box.
    const std::string saved = readFile(dir_.file("out.jsonl"));
    EXPECT_NE(saved.find(R"({"d":0,"t":"cell","c":0,"w":0,"s":0,"fill":null,"gg":5,"lk":[1,0],"n":1,)"),
              std::string::npos) << saved;
    // These are opposite corners of the box from (0,0) to (100,100). The object was inserted as 10
    // by 10, so the size comes from the replaced group and not from the object.
    EXPECT_NE(saved.find(R"("p":[[0,100],[100,0]]})"), std::string::npos) << saved;
}

TEST_F(Olesim, RefusesUnknownCommandsAndArguments) {
    // These cover unknown words, arguments that are missing or not numbers, and a wait with no
    // insert-nowait before it. The first script has a valid command ahead of the bad one, so
    // status 2 is also given when part of the script could be carried out.
    for (const char* script : {"start\nbogus\n", "verbs x\n", "insert 1 2\n", "server teapot\n",
                               "server shapes colour=red\n", "server shapes fault=all\n", "copy teapot\n",
                               "copy link\n", "wait\n"}) {
        const ProgramResult r = run(script);
        EXPECT_EQ(r.status, 2) << script;
        EXPECT_NE(r.err.find("olesim: line "), std::string::npos) << script << r.err;
    }
    // An unknown option is refused with the same status even though the empty script has nothing
    // wrong in it.
    EXPECT_EQ(run("", {"--bad"}).status, 2);
}

}  // namespace
}  // namespace oletest
