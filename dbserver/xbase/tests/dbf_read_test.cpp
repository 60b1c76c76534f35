// Reading real tables written by other programs: every record and field
// compared with Debian's dbfread, and the header quirks of the samples.
#include <sys/wait.h>
#include <unistd.h>

#include "table_dump.h"
#include "test_support.h"
#include "xbase/kit.h"
#include "xbase/status.h"
#include "xbase/table.h"

using namespace xbase;
using namespace xbase_test;

namespace {

// A character field's stored text: padded with blanks.
std::string dbfText(const std::string& text, int width) { return text + std::string(width - text.size(), ' '); }

struct SampleFiles {
  const char* table;
  const char* beside;  // memo file to copy too, or nullptr
};

class XbaseRealFiles : public ::testing::TestWithParam<SampleFiles> {};

TEST_P(XbaseRealFiles, EveryRecordReadsAsDbfreadReadsIt) {
  TempDir dir;
  std::string path = dir.copyShared(GetParam().table);
  if (GetParam().beside) dir.copyShared(GetParam().beside);
  int status = 0;
  std::string expected = pythonDump("dbfread", path, status);
  ASSERT_EQ(status, 0) << expected;
  Kit kit;
  std::unique_ptr<Table> t;
  ASSERT_EQ(Table::open(kit, path, t), kOk) << kit.errorText();
  EXPECT_EQ(dumpTable(*t), expected);
}

INSTANTIATE_TEST_SUITE_P(XbaseSamples, XbaseRealFiles,
                         ::testing::Values(SampleFiles{"rooms.dbf", nullptr},
                                           SampleFiles{"afox5.dbf", "afox5.FPT"},
                                           SampleFiles{"test.dbf", "test.dbt"},
                                           SampleFiles{"types.dbf", nullptr},
                                           SampleFiles{"ndx-char.dbf", nullptr},
                                           SampleFiles{"ndx-date.dbf", nullptr},
                                           SampleFiles{"ndx-num.dbf", nullptr}),
                         [](const ::testing::TestParamInfo<SampleFiles>& i) {
                           std::string n = i.param.table;
                           n = n.substr(0, n.find('.'));
                           for (char& c : n)
                             if (c == '-') c = '_';
                           return n;
                         });

TEST(XbaseRealFileHeaders, VersionsFieldsAndQuirks) {
  Kit kit;
  std::unique_ptr<Table> t;
  // rooms.dbf ends its descriptors with 0x0A and has a byte after the 0x1A.
  ASSERT_EQ(Table::open(kit, sharedFile("rooms.dbf"), t), kOk) << kit.errorText();
  EXPECT_EQ(t->header().version, 0x03);
  EXPECT_EQ(t->fieldCount(), 2);
  EXPECT_EQ(t->recordCount(), 42);
  EXPECT_EQ(t->recordLength(), 21u);
  ASSERT_NE(t->field("facility"), nullptr);
  EXPECT_EQ(t->field("Facility")->position(), 2);
  EXPECT_EQ(t->field(1)->name(), "ROOMNAME");
  EXPECT_EQ(t->field(3), nullptr);
  EXPECT_EQ(t->field("nothing"), nullptr);

  // afox5.dbf: a 0x30 table with the 263-byte area and binary memo pointers.
  ASSERT_EQ(Table::open(kit, sharedFile("afox5.dbf"), t), kOk) << kit.errorText();
  EXPECT_EQ(t->header().version, 0x30);
  EXPECT_EQ(t->header().headerLength, 456);
  EXPECT_TRUE(t->hasMemoFile());
  EXPECT_EQ(t->field("DESC")->length(), 4);

  // types.dbf keeps its Y and T fields with their letters and decimals.
  ASSERT_EQ(Table::open(kit, sharedFile("types.dbf"), t), kOk) << kit.errorText();
  EXPECT_EQ(t->field("PAYMENT")->type(), 'Y');
  EXPECT_EQ(t->field("PAYMENT")->decimals(), 4);
  EXPECT_EQ(t->field("T")->type(), 'T');
}

TEST(XbaseRealFileHeaders, FileNameFoundInAnyLetterCase) {
  TempDir dir;
  dir.copyShared("afox5.dbf");
  dir.copyShared("afox5.FPT");
  std::filesystem::rename(dir.file("afox5.dbf"), dir.file("AFOX5.DBF"));
  Kit kit;
  std::unique_ptr<Table> t;
  // Exact name missing: the upper-case file is found; the memo in mixed case too.
  ASSERT_EQ(Table::open(kit, dir.file("afox5.dbf"), t), kOk) << kit.errorText();
  std::string memo;
  ASSERT_EQ(t->memoText(*t->field("MESSAGE"), memo), kOk);
  EXPECT_EQ(memo, "first mess.");
  EXPECT_NE(Table::open(kit, dir.file("other.dbf"), t), kOk);
  EXPECT_EQ(t, nullptr);
  EXPECT_EQ(kit.errorCode(), kErrOpen);
  EXPECT_FALSE(kit.errorText().empty());
  kit.clearError();
  EXPECT_EQ(kit.errorCode(), 0);
  EXPECT_TRUE(kit.errorText().empty());
}

// A file the user may not write opens read-only and refuses writes. Run in
// a child that gives up root, as root may write any file.
TEST(XbaseRealFileHeaders, UnwritableFileOpensReadOnly) {
  TempDir dir;
  std::string path = dir.copyShared("rooms.dbf");
  std::filesystem::permissions(dir.path(), std::filesystem::perms::all);
  std::filesystem::permissions(path, std::filesystem::perms::owner_read | std::filesystem::perms::group_read |
                                         std::filesystem::perms::others_read);
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(10);
    Kit kit;
    std::unique_ptr<Table> t;
    if (Table::open(kit, path, t) != kOk) _exit(11);
    if (!t->readOnly()) _exit(12);
    t->field(1)->assign("changed");
    if (t->write(1) != kErrReadOnly) _exit(13);
    if (t->append() != kErrReadOnly) _exit(14);
    if (t->zap() != kErrReadOnly) _exit(15);
    _exit(0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(readBytes(path), readBytes(sharedFile("rooms.dbf")));
}

TEST(XbaseRealFileHeaders, RecordCountPastTheEndReadsTheRecordsPresent) {
  TempDir dir;
  std::string path = dir.file("short.dbf");
  std::vector<uint8_t> bytes = readBytes(sharedFile("rooms.dbf"));
  bytes[4] = 0xFF;  // claim 255 + 42 * ... records
  bytes[5] = 0x7F;
  bytes.resize(97 + 21 * 5 + 10);  // five whole records and a part
  writeBytes(path, bytes);
  Kit kit;
  std::unique_ptr<Table> t;
  ASSERT_EQ(Table::open(kit, path, t), kOk) << kit.errorText();
  EXPECT_EQ(t->recordCount(), 5);
  int n = 0;
  for (int rc = t->top(); rc == kOk; rc = t->skip()) ++n;
  EXPECT_EQ(n, 5);
  EXPECT_EQ(t->go(6), kEof);
  EXPECT_TRUE(t->eof());
}

// An opened table stands on its first record whether the header and that
// record come in the first read of the file, the record runs past it, or
// the header itself does; an empty table opens at its end.
TEST(XbaseRealFileHeaders, OpenedTableStandsOnItsFirstRecord) {
  constexpr int kFirstRead = 4096;  // bytes the open reads at once
  constexpr int kWidth = 8;
  auto specs = [](int n) {
    std::vector<FieldSpec> f;
    for (int i = 0; i < n; ++i) f.push_back({"F" + std::to_string(i), 'C', kWidth, 0});
    return f;
  };
  TempDir dir;
  Kit kit;
  std::unique_ptr<Table> t;
  // What the header takes besides its descriptors, from a one-field table.
  ASSERT_EQ(Table::create(kit, dir.file("probe.dbf"), specs(1), {}, t), kOk) << kit.errorText();
  const int extra = t->header().headerLength - 32;
  t->close();
  const int fit = (kFirstRead - extra) / 32;  // the most descriptors within the read
  struct Case {
    const char* what;
    int fields;
    int rows;
  };
  const std::vector<Case> cases = {
      {"header and record in the read", 3, 2},
      {"record past the read", fit, 2},
      {"header past the read", fit + 20, 2},
      {"no records", 3, 0},
  };
  for (const Case& c : cases) {
    const std::string path = dir.file(std::to_string(c.fields) + "_" + std::to_string(c.rows) + ".dbf");
    ASSERT_EQ(Table::create(kit, path, specs(c.fields), {}, t), kOk) << c.what << ": " << kit.errorText();
    const int header = t->header().headerLength;
    for (int r = 0; r < c.rows; ++r) {
      ASSERT_EQ(t->appendStart(), kOk) << c.what;
      for (int i = 1; i <= c.fields; ++i) t->field(i)->assign("r" + std::to_string(r) + "f" + std::to_string(i));
      ASSERT_EQ(t->append(), kOk) << c.what;
    }
    ASSERT_EQ(t->close(), kOk) << c.what;
    if (c.fields == fit) {
      EXPECT_LE(header, kFirstRead) << c.what;
      EXPECT_GT(header + 1 + kWidth * c.fields, kFirstRead) << c.what;
    } else if (c.fields > fit) {
      EXPECT_GT(header, kFirstRead) << c.what;
    }

    ASSERT_EQ(Table::open(kit, path, t), kOk) << c.what << ": " << kit.errorText();
    EXPECT_EQ(t->fieldCount(), c.fields) << c.what;
    if (c.rows == 0) {
      EXPECT_TRUE(t->eof()) << c.what;
      EXPECT_EQ(t->recno(), 1) << c.what;
      continue;
    }
    EXPECT_FALSE(t->eof()) << c.what;
    EXPECT_EQ(t->recno(), 1) << c.what;
    for (int i : {1, c.fields}) EXPECT_EQ(t->field(i)->text(), dbfText("r0f" + std::to_string(i), kWidth)) << c.what;
    ASSERT_EQ(t->skip(), kOk) << c.what;
    EXPECT_EQ(t->field(c.fields)->text(), dbfText("r1f" + std::to_string(c.fields), kWidth)) << c.what;
    EXPECT_EQ(t->skip(), kEof) << c.what;
  }
}

}  // namespace
