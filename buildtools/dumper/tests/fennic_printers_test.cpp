// The printers on their own: the hex dump against xxd -g1 output reshaped
// into our line format, and the data-definition and message-list printers
// on blocks whose counts claim more than the bytes hold.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "ddef_printer.h"
#include "fennic_run.h"
#include "hexdump.h"
#include "msglist_printer.h"

namespace {

// What a printer wrote into a temporary stream.
template <typename Print>
std::string captured(Print print) {
  std::FILE* f = std::tmpfile();
  print(f);
  std::fflush(f);
  std::rewind(f);
  std::string text;
  char buf[4096];
  for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) text.append(buf, n);
  std::fclose(f);
  return text;
}

// xxd -g1 of the bytes, each line "oooooooo: xx xx ..  text" rebuilt as
// "%.6x  " offset, "xx " per byte, blanks for missing bytes, "| text".
std::string xxdReshaped(const std::string& path) {
  // xxd's columns: 8-digit offset and ": " (10), 16 x "xx " (48), a blank, the text.
  const std::string script =
      "import sys\n"
      "for line in sys.stdin.read().splitlines():\n"
      "    hexes = line[10:58].split()\n"
      "    sys.stdout.write('%06x  ' % int(line[:8], 16) + ''.join(h + ' ' for h in hexes)"
      " + '   ' * (16 - len(hexes)) + '| ' + line[59:] + '\\n')\n";
  writeFile(path + ".py", script);
  const std::string cmd = "xxd -g1 -c16 " + path + " | /usr/bin/python3 " + path + ".py > " + path + ".xxd";
  EXPECT_EQ(std::system(cmd.c_str()), 0);
  return readFile(path + ".xxd");
}

TEST(FennicHexDump, MatchesXxdForEveryLineShape) {
  std::mt19937 rng(7);
  for (size_t size : {1u, 15u, 16u, 17u, 31u, 333u, 70000u}) {
    std::string bytes(size, '\0');
    for (auto& c : bytes) c = char(rng());
    const std::string path = fixturePath("hex_" + std::to_string(size) + ".bin");
    writeFile(path, bytes);
    const std::string expected = xxdReshaped(path);
    for (HexDumpPath way : {HexDumpPath::best, HexDumpPath::portable}) {
      const std::string ours = captured(
          [&](std::FILE* f) { dumpHex(f, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), way); });
      EXPECT_EQ(ours, expected) << "size " << size << (way == HexDumpPath::best ? "" : ", portable");
    }
  }
  EXPECT_EQ(captured([](std::FILE* f) { dumpHex(f, nullptr, 0); }), "");
}

TEST(FennicHexDump, OffsetsWiderThanSixDigitsKeepGrowing) {
  std::vector<uint8_t> bytes(0x1000010, 0x41);
  const std::string text = captured([&](std::FILE* f) { dumpHex(f, bytes.data(), bytes.size()); });
  EXPECT_NE(text.find("\nfffff0  41 41"), std::string::npos);
  EXPECT_NE(text.find("\n1000000  41 41"), std::string::npos);
  // Every digit of the offset carries at once here.
  EXPECT_NE(text.find("\nfffff0  41 41 41 41 41 41 41 41 41 41 41 41 41 41 41 41 | AAAAAAAAAAAAAAAA\n1000000  41"),
            std::string::npos);
}

std::vector<uint8_t> words(const std::vector<int32_t>& w) {
  std::vector<uint8_t> b;
  for (int32_t v : w)
    for (int i = 0; i < 4; ++i) b.push_back(uint8_t(uint32_t(v) >> (8 * i)));
  return b;
}

TEST(FennicDataDefPrinter, CountBeyondTheBytesPrintsOnlyWholeItems) {
  // The count says 1000 items; one and a half are there.
  std::vector<uint8_t> def = words({1000, 3, 4, 2, 15, 1, 1});
  const std::string text = captured([&](std::FILE* f) { dumpDataDefinition(f, 0x54455354, def.data(), 28); });
  EXPECT_EQ(text,
            "DataDefBlock TEST =\n{\n    {DTYPE_LONG,\t4,\tATTR_L_BE,\tFIRSTMEM | S_ALIGN(DTYPE_LONG) | ARRAYMEM}\n"
            "};\n");
  EXPECT_EQ(captured([&](std::FILE* f) { dumpDataDefinition(f, 0x54455354, def.data(), 3); }),
            "DataDefBlock TEST =\n{\n};\n");
  std::vector<uint8_t> negative = words({-5, 3, 4, 0, 0});
  EXPECT_EQ(captured([&](std::FILE* f) { dumpDataDefinition(f, 0x54455354, negative.data(), 20); }),
            "DataDefBlock TEST =\n{\n};\n");
}

TEST(FennicMessageList, StopsWhereTheBytesEnd) {
  // Two entries claimed; the second's text runs past the block; then a count
  // of 2^31-1 over an empty body, and a text length of 0xFFFFFFFF.
  std::vector<uint8_t> list = words({1, 2, 1, 12, 4});
  for (char c : std::string("ab\x01\0", 4)) list.push_back(uint8_t(c));
  std::vector<uint8_t> second = words({1, 13, 100});
  list.insert(list.end(), second.begin(), second.end());
  EXPECT_EQ(captured([&](std::FILE* f) { dumpMessageList(f, list.data(), int32_t(list.size())); }),
            "      12=(ab.)\n");
  std::vector<uint8_t> huge = words({1, 0x7FFFFFFF});
  EXPECT_EQ(captured([&](std::FILE* f) { dumpMessageList(f, huge.data(), int32_t(huge.size())); }), "");
  std::vector<uint8_t> longText = words({1, 1, 1, 5, -1});
  EXPECT_EQ(captured([&](std::FILE* f) { dumpMessageList(f, longText.data(), int32_t(longText.size())); }), "");
}

}  // namespace
