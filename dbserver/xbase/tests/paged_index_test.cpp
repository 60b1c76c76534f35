// The dBase III and IV and FoxPro indexes kept in their pages: an append
// writes only the pages it touches; two shared opens changing one table in turn keep the
// tag right for each other and for Debian's Perl reader; .mdx blocks a
// delete empties are taken again before the file grows; an index left
// half-written by a killed process is refused on the next open and built
// again by the kit; pages one open keeps are read again once another open
// or process changed them; long runs of one key keep record order; a page
// write that fails at the end of a locked change is reported and leaves
// the index refused as half-written.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "index_test_support.h"
#include "xbase/bytes.h"
#include "xbase/index_cdx.h"
#include "xbase/index_mdx.h"
#include "xbase/index_ndx.h"
#include "xbase/kit.h"
#include "xbase/status.h"
#include "xbase/table.h"

using namespace xbase;
using namespace xbase_test;
using namespace index_test;

namespace {

struct Rec {
  std::string name;  // 8, blank padded
  bool deleted = false;
};

const std::vector<FieldSpec> kFields = {{"NAME", 'C', 8, 0}, {"QTY", 'N', 8, 2}};
const std::vector<TagSpec> kTags = {{"BYNAME", "NAME", "", false, false}};

std::string pad(std::string s) {
  s.resize(8, ' ');
  return s;
}

// One open of the table with its index, through a kit of its own.
struct Open {
  std::unique_ptr<IndexDriver> driver;
  Kit kit;
  std::unique_ptr<Table> t;
};

enum class Kind { Ndx, Mdx, Cdx };

class XbasePagedIndex : public ::testing::TestWithParam<Kind> {
 protected:
  bool ndx() const { return GetParam() == Kind::Ndx; }
  std::string indexPath() const {
    switch (GetParam()) {
      case Kind::Ndx: return dir.file("byname.ndx");
      case Kind::Mdx: return dir.file("stock.mdx");
      case Kind::Cdx: break;
    }
    return dir.file("stock.cdx");
  }
  std::unique_ptr<IndexDriver> driver() const {
    switch (GetParam()) {
      case Kind::Ndx: return std::make_unique<NdxIndexDriver>();
      case Kind::Mdx: return std::make_unique<MdxIndexDriver>();
      case Kind::Cdx: break;
    }
    return std::make_unique<CdxIndexDriver>();
  }
  void create() {
    Open o;
    o.driver = driver();
    o.kit.setIndexDriver(o.driver.get());
    ASSERT_EQ(Table::create(o.kit, path, kFields, kTags, o.t), kOk) << o.kit.errorText();
    ASSERT_EQ(o.t->close(), kOk);
  }
  // Opens the table with its index (shared unless told).
  int open(Open& o, bool exclusive = false) {
    o.driver = driver();
    o.kit.setIndexDriver(o.driver.get());
    o.kit.setExclusive(exclusive);
    int rc = Table::open(o.kit, path, o.t);
    if (rc == kOk && ndx()) rc = o.t->openIndex(indexPath());
    return rc;
  }
  void add(Table& t, const std::string& name) {
    ASSERT_EQ(t.appendStart(), kOk);
    t.field("NAME")->assign(name);
    t.field("QTY")->assignLong(static_cast<int64_t>(model.size()));
    ASSERT_EQ(t.append(), kOk) << t.kit().errorText();
    model.push_back(Rec{pad(name), false});
  }
  std::vector<int32_t> expected() const {
    return modelOrder(model, [](const Rec& r) { return r.name; }, false, false);
  }
  void expectRight(Table& t, const char* when) {
    EXPECT_EQ(recnos(walkTag(t, "BYNAME")), expected()) << when;
    int status = 0;
    auto theirs = perlOrder(dir, indexPath(), "BYNAME", "char", status);
    ASSERT_EQ(status, 0) << when;
    EXPECT_EQ(recnos(theirs), expected()) << when << ": as the Perl reader sees it";
  }

  TempDir dir;
  std::string path = dir.file("stock.dbf");
  std::vector<Rec> model;
};

TEST_P(XbasePagedIndex, AnAppendWritesOnlyThePagesItTouches) {
  create();
  {
    Open o;
    ASSERT_EQ(open(o, true), kOk);
    for (int i = 0; i < 3000; ++i) add(*o.t, "k" + std::to_string((i * 7919) % 3000));
    ASSERT_EQ(o.t->close(), kOk);
  }
  for (const char* name : {"k1500x", "k2999x", "a"}) {
    std::vector<uint8_t> before = readBytes(indexPath());
    Open o;
    ASSERT_EQ(open(o), kOk);
    add(*o.t, name);
    ASSERT_EQ(o.t->close(), kOk);
    std::vector<uint8_t> after = readBytes(indexPath());
    ASSERT_GE(after.size(), before.size());
    size_t changed = 0;
    for (size_t at = 0; at < after.size(); at += 512) {
      size_t n = std::min<size_t>(512, after.size() - at);
      if (at >= before.size() || std::memcmp(before.data() + at, after.data() + at, n) != 0) ++changed;
    }
    // The header (and .mdx tag header), the leaf, at most a split's new
    // page and the parent; an .mdx block is two pages. A .cdx file: its
    // header, the tag header, the leaf, a split's new leaf and its
    // neighbour, and the interior nodes above them (here two levels).
    EXPECT_LE(changed, ndx() ? 4u : 8u) << name << " of " << after.size() / 512 << " pages";
    EXPECT_GT(after.size() / 512, GetParam() == Kind::Cdx ? 30u : 100u);
  }
  Open o;
  ASSERT_EQ(open(o), kOk);
  expectRight(*o.t, "after the single appends");
}

TEST_P(XbasePagedIndex, TwoSharedOpensChangingInTurnKeepTheTagRight) {
  create();
  Open a, b;
  ASSERT_EQ(open(a), kOk);
  ASSERT_EQ(open(b), kOk);
  std::mt19937 rng(53);
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  auto name = [&] {
    return std::string(1, static_cast<char>('a' + pick(6))) + std::to_string(pick(pick(2) ? 10 : 1000));
  };
  for (int i = 0; i < 4000; ++i) {
    Table& t = *(pick(2) ? a.t : b.t);
    if (model.size() < 20 || pick(3) == 0) {
      add(t, name());
      continue;
    }
    // Key changes: often a whole run of records moves to the far end, so
    // that leaves empty out.
    int32_t n = 1 + pick(static_cast<int>(model.size()));
    int run = pick(4) == 0 ? 1 + pick(60) : 1;
    std::string to = pick(2) ? "zz" + std::to_string(i) : name();
    for (int32_t r = n; r < n + run && r <= static_cast<int32_t>(model.size()); ++r) {
      ASSERT_EQ(t.go(r), kOk);
      t.field("NAME")->assign(to);
      ASSERT_EQ(t.write(), kOk) << t.kit().errorText();
      model[size_t(r - 1)].name = pad(to);
    }
  }
  EXPECT_EQ(recnos(walkTag(*b.t, "BYNAME")), expected()) << "seen by the second open";
  expectRight(*a.t, "after 4,000 changes by two opens");
  std::string probe = model[model.size() / 2].name;
  a.t->select(a.t->tag("BYNAME"));
  EXPECT_EQ(a.t->seek(probe), kFound);
  EXPECT_EQ(pad(a.t->field("NAME")->text()), probe);
}

// The kinds that write pages while the index lock is held (a compound
// index keeps its changes until the lock ends).
class XbasePagedWrites : public XbasePagedIndex {
 protected:
  void expectFailedPageWriteReported(const std::function<bool(Open&)>& change);
};

TEST_P(XbasePagedWrites, AHalfWrittenIndexIsRefusedAndBuiltAgain) {
  create();
  {
    Open o;
    ASSERT_EQ(open(o), kOk);
    for (int i = 0; i < 500; ++i) add(*o.t, "r" + std::to_string(i % 97));
    ASSERT_EQ(o.t->close(), kOk);
  }
  // A process killed in the middle of index upkeep, its lock still held.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    Open o;
    if (open(o) != kOk || o.t->lockIndexes() != kOk || o.t->appendStart() != kOk) _exit(2);
    o.t->field("NAME")->assign("killed");
    o.t->append();
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  model.push_back(Rec{pad("killed"), false});

  Open o;
  EXPECT_EQ(open(o), kErrIndex);
  EXPECT_NE(o.kit.errorText().find("half-written"), std::string::npos) << o.kit.errorText();
  // Built again from the table.
  Open fix;
  fix.driver = driver();
  fix.kit.setIndexDriver(fix.driver.get());
  fix.kit.setAutoOpenIndexes(false);
  ASSERT_EQ(Table::open(fix.kit, path, fix.t), kOk) << fix.kit.errorText();
  ASSERT_EQ(fix.t->createIndex(indexPath(), kTags), kOk) << fix.kit.errorText();
  ASSERT_EQ(fix.t->close(), kOk);
  Open again;
  ASSERT_EQ(open(again), kOk) << again.kit.errorText();
  expectRight(*again.t, "after the rebuild");
}

// Changes of a key in place (the same leaf, the file's size and header
// words as they were) by another open or another process; the first open,
// whose pages are cached, must find each new key at once, navigating
// without the index lock or after taking it. The rounds follow each other
// far faster than the clock's tick that stamps the file.
TEST_P(XbasePagedWrites, ACachedPageIsReadAgainAfterAnotherOpenChangesIt) {
  create();
  {
    Open o;
    ASSERT_EQ(open(o), kOk);
    for (int i = 0; i < 300; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, "k%03d", i);
      add(*o.t, name);
    }
    ASSERT_EQ(o.t->close(), kOk);
  }
  enum class Writer { OtherOpen, OtherProcess };
  struct Case {
    const char* name;
    Writer writer;
    bool readerLocks;
    int rounds;
  };
  const Case cases[] = {
      {"another open, reader without the lock", Writer::OtherOpen, false, 200},
      {"another open, reader under the lock", Writer::OtherOpen, true, 200},
      {"another process, reader without the lock", Writer::OtherProcess, false, 30},
      {"another process, reader under the lock", Writer::OtherProcess, true, 30},
  };
  const int32_t target = 151;  // "k150"
  const size_t size = readBytes(indexPath()).size();
  for (const Case& c : cases) {
    Open reader, writer;
    ASSERT_EQ(open(reader), kOk);
    ASSERT_EQ(open(writer), kOk);
    Table& r = *reader.t;
    r.select(r.tag("BYNAME"));
    std::string was = model[target - 1].name;
    for (int round = 0; round < c.rounds; ++round) {
      // Every page on the way is in the reader's cache now.
      ASSERT_EQ(r.seek(was), kFound) << c.name;
      const std::string to = pad(round % 2 ? "k150a" : "k150b");
      if (c.writer == Writer::OtherOpen) {
        ASSERT_EQ(writer.t->go(target), kOk);
        writer.t->field("NAME")->assign(to);
        ASSERT_EQ(writer.t->write(), kOk) << writer.kit.errorText();
      } else {
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
          Open o;
          if (open(o) != kOk || o.t->go(target) != kOk) _exit(2);
          o.t->field("NAME")->assign(to);
          _exit(o.t->write() == kOk && o.t->close() == kOk ? 0 : 3);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << c.name;
      }
      model[target - 1].name = to;
      if (c.readerLocks) {
        ASSERT_EQ(r.lockIndexes(), kOk);
      }
      EXPECT_EQ(r.seek(to), kFound) << c.name << ", round " << round;
      EXPECT_EQ(r.recno(), target) << c.name << ", round " << round;
      EXPECT_EQ(r.seek(was), kAfter) << c.name << ", round " << round << ": the old key is gone";
      if (c.readerLocks) {
        ASSERT_EQ(r.unlock(), kOk);
      }
      was = to;
    }
    EXPECT_EQ(recnos(walkTag(r, "BYNAME")), expected()) << c.name;
  }
  // The changes left the size (and the header words) as they were: only
  // the file's stamp tells.
  EXPECT_EQ(readBytes(indexPath()).size(), size);
}

// Runs of one key far longer than a page: appends go past the run, older
// records moved into it go to their place by record number, also within
// one locked change that writes its pages at the end.
TEST_P(XbasePagedWrites, LongRunsOfOneKeyKeepRecordOrder) {
  create();
  Open o;
  ASSERT_EQ(open(o), kOk);
  for (int i = 0; i < 1200; ++i) add(*o.t, i % 3 ? "same" : "n" + std::to_string(i % 97));
  std::mt19937 rng(7);
  auto move = [&](int32_t n, const std::string& to) {
    ASSERT_EQ(o.t->go(n), kOk);
    o.t->field("NAME")->assign(to);
    ASSERT_EQ(o.t->write(), kOk) << o.kit.errorText();
    model[size_t(n - 1)].name = pad(to);
  };
  for (int i = 0; i < 150; ++i) move(1 + static_cast<int32_t>(rng() % 1200), i % 4 ? "same" : "away");
  ASSERT_EQ(o.t->lockIndexes(), kOk);
  for (int i = 0; i < 150; ++i) {
    if (i % 2) add(*o.t, "same");
    else move(1 + static_cast<int32_t>(rng() % model.size()), "same");
  }
  ASSERT_EQ(o.t->unlock(), kOk) << o.kit.errorText();
  expectRight(*o.t, "after the runs grew");
}

// Fills the index past the table's size, then lets a child process whose
// files may not grow beyond that make change (true when it failed); the
// failure must name the index write, and the index then keeps the mark of
// a change under way.
void XbasePagedWrites::expectFailedPageWriteReported(const std::function<bool(Open&)>& change) {
  create();
  {
    Open o;
    ASSERT_EQ(open(o), kOk);
    for (int i = 0; i < 3000; ++i) add(*o.t, "k" + std::to_string(10000 + i));
    ASSERT_EQ(o.t->close(), kOk);
  }
  const size_t indexSize = readBytes(indexPath()).size();
  ASSERT_GT(indexSize, readBytes(path).size() + 4096) << "the index must reach the limit first";
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit {};
    limit.rlim_cur = limit.rlim_max = indexSize;
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(2);
    Open o;
    if (open(o) != kOk) _exit(3);
    const bool failed = change(o);
    _exit(failed && o.kit.errorText().find("cannot write index") != std::string::npos ? 0 : 5);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "the child ended by a signal";
  ASSERT_EQ(WEXITSTATUS(status), 0) << "the failed write was not reported";
  Open again;
  EXPECT_EQ(open(again), kErrIndex);
  EXPECT_NE(again.kit.errorText().find("half-written"), std::string::npos) << again.kit.errorText();
}

// A locked change keeps its pages until the lock ends; when writing them
// fails there (here the file may not grow), unlock says so and the header
// keeps the mark of a change under way.
TEST_P(XbasePagedWrites, APageWriteFailingAtTheLocksEndIsReported) {
  expectFailedPageWriteReported([](Open& o) {
    if (o.t->lockIndexes() != kOk) _exit(3);
    bool failed = false;
    // Keys past the last: the tree grows at the file's end.
    for (int i = 0; i < 400 && !failed; ++i) {
      if (o.t->appendStart() != kOk) _exit(4);
      o.t->field("NAME")->assign("m" + std::to_string(10000 + i));
      failed = o.t->append() != kOk;
    }
    return o.t->unlock() != kOk || failed;
  });
}

// The same for many records written by one call under the file lock: the
// call takes the index lock itself, and its end must report the failure.
TEST_P(XbasePagedWrites, APageWriteFailingAtTheEndOfAManyRecordWriteIsReported) {
  expectFailedPageWriteReported([](Open& o) {
    if (o.t->lockFile() != kOk) _exit(3);
    const Field* name = o.t->field("NAME");
    std::vector<int32_t> numbers;
    std::vector<uint8_t> images;
    // Keys past the last again.
    for (int32_t n = 1; n <= 400; ++n) {
      std::vector<uint8_t> image;
      if (o.t->recordImage(n, image) != kOk) _exit(4);
      const std::string key = "m" + std::to_string(10000 + n);
      std::memset(image.data() + name->offset(), ' ', static_cast<size_t>(name->length()));
      std::memcpy(image.data() + name->offset(), key.data(), key.size());
      numbers.push_back(n);
      images.insert(images.end(), image.begin(), image.end());
    }
    return o.t->writeRecords(numbers.data(), numbers.size(), images.data()) != kOk;
  });
}

std::string kindName(const ::testing::TestParamInfo<Kind>& info) {
  switch (info.param) {
    case Kind::Ndx: return "Ndx";
    case Kind::Mdx: return "Mdx";
    case Kind::Cdx: break;
  }
  return "Cdx";
}

INSTANTIATE_TEST_SUITE_P(Kinds, XbasePagedIndex, ::testing::Values(Kind::Ndx, Kind::Mdx, Kind::Cdx), kindName);
INSTANTIATE_TEST_SUITE_P(Kinds, XbasePagedWrites, ::testing::Values(Kind::Ndx, Kind::Mdx), kindName);

// A table whose tag leaves out records marked deleted: deleting takes
// entries out, so that leaves empty.
class XbaseMdxFreeBlocks : public ::testing::Test {
 protected:
  void SetUp() override {
    kit.setIndexDriver(&driver);
    ASSERT_EQ(Table::create(kit, path, kFields, {{"LIVE", "NAME", ".NOT. DELETED()", false, false}}, t), kOk);
  }
  void append(const std::string& prefix, int n) {
    for (int i = 0; i < n; ++i) {
      ASSERT_EQ(t->appendStart(), kOk);
      t->field("NAME")->assign(prefix + std::to_string(i));
      ASSERT_EQ(t->append(), kOk) << kit.errorText();
    }
  }
  TempDir dir;
  std::string path = dir.file("live.dbf"), mdx = dir.file("live.mdx");
  MdxIndexDriver driver;
  Kit kit;
  std::unique_ptr<Table> t;
};

TEST_F(XbaseMdxFreeBlocks, BlocksADeleteEmptiesAreTakenBeforeTheFileGrows) {
  constexpr int kRecords = 2000;
  append("n", kRecords);
  auto each = [&](bool remove) {
    for (int32_t n = 1; n <= kRecords; ++n) {
      ASSERT_EQ(t->go(n), kOk);
      if (remove) t->deleteRecord();
      else t->recall();
      ASSERT_EQ(t->write(), kOk) << kit.errorText();
    }
    ASSERT_EQ(t->flush(), kOk);
  };
  each(true);
  EXPECT_EQ(walkTag(*t, "LIVE").size(), 0u);
  ASSERT_EQ(t->indexFile(0)->flush(), kOk);
  std::vector<uint8_t> bytes = readBytes(mdx);
  const size_t emptied = bytes.size();
  // The free-block chain from the file header's word 36 through each free
  // block's second word.
  size_t chain = 0;
  for (uint32_t at = getLe32(bytes.data() + 36); at != 0 && chain < 10000; ++chain) {
    ASSERT_LE(size_t(at) * 512 + 1024, bytes.size());
    at = getLe32(bytes.data() + size_t(at) * 512 + 4);
  }
  EXPECT_GT(chain, 20u);
  each(false);
  ASSERT_EQ(t->indexFile(0)->flush(), kOk);
  // Without the chain the file would grow by about as many blocks again.
  EXPECT_LT(readBytes(mdx).size() - emptied, chain * 1024 / 4) << "the freed blocks were taken again";
  EXPECT_EQ(walkTag(*t, "LIVE").size(), size_t(kRecords));
  ASSERT_EQ(t->close(), kOk);
  int status = 0;
  auto theirs = perlOrder(dir, mdx, "LIVE", "char", status);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(theirs.size(), size_t(kRecords));
  ASSERT_EQ(Table::open(kit, path, t), kOk) << kit.errorText();
  EXPECT_EQ(recnos(walkTag(*t, "LIVE")), recnos(theirs));
}

TEST_F(XbaseMdxFreeBlocks, AChainPointingIntoATreeIsLeftAlone) {
  append("n", 600);
  ASSERT_EQ(t->close(), kOk);
  // Another program's list in word 36, naming the tag's root block.
  std::vector<uint8_t> bytes = readBytes(mdx);
  uint32_t tagHeader = getLe32(bytes.data() + 544);
  putLe32(bytes.data() + 36, getLe32(bytes.data() + size_t(tagHeader) * 512));
  writeBytes(mdx, bytes);
  ASSERT_EQ(Table::open(kit, path, t), kOk) << kit.errorText();
  // Deletes free leaves; appends split others: none may take the root.
  for (int32_t n = 1; n <= 300; ++n) {
    ASSERT_EQ(t->go(n), kOk);
    t->deleteRecord();
    ASSERT_EQ(t->write(), kOk);
  }
  append("m", 600);
  EXPECT_EQ(walkTag(*t, "LIVE").size(), 900u);
  ASSERT_EQ(t->close(), kOk);
  int status = 0;
  EXPECT_EQ(perlOrder(dir, mdx, "LIVE", "char", status).size(), 900u);
  EXPECT_EQ(status, 0);
}

}  // namespace
