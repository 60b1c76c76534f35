// olecvt over bramhold.so: the listing through --trace, settings, options
// and inputs it refuses, and the c-directory it names.
#include "bramhold_module_fixture.h"
#include "olecvt_run.h"
#include "olecvt_sha256.h"

namespace oletest {
namespace {

// Runs the real program as a separate process. Each test gets its own fixture object and with it
// its own scratch directory, so files left by one test cannot affect another.
class Olecvt : public ::testing::Test {
protected:
    ProgramResult run(std::vector<std::string> args) {
        args.insert(args.begin(), OLECVT_PATH);
        return runProgram(args, {}, dir_.path());
    }
    static std::vector<std::string> traceLines(const std::string& err) {
        std::vector<std::string> traced;
        for (const std::string& line : linesOf(err)) {
            // The prefix "trace: " has seven characters and must stand at the start of the line;
            // other messages on the error stream are passed over.
            if (line.rfind("trace: ", 0) == 0) traced.push_back(line.substr(7));
        }
        return traced;
    }
    ScratchDir dir_;
};

TEST_F(Olecvt, ListingThroughTheDebugger) {
    const ProgramResult r = run({"--config", "?", "--trace"});
    EXPECT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> traced = traceLines(r.err);
    ASSERT_EQ(traced.size(), 34u) << r.err;
    EXPECT_NE(traced[0].find("]  DebugLogLevel                 00000000"), std::string::npos);
    // The listing goes to the error stream, which keeps the standard output free for translated
    // elements.
    EXPECT_EQ(r.out, "");
}

TEST_F(Olecvt, SettingsAndTextsInOrder) {
    const std::string cdir = dir_.file("c");
    std::filesystem::create_directory(cdir);
    // The texts are applied in the order given, so the "?" has to come last to list what --set and
    // the first text have changed.
    const ProgramResult r = run({"--set", "Config_IPCTimeout=1000", "--config", "CrossHatchSpace1 2.5", "--config",
                                 "?", "--trace", "--cdir", cdir});
    EXPECT_EQ(r.status, 0) << r.err;
    const std::string err = r.err;
    EXPECT_NE(err.find("IPCTimeout                    1000"), std::string::npos) << err;
    EXPECT_NE(err.find("CrossHatchSpace1              2.500000"), std::string::npos) << err;
    // The file copy of the log lies in the c-directory named.
    EXPECT_EQ(linesOf(readFile(cdir + "/bramhold.log")).size(), 34u);
}

TEST_F(Olecvt, RefusedInvocations) {
    // In turn: an unknown option, --set without a value, a setting without "=", one without a
    // name, --config without a text, two inputs, and an input that does not exist. Status 2 stands
    // for these, while the later tests expect 1 for an input that was read but failed to
    // translate.
    const std::vector<std::vector<std::string>> cases = {
        {"--bad"}, {"--set"}, {"--set", "novalue"}, {"--set", "=1"}, {"--config"}, {"a", "b"}, {"missing.wmf"},
    };
    for (const auto& args : cases) {
        const ProgramResult r = run(args);
        EXPECT_EQ(r.status, 2) << args[0];
        EXPECT_NE(r.err.find("olecvt: "), std::string::npos) << args[0];
    }
    // Giving no arguments at all is not an error.
    EXPECT_EQ(run({}).status, 0);
}

TEST_F(Olecvt, TranslatesInputsThroughTheModule) {
    const std::string walk = std::string(OLE_TESTDATA) + "/walk.wmf";
    const std::string cdir = dir_.file("c");
    std::filesystem::create_directory(cdir);
    // The setting turns on the translation log, which is looked for below as meta.txt in the
    // c-directory.
    ProgramResult r = run({"--set", "Debug_CreateWmfxlateLogFile=1", "--cdir", cdir, walk});
    EXPECT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> lines = linesOf(r.out);
    ASSERT_EQ(lines.size(), 7u) << r.out;
    EXPECT_EQ(lines[0], R"({"d":0,"t":"line","c":84,"w":0,"s":0,"fill":null,"gg":0,"lk":null,"p":[[110,60],[900,700]]})");
    EXPECT_EQ(r.err.find("Error translating"), std::string::npos) << r.err;
    EXPECT_NE(readFile(cdir + "/meta.txt").find("0x0213,  5, LINETO"), std::string::npos);

    const ProgramResult toFile = run({"--out", dir_.file("out.jsonl"), walk});
    EXPECT_EQ(toFile.status, 0) << toFile.err;
    EXPECT_EQ(toFile.out, "");
    // The result r still holds the first run, so the file must contain exactly what that run
    // printed.
    EXPECT_EQ(readFile(dir_.file("out.jsonl")), r.out);
    EXPECT_EQ(run({"--out", dir_.file("no/such/dir/out.jsonl"), walk}).status, 2);

    // A picture for people: well-formed SVG with one drawing per element
    // (and its style).
    const ProgramResult picture = run({"--svg", dir_.file("walk.svg"), walk});
    EXPECT_EQ(picture.status, 0) << picture.err;
    // The parser exits with an error on text that is not well-formed. The tags it returns carry
    // their namespace in front, which is why the script tests how they end. The 7 drawings match
    // the 7 element lines above.
    const ProgramResult parsed = runProgram(
        {"/usr/bin/python3", "-c",
         "import sys, xml.etree.ElementTree as t; r = t.parse(sys.argv[1]).getroot(); "
         "print(len([c for c in r if not c.tag.endswith('style')]))",
         dir_.file("walk.svg")},
        {}, dir_.path());
    EXPECT_EQ(parsed.status, 0) << parsed.err;
    EXPECT_EQ(parsed.out, "7\n");

    // This way round goes through m.wmf in the c-directory and must give the same elements as the
    // direct one.
    const ProgramResult viaFile = run({"--via-file", "--cdir", cdir, walk});
    EXPECT_EQ(viaFile.status, 0) << viaFile.err;
    EXPECT_EQ(viaFile.out, r.out);
    EXPECT_EQ(readFile(cdir + "/m.wmf"), readFile(walk));  // written unchanged

    // Records that all fault: one message each through the host printer.
    std::string faulty = readFile(walk).substr(22, 18);
    // A complete record of six bytes with no parameters after its function number, so the
    // translator has nothing to read the pen from. Three copies must give three messages, numbered
    // from 0, which shows that a fault does not end the run.
    const char pen[] = {3, 0, 0, 0, char(0xFA), 2};
    for (int i = 0; i < 3; ++i) faulty.append(pen, sizeof pen);
    writeFile(dir_.file("faulty.wmf"), faulty);
    r = run({"--cdir", cdir, dir_.file("faulty.wmf")});
    EXPECT_EQ(r.status, 1);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NE(r.err.find(" Error translating metafile record " + std::to_string(i) + ".\n"), std::string::npos)
            << r.err;
    }
    // An empty file can be read, so it fails in the translation with status 1 and not as a refused
    // input with 2.
    writeFile(dir_.file("empty.wmf"), "");
    r = run({"--cdir", cdir, dir_.file("empty.wmf")});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("Image fetch failure! ("), std::string::npos) << r.err;
}

TEST_F(Olecvt, DesignStepsAddAndUpdateGroups) {
    const std::string walk = std::string(OLE_TESTDATA) + "/walk.wmf";
    const std::string cdir = dir_.file("c");
    std::filesystem::create_directory(cdir);
    // A new group from INPUT: the next group number and the key {1, 0} of a
    // container that has given no number yet.
    ProgramResult r = run({"--cdir", cdir, "--add-new", "--design-out", dir_.file("added.jsonl"), walk});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(readFile(cdir + "/m.wmf"), readFile(walk));
    const std::vector<std::string> added = linesOf(readFile(dir_.file("added.jsonl")));
    ASSERT_EQ(added.size(), 7u);
    // All seven elements must share the group number, while the linkage below is only required
    // somewhere in the design.
    for (const std::string& line : added) {
        EXPECT_NE(line.find(R"("gg":1,)"), std::string::npos) << line;
    }
    EXPECT_NE(readFile(dir_.file("added.jsonl")).find(R"("lk":[1,0])"), std::string::npos);

    // The group replaced in place from a metafile named by @FILE: one cell
    // with the group and the linkage.
    r = run({"--cdir", cdir, "--design", dir_.file("added.jsonl"), "--update", "1 @" + walk + " 0", "--design-out",
             dir_.file("updated.jsonl")});
    EXPECT_EQ(r.status, 0) << r.err;
    const std::string updated = readFile(dir_.file("updated.jsonl"));
    size_t live = 0;
    for (const std::string& line : linesOf(updated)) {
        // Replaced elements stay in the file marked as deleted, so they must be left out of the
        // count. Lines with another d are passed over too; the single one left has to be the cell.
        if (line.rfind(R"({"d":0,)", 0) == 0 && line.find(R"("del":true)") == std::string::npos) {
            ++live;
            EXPECT_EQ(line.rfind(R"({"d":0,"t":"cell",)", 0), 0u) << line;
            EXPECT_NE(line.find(R"("gg":1,"lk":[1,0])"), std::string::npos) << line;
        }
    }
    EXPECT_EQ(live, 1u) << updated;

    // Refusals: no gg number (design unchanged), unreadable @FILE, a design
    // that does not load, --add-new without INPUT.
    r = run({"--design", dir_.file("added.jsonl"), "--update", "", "--design-out", dir_.file("same.jsonl")});
    // A bad update request gives status 1 and the design is still written, unchanged. The refusals
    // below, about files and arguments that cannot be used, give 2.
    EXPECT_EQ(r.status, 1);
    EXPECT_NE((r.out + r.err).find("Missing gg number."), std::string::npos) << r.out << r.err;
    EXPECT_EQ(readFile(dir_.file("same.jsonl")), readFile(dir_.file("added.jsonl")));
    EXPECT_EQ(run({"--update", "1 @" + dir_.file("none.wmf")}).status, 2);
    writeFile(dir_.file("bad.jsonl"), "{\"d\":0,\"t\":\"line\"}\n");
    r = run({"--design", dir_.file("bad.jsonl")});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("missing \"p\""), std::string::npos) << r.err;
    EXPECT_EQ(run({"--design", dir_.file("none.jsonl")}).status, 2);
    EXPECT_EQ(run({"--cdir", cdir, "--add-new"}).status, 2);
    EXPECT_EQ(run({"--design-out", dir_.file("no/such/dir/x.jsonl")}).status, 2);
}

TEST(OlecvtInput, Sha256OfRasters) {
    const std::string abc = "abc";
    EXPECT_EQ(bramhold::sha256Hex(reinterpret_cast<const uint8_t*>(abc.data()), abc.size()),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // A null pointer is allowed as long as the length is 0.
    EXPECT_EQ(bramhold::sha256Hex(nullptr, 0), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    // One million bytes are exactly 15625 blocks of 64, so the padding needs a block of its own.
    const std::string million(1000000, 'a');
    EXPECT_EQ(bramhold::sha256Hex(reinterpret_cast<const uint8_t*>(million.data()), million.size()),
              "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
}

TEST(OlecvtInput, KindsAndPlaceableHeaders) {
    std::vector<uint8_t> emf(88, 0);
    // The first record type and the " EMF" signature at offset 40 are set in an otherwise empty
    // 88-byte header, and that is enough to be taken as enhanced.
    emf[0] = 1;
    emf[40] = ' ', emf[41] = 'E', emf[42] = 'M', emf[43] = 'F';
    bramhold::MetafileInput m = bramhold::classifyMetafile(emf);
    EXPECT_TRUE(m.enhanced);
    EXPECT_EQ(m.bytes.size(), 88u);

    std::vector<uint8_t> placeable = {0xD7, 0xCD, 0xC6, 0x9A};
    placeable.resize(22, 0);
    const std::vector<uint8_t> wmf = {1, 0, 9, 0, 0, 3, 12, 0, 0, 0};
    // With the 22-byte header in front, the result must be only the bytes after it; without it,
    // the same bytes must come back unchanged.
    placeable.insert(placeable.end(), wmf.begin(), wmf.end());
    m = bramhold::classifyMetafile(placeable);
    EXPECT_FALSE(m.enhanced);
    EXPECT_EQ(m.bytes, wmf);
    m = bramhold::classifyMetafile(wmf);
    EXPECT_EQ(m.bytes, wmf);
    // Shorter than the four-byte key, so it cannot be matched as a placeable header and all three
    // bytes are kept.
    m = bramhold::classifyMetafile({0xD7, 0xCD, 0xC6});  // too short for anything
    EXPECT_FALSE(m.enhanced);
    EXPECT_EQ(m.bytes.size(), 3u);
}

}  // namespace
}  // namespace oletest
