// Our .ndx files read by independent programs: Debian's XBase::Index Perl
// reader must list the same record order as our walk, and xbase64's
// checkndx must find every record of the table in each index.
#include <algorithm>
#include <cctype>
#include <random>

#include "ndx_sample_table.h"
#include "xbase/index_ndx.h"
#include "xbase/kit.h"
#include "xbase/status.h"
#include "xbase/table.h"

using namespace xbase;
using namespace xbase_test;

namespace {

// Record numbers of an index file in the Perl reader's order.
std::vector<int32_t> perlOrder(const std::string& index, int& status) {
  std::string out = run("/usr/bin/perl -MXBase::Index -e '"
                        "my $i = XBase::Index->new(shift) or die XBase->errstr; $i->prepare_select;"
                        "while (my @d = $i->fetch) { print $d[1], \"\\n\" }' '" +
                            index + "' 2>&1",
                        status);
  std::vector<int32_t> order;
  size_t at = 0;
  while (at < out.size()) {
    size_t nl = out.find('\n', at);
    if (nl == std::string::npos) nl = out.size();
    order.push_back(std::atoi(out.substr(at, nl - at).c_str()));
    at = nl + 1;
  }
  return order;
}

class XbaseNdxOracles : public ::testing::Test {
 protected:
  void SetUp() override {
    kit.setIndexDriver(&driver);
    ASSERT_EQ(Table::create(kit, dir.file("people.dbf"),
                            {{"NAME", 'C', 12, 0}, {"AGE", 'N', 5, 1}, {"BORN", 'D', 8, 0}},
                            {{"NAMES", "NAME", "", false, false},
                             {"AGES", "AGE", "", false, false},
                             {"BIRTHS", "BORN", "", false, false}},
                            t),
              kOk)
        << kit.errorText();
    std::mt19937 rng(7);
    // Enough records for trees of three levels on the character tag.
    for (int i = 0; i < 700; ++i) {
      ASSERT_EQ(t->appendStart(), kOk);
      std::string name;
      for (int k = 0; k < 5; ++k) name += static_cast<char>('A' + rng() % 26);
      t->field("NAME")->assign(name);
      t->field("AGE")->assign(std::to_string(static_cast<int>(rng() % 2000) - 500) + ".5");
      t->field("BORN")->assign(std::to_string(1900 + rng() % 120) + "0" + std::to_string(1 + rng() % 9) + "15");
      ASSERT_EQ(t->append(), kOk) << kit.errorText();
    }
    // Some changes so that the files are rewritten, not only built.
    for (int32_t n = 5; n <= 700; n += 11) {
      ASSERT_EQ(t->go(n), kOk);
      t->field("NAME")->assign("CHANGED" + std::to_string(n % 3));
      ASSERT_EQ(t->write(), kOk);
    }
    ASSERT_EQ(t->flush(), kOk);
  }
  std::vector<int32_t> walk(const char* tag) {
    t->select(t->tag(tag));
    std::vector<int32_t> order;
    for (int rc = t->top(); rc == kOk; rc = t->skip()) order.push_back(t->recno());
    return order;
  }
  TempDir dir;
  NdxIndexDriver driver;
  Kit kit;
  std::unique_ptr<Table> t;
};

TEST_F(XbaseNdxOracles, PerlReaderListsOurOrder) {
  for (const char* tag : {"NAMES", "AGES", "BIRTHS"}) {
    std::string file = tag;
    std::transform(file.begin(), file.end(), file.begin(), [](char c) { return static_cast<char>(std::tolower(c)); });
    int status = 0;
    std::vector<int32_t> theirs = perlOrder(dir.file(file + ".ndx"), status);
    ASSERT_EQ(status, 0) << tag;
    EXPECT_EQ(theirs, walk(tag)) << tag;
    EXPECT_EQ(theirs.size(), 700u) << tag;
  }
}

TEST(XbaseNdxOraclesOnSamples, PerlReaderListsOurOrderOfTheSamples) {
  for (const char* base : {"ndx-char", "ndx-date", "ndx-num"}) {
    NdxSampleTable s(base);
    ASSERT_EQ(s.opened, kOk);
    ASSERT_EQ(s.openIndex(), kOk);
    std::vector<int32_t> ours;
    for (int rc = s.t->top(); rc == kOk; rc = s.t->skip()) ours.push_back(s.t->recno());
    int status = 0;
    EXPECT_EQ(perlOrder(s.ndx, status), ours) << base;
  }
}

// The real samples after a long random run of appends and key changes in
// shared use: the tag walks in the order of the table's values, and the
// Perl reader lists the same order.
TEST(XbaseNdxOraclesOnSamples, PerlReaderFollowsTheSamplesAfterRandomChanges) {
  for (const char* base : {"ndx-char", "ndx-date", "ndx-num"}) {
    NdxSampleTable s(base);
    ASSERT_EQ(s.opened, kOk);
    ASSERT_EQ(s.openIndex(), kOk);
    Field* f = s.t->field(std::string(base) == "ndx-char" ? "V1" : "FIELD1");
    ASSERT_NE(f, nullptr);
    std::mt19937 rng(5);
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    auto value = [&]() -> std::string {
      if (f->type() == 'C') return std::string(1, static_cast<char>('a' + pick(26))) + std::to_string(pick(300));
      if (f->type() == 'D') return std::to_string(1950 + pick(80)) + "0" + std::to_string(1 + pick(9)) + "1" + std::to_string(pick(9));
      return std::to_string(pick(20000) - 10000);
    };
    for (int i = 0; i < 1500; ++i) {
      if (pick(2) == 0) {
        ASSERT_EQ(s.t->appendStart(), kOk);
        f->assign(value());
        ASSERT_EQ(s.t->append(), kOk) << s.kit.errorText();
      } else {
        ASSERT_EQ(s.t->go(1 + pick(s.t->recordCount())), kOk);
        f->assign(value());
        ASSERT_EQ(s.t->write(), kOk) << s.kit.errorText();
      }
    }
    // The order the values call for, ties by record number.
    std::vector<std::pair<std::pair<double, std::string>, int32_t>> rows;
    s.t->select(nullptr);
    for (int32_t n = 1; n <= s.t->recordCount(); ++n) {
      ASSERT_EQ(s.t->go(n), kOk);
      std::string v = f->text();
      rows.push_back({{f->type() == 'N' ? std::strtod(v.c_str(), nullptr) : 0.0, f->type() == 'N' ? "" : v}, n});
    }
    std::sort(rows.begin(), rows.end());
    std::vector<int32_t> model;
    for (auto& r : rows) model.push_back(r.second);
    s.t->select(s.t->tagFirst());
    std::vector<int32_t> ours;
    for (int rc = s.t->top(); rc == kOk; rc = s.t->skip()) ours.push_back(s.t->recno());
    EXPECT_EQ(ours, model) << base;
    int status = 0;
    EXPECT_EQ(perlOrder(s.ndx, status), ours) << base;
    EXPECT_EQ(status, 0) << base;
  }
}

// The value checkndx prints after "<label> = ".
std::string checkndxField(const std::string& out, const std::string& label) {
  size_t at = out.find(label);
  if (at == std::string::npos) return "?";
  at = out.find("= ", at);
  size_t nl = out.find('\n', at);
  std::string v = out.substr(at + 2, nl - at - 2);
  while (!v.empty() && v.back() == ' ') v.pop_back();
  return v;
}

// Debian's checkndx (xbase64 3.1.2) reports even the genuine dBase samples
// as damaged, so its verdict cannot be the check; what it reads of the
// header can: it must read ours as we wrote it, and give our files the
// verdict it gives a dBase file of the same key form.
TEST_F(XbaseNdxOracles, CheckndxReadsOurHeaders) {
  ASSERT_EQ(t->close(), kOk);
  struct Case {
    const char* file;
    const char* sample;
    const char* keyLength;
    const char* keyType;
    const char* keySize;
    const char* expression;
  };
  for (const Case& c : std::vector<Case>{{"names.ndx", "ndx-char", "12", "0", "20", "NAME"},
                                         {"ages.ndx", "ndx-num", "8", "1", "16", "AGE"},
                                         {"births.ndx", "ndx-date", "8", "1", "16", "BORN"}}) {
    int status = 0;
    std::string out = run("/usr/bin/checkndx '" + dir.file("people.dbf") + "' '" + dir.file(c.file) + "' 2>&1", status);
    EXPECT_EQ(status, 0) << c.file;
    EXPECT_EQ(checkndxField(out, "Key Length"), c.keyLength) << c.file;
    EXPECT_EQ(checkndxField(out, "Key type"), c.keyType) << c.file;
    EXPECT_EQ(checkndxField(out, "Key size"), c.keySize) << c.file;
    EXPECT_EQ(checkndxField(out, "KeyExpression"), c.expression) << c.file;
    std::vector<uint8_t> raw = readBytes(dir.file(c.file));
    EXPECT_EQ(checkndxField(out, "Start node"), std::to_string(raw[0] | (raw[1] << 8))) << c.file;
    EXPECT_EQ(checkndxField(out, "Total nodes"), std::to_string(raw.size() / 512)) << c.file;
    NdxSampleTable s(c.sample);
    std::string sampleOut = run("/usr/bin/checkndx '" + s.dbf + "' '" + s.ndx + "' 2>&1", status);
    EXPECT_EQ(checkndxField(out, "Ndx integrity check"), checkndxField(sampleOut, "Ndx integrity check")) << c.file;
  }
}

}  // namespace
