// PPM_FEEDBACK: the syntax of its two parts, the trace records of host and
// pipe messages (read back as little-endian words), the record-only modes
// that let only system commands through, and files that cannot be made.
#include "board_fixture.h"

#include "node_link.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace renderertest {
namespace {

// The opcode tables hold plain function pointers, so the handlers can only report through these
// globals. SetUp zeroes them before each test.
int pipeCalls = 0;
int pixelCalls = 0;
// One message to opcode 16 raises both counts when nothing holds it back. A rise in pipeCalls
// alone means that the step from pipe to pixel node withheld it.
void countPipe() {
    ++pipeCalls;
    nodeLink_forwardToPixel();
}
void countPixel(NodeMessage*) { ++pixelCalls; }

// The 32-bit little-endian words of a file.
std::vector<uint32_t> wordsOf(const std::string& bytes) {
    std::vector<uint32_t> words;
    // Adding 4 to i, rather than subtracting it from the unsigned size, keeps files shorter than a
    // word from wrapping. One to three trailing bytes are ignored.
    for (size_t i = 0; i + 4 <= bytes.size(); i += 4) {
        const auto* b = reinterpret_cast<const unsigned char*>(bytes.data() + i);
        // Bytes 02 00 10 00 give 0x00100002. The top byte is cast first because shifting an int of
        // 128 or more by 24 would reach the sign bit.
        words.push_back(b[0] | b[1] << 8 | b[2] << 16 | static_cast<uint32_t>(b[3]) << 24);
    }
    return words;
}

class FeedbackTrace : public BoardFixture {
protected:
    void SetUp() override {
        BoardFixture::SetUp();
        pipeCalls = pixelCalls = 0;
    }
    // Starts the board under PPM_FEEDBACK value, with counting handlers for
    // opcode 16 on both nodes.
    void start(const char* value) {
        // The value has to be set before NODEinit, which makes the trace files and already records
        // its own system command. Tables are indexed by opcode / 4, hence slot 4 for 16.
        vennadokTest_setConfig("PPM_FEEDBACK", value);
        ASSERT_EQ(NODEinit(0), 0);
        pipeOpcodeTable[4] = countPipe;
        pixelOpcodeTable[4] = countPixel;
    }
    static bool exists(const char* name) { return std::filesystem::exists(name); }
    size_t filesMade() const {
        // Counts the direct entries of dir without descending, so a subdirectory counts as one
        // whatever it holds.
        return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(dir), {}));
    }
};

TEST(FeedbackSyntax, Parts) {
    // A leading @ selects record-only, a colon introduces the file name up to the comma, and
    // unknown parts are ignored. "hostpipe" counts as host with the default name, while "host:"
    // keeps an empty name.
    const struct {
        const char* value;
        TraceMode host;
        const char* hostFile;
        TraceMode pipe;
        const char* pipeFile;
    } cases[] = {
        {"host", TRACE_RECORD, "ppmh2p.d", TRACE_NONE, ""},
        {"@host", TRACE_RECORD_ONLY, "ppmh2p.d", TRACE_NONE, ""},
        {"host,pipe", TRACE_RECORD, "ppmh2p.d", TRACE_RECORD, "ppmp2p.d"},
        {"host:h.d,@pipe", TRACE_RECORD, "h.d", TRACE_RECORD_ONLY, "ppmp2p.d"},
        {"pipe:p.d", TRACE_NONE, "", TRACE_RECORD, "p.d"},
        {"@pipe:dir\\p.d,rest", TRACE_NONE, "", TRACE_RECORD_ONLY, "dir\\p.d"},
        {"host:", TRACE_RECORD, "", TRACE_NONE, ""},
        {"hostpipe", TRACE_RECORD, "ppmh2p.d", TRACE_NONE, ""},
        {"other", TRACE_NONE, "", TRACE_NONE, ""},
        {"", TRACE_NONE, "", TRACE_NONE, ""},
        {"host,other", TRACE_RECORD, "ppmh2p.d", TRACE_NONE, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        const FeedbackPlan plan = nodeTrace_parseFeedback(c.value);
        EXPECT_EQ(plan.hostMode, c.host);
        EXPECT_EQ(plan.pipeMode, c.pipe);
        if (c.host != TRACE_NONE) {
            EXPECT_EQ(plan.hostFile, c.hostFile);
        }
        if (c.pipe != TRACE_NONE) {
            EXPECT_EQ(plan.pipeFile, c.pipeFile);
        }
    }
}

TEST_F(FeedbackTrace, UnsetMeansNoFilesAndDirectDispatch) {
    // start() would set PPM_FEEDBACK, so this test repeats its other steps by hand.
    ASSERT_EQ(NODEinit(0), 0);
    pipeOpcodeTable[4] = countPipe;
    pixelOpcodeTable[4] = countPixel;
    send(16, {1, 2});
    EXPECT_EQ(pipeCalls, 1);
    EXPECT_EQ(pixelCalls, 1);
    EXPECT_EQ(filesMade(), 0u);
}

TEST_F(FeedbackTrace, HostAndPipeRecordEveryMessage) {
    start("host,pipe");
    // 388 is the pipe's transform query; here it takes the forwarding entry.
    pipeOpcodeTable[388 / 4] = pipe_forwardEntry;
    send(388 | kOpcodeHostBit, {});
    send(16, {640, 480});
    // The exit has to run before the files are read, since its record is the last one expected.
    NODEexit();
    const std::vector<uint32_t> host = wordsOf(readFile("ppmh2p.d"));
    // A record opens with opcode << 16 | word count: 388 is 0x184, so 0x01840000, and the host bit
    // of the sent opcode does not appear.
    const std::vector<uint32_t> expected = {
        0x00000002, 12, 0,     // NODEinit's system command
        0x01840000,            // 388 without words
        0x00100002, 640, 480,  // 16 with two words
        0x00000001, 0,         // the exit
    };
    EXPECT_EQ(host, expected);
    // The pipe forwards all but 388, which the test tables forward as well.
    EXPECT_EQ(wordsOf(readFile("ppmp2p.d")), expected);
    EXPECT_EQ(pipeCalls, 1);
    EXPECT_EQ(pixelCalls, 1);
}

TEST_F(FeedbackTrace, RecordOnlyHostLetsOnlySystemCommandsThrough) {
    start("@host");
    EXPECT_TRUE(exists("ppmh2p.d"));
    // Drops whatever start-up printed, so that the comparison below sees the words of this message
    // alone.
    printedTexts().clear();
    send(16, {0x20, 0x30});
    EXPECT_EQ(pipeCalls, 0);
    EXPECT_EQ(printedTexts(), (std::vector<std::string>{"0x00100002\n", "0x00000020\n", "0x00000030\n"}));
    send(0, {SYSCMD_EXIT});
    EXPECT_EQ(nodeLink.replyPathOpen, 0) << "system commands still run";
    // In this mode the file is created but stays empty; the words go out as printed text, header
    // first.
    EXPECT_EQ(readFile("ppmh2p.d"), "");
}

TEST_F(FeedbackTrace, NamedHostFileAndRecordOnlyPipe) {
    start("host:h.d,@pipe");
    send(16, {7, 8});
    EXPECT_EQ(pipeCalls, 1);
    EXPECT_EQ(pixelCalls, 0) << "the pixel node executes only system commands";
    // Read without NODEexit, so records must be readable while the nodes are still running.
    EXPECT_EQ(wordsOf(readFile("h.d")), (std::vector<uint32_t>{2, 12, 0, 0x00100002, 7, 8}));
    EXPECT_EQ(wordsOf(readFile("ppmp2p.d")), (std::vector<uint32_t>{2, 12, 0, 0x00100002, 7, 8}));
    EXPECT_FALSE(exists("ppmh2p.d"));
}

TEST_F(FeedbackTrace, PipeOnlyWithAHostStyleName) {
    std::filesystem::create_directory(dir / "t");
    start("pipe:t\\p.d");
    send(16, {5});
    EXPECT_EQ(wordsOf(readFile("t/p.d")), (std::vector<uint32_t>{2, 12, 0, 0x00100001, 5}));
    // The one entry is the directory t itself. A file literally named t\p.d beside it would make
    // two, so this shows that the backslash was taken as a separator.
    EXPECT_EQ(filesMade(), 1u);
    EXPECT_EQ(pixelCalls, 1);
}

TEST_F(FeedbackTrace, UncreatableFileLeavesItsDirectionUntraced) {
    // start() still requires NODEinit to return 0: a trace that cannot be opened costs a warning,
    // not the start of the board.
    start("host:missing/dir/h.d,pipe:missing/p.d");
    EXPECT_EQ(printedCount("WARNING: Can't open feedback file missing/dir/h.d\n"), 1);
    EXPECT_EQ(printedCount("WARNING: Can't open feedback file missing/p.d\n"), 1);
    send(16, {1});
    EXPECT_EQ(pipeCalls, 1);
    EXPECT_EQ(pixelCalls, 1);
    EXPECT_EQ(nodeLink.hostTrace, nullptr);
    EXPECT_EQ(nodeLink.pipeTrace, nullptr);
}

}  // namespace
}  // namespace renderertest
