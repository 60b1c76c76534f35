// The directory reader: walking blocks and names through the window, member
// entries and copies, and the checks that refuse broken archives.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "archive/archive_reader.h"
#include "zfix_builder.h"

namespace {

struct OpenArchive {
  FILE* stream = nullptr;
  ArchiveReader reader;
  int result = -1;
  explicit OpenArchive(const Bytes& bytes) {
    stream = std::tmpfile();
    std::fwrite(bytes.data(), 1, bytes.size(), stream);
    std::fflush(stream);
    result = archiveReader_open(&reader, stream);
  }
  ~OpenArchive() { std::fclose(stream); }
};

Bytes objectWith(const std::vector<std::string>& publicNames, const std::vector<std::string>& externals = {}) {
  FixObject o;
  o.code.assign(8, 0);
  for (const std::string& n : publicNames) {
    FixSymbol s;
    s.name = n;
    s.isPublic = true;
    o.symbols.push_back(s);
  }
  for (const std::string& n : externals) {
    FixSymbol s;
    s.name = n;
    o.symbols.push_back(s);
  }
  return fixBuild_object(o);
}

// Every block as {position, names}.
std::vector<std::pair<int32_t, std::vector<std::string>>> walk(ArchiveReader* r) {
  std::vector<std::pair<int32_t, std::vector<std::string>>> blocks;
  EXPECT_EQ(archiveReader_rewind(r), ARCHIVE_OK);
  for (int32_t p; (p = archiveReader_nextMember(r)) >= 0;) {
    blocks.push_back({p, {}});
    while (const char* n = archiveReader_nextName(r)) blocks.back().second.push_back(n);
  }
  EXPECT_EQ(r->broken, 0);
  return blocks;
}

Bytes sampleLibrary() {
  return fixBuild_library({{"a.zo", objectWith({"alpha", "beta"}, {"ext"})},
                           {"readme", fixBytes("just text")},
                           {"b.zo", objectWith({"gamma"})}});
}

void putWord(Bytes& b, size_t at, uint32_t v) { leWord_putU32(b.data() + at, v); }
uint32_t word(const Bytes& b, size_t at) { return leWord_getU32(b.data() + at); }

}  // namespace

TEST(ArchiveReader, WalksBlocksNamesAndMembers) {
  Bytes lib = sampleLibrary();
  OpenArchive a(lib);
  ASSERT_EQ(a.result, ARCHIVE_OK);
  EXPECT_TRUE(archiveHeader_versionOk(a.reader.header));
  EXPECT_EQ(archiveReader_memberCount(&a.reader), 3);
  auto blocks = walk(&a.reader);
  ASSERT_EQ(blocks.size(), 2u);
  EXPECT_EQ(blocks[0].first, 0);
  EXPECT_EQ(blocks[0].second, (std::vector<std::string>{"alpha", "beta"}));
  EXPECT_EQ(blocks[1].first, 2);
  EXPECT_EQ(blocks[1].second, (std::vector<std::string>{"gamma"}));

  // nextMember from inside a block skips its remaining names.
  ASSERT_EQ(archiveReader_rewind(&a.reader), ARCHIVE_OK);
  EXPECT_EQ(archiveReader_nextMember(&a.reader), 0);
  EXPECT_STREQ(archiveReader_nextName(&a.reader), "alpha");
  EXPECT_EQ(archiveReader_nextMember(&a.reader), 2);
  EXPECT_STREQ(archiveReader_nextName(&a.reader), "gamma");
  EXPECT_EQ(archiveReader_nextName(&a.reader), nullptr);
  EXPECT_EQ(archiveReader_nextName(&a.reader), nullptr);
  EXPECT_EQ(archiveReader_nextMember(&a.reader), -1);
  EXPECT_EQ(a.reader.state, ARCHREADER_EXHAUSTED);

  ASSERT_EQ(archiveReader_readMember(&a.reader, 1), ARCHIVE_OK);
  EXPECT_STREQ(archiveReader_memberName(&a.reader), "readme");
  EXPECT_FALSE(archiveMember_isObject(a.reader.member));
  FILE* out = std::tmpfile();
  EXPECT_EQ(archiveReader_copyMember(&a.reader, out), ARCHCOPY_OK);
  std::rewind(out);
  char text[32] = {};
  EXPECT_EQ(std::fread(text, 1, sizeof text, out), 9u);
  EXPECT_STREQ(text, "just text");
  std::fclose(out);
  EXPECT_EQ(archiveReader_readMember(&a.reader, 3), ARCHIVE_BROKEN);
}

TEST(ArchiveReader, NothingBeforeRewind) {
  OpenArchive a(sampleLibrary());
  ASSERT_EQ(a.result, ARCHIVE_OK);
  EXPECT_EQ(archiveReader_nextMember(&a.reader), -1);
  EXPECT_EQ(archiveReader_nextName(&a.reader), nullptr);
  EXPECT_EQ(archiveReader_memberName(&a.reader), nullptr);
}

TEST(ArchiveReader, LongNameAcrossTheWindowBoundaryComesWhole) {
  std::string first(100, 'a'), longName(2000, 'L'), maxName(ARCHIVE_MAX_NAME, 'M');
  Bytes lib = fixBuild_library({{"long.zo", objectWith({first, longName, maxName, "tail"})}});
  OpenArchive a(lib);
  ASSERT_EQ(a.result, ARCHIVE_OK);
  auto blocks = walk(&a.reader);
  ASSERT_EQ(blocks.size(), 1u);
  EXPECT_EQ(blocks[0].second, (std::vector<std::string>{first, longName, maxName, "tail"}));
}

TEST(ArchiveReader, EmptyDirectoryAndBlockWithoutNames) {
  OpenArchive text(fixBuild_library({{"x.txt", fixBytes("hello")}, {"y.txt", fixBytes("tnoz")}}));
  ASSERT_EQ(text.result, ARCHIVE_OK);
  EXPECT_EQ(text.reader.header.directorySize, 0u);
  EXPECT_TRUE(walk(&text.reader).empty());
  EXPECT_EQ(text.reader.state, ARCHREADER_EXHAUSTED);

  OpenArchive quiet(fixBuild_library({{"q.zo", objectWith({}, {"external"})}}));
  ASSERT_EQ(quiet.result, ARCHIVE_OK);
  EXPECT_EQ(quiet.reader.header.directorySize, 8u);
  auto blocks = walk(&quiet.reader);
  ASSERT_EQ(blocks.size(), 1u);
  EXPECT_EQ(blocks[0].first, 0);
  EXPECT_TRUE(blocks[0].second.empty());

  OpenArchive none(fixBuild_library({}));
  ASSERT_EQ(none.result, ARCHIVE_OK);
  EXPECT_EQ(archiveReader_memberCount(&none.reader), 0);
}

TEST(ArchiveReader, RefusesWhatIsNoArchive) {
  Bytes lib = sampleLibrary();
  Bytes shortFile(lib.begin(), lib.begin() + 155);
  EXPECT_EQ(OpenArchive(shortFile).result, ARCHIVE_NOT_ARCHIVE);
  Bytes wrongTag = lib;
  wrongTag[0] ^= 1;
  EXPECT_EQ(OpenArchive(wrongTag).result, ARCHIVE_NOT_ARCHIVE);
  Bytes version = lib;
  version[6] = 1;
  OpenArchive v(version);
  EXPECT_EQ(v.result, ARCHIVE_OK);
  EXPECT_FALSE(archiveHeader_versionOk(v.reader.header));
}

TEST(ArchiveReader, RefusesBrokenTables) {
  const Bytes lib = sampleLibrary();
  const uint32_t names = word(lib, 8), members = word(lib, 16), directory = word(lib, 24);
  const uint32_t dirSize = word(lib, 28);
  struct Case {
    const char* what;
    std::function<void(Bytes&)> damage;
  };
  const Case cases[] = {
      {"names past the end", [](Bytes& b) { putWord(b, 12, static_cast<uint32_t>(b.size())); }},
      {"names offset wraps", [](Bytes& b) { putWord(b, 8, 0xFFFFFFF0u); }},
      {"member table past the end", [](Bytes& b) { putWord(b, 16, static_cast<uint32_t>(b.size()) - 10); }},
      {"member table not whole entries", [](Bytes& b) { putWord(b, 20, word(b, 20) - 1); }},
      {"directory past the end", [](Bytes& b) { putWord(b, 28, static_cast<uint32_t>(b.size())); }},
      {"member name outside the names", [&](Bytes& b) { putWord(b, members + 8, 1000); }},
      {"member name length zero", [&](Bytes& b) { putWord(b, members + 12, 0); }},
      {"member name too long for its NUL", [&](Bytes& b) { putWord(b, members + 12, 6); }},
      {"member name NUL too early", [&](Bytes& b) { b[names + 1] = 0; }},
      {"member data past the end", [&](Bytes& b) { putWord(b, members + 4, static_cast<uint32_t>(b.size())); }},
      {"member data offset wraps", [&](Bytes& b) { putWord(b, members + 20, 0xFFFFFFFFu); }},
      {"block position beyond the members", [&](Bytes& b) { putWord(b, directory, 3); }},
      {"block position negative", [&](Bytes& b) { putWord(b, directory, 0xFFFFFFFFu); }},
      {"blocks out of order", [&](Bytes& b) { putWord(b, directory + dirSize - 4 - 4 - 6 - 4, 0); }},
      {"name length over the window", [&](Bytes& b) { putWord(b, directory + 4, ARCHIVE_MAX_NAME + 1); }},
      {"name past the directory", [&](Bytes& b) { putWord(b, directory + 4, dirSize); }},
      {"name without NUL", [&](Bytes& b) { b[directory + 4 + 4 + 5] = 'x'; }},
      {"block cut off", [&](Bytes& b) { putWord(b, 28, dirSize - 4); }},
      {"directory ends inside a length", [&](Bytes& b) { putWord(b, 28, dirSize - 2); }},
  };
  for (const Case& c : cases) {
    Bytes damaged = lib;
    c.damage(damaged);
    EXPECT_EQ(OpenArchive(damaged).result, ARCHIVE_BROKEN) << c.what;
  }
}
