// Many records written by one call: under the file lock (runs of
// neighbours in one write), in exclusive use, and record by record under
// record locks; the file's records against the bytes put in their place,
// records given out of order and twice, the buffer and the read-ahead
// following the new bytes, and refusals that write nothing.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "test_support.h"
#include "xbase/status.h"
#include "xbase/table.h"

namespace xbase {
namespace {

enum class Access { FileLock, Exclusive, RecordLocks };

class XbaseWriteRecords : public ::testing::TestWithParam<Access> {
 protected:
  void SetUp() override {
    path = dir.file("t.dbf");
    std::unique_ptr<Table> t;
    ASSERT_EQ(Table::create(kit, path, {{"N", 'N', 6, 0}, {"NAME", 'C', 8, 0}}, {}, t), kOk) << kit.errorText();
    for (int i = 1; i <= 10; ++i) {
      ASSERT_EQ(t->appendStart(), kOk);
      ASSERT_EQ(t->field("N")->assignInt(i), kOk);
      ASSERT_EQ(t->field("NAME")->assign("old" + std::to_string(i)), kOk);
      ASSERT_EQ(t->append(), kOk);
    }
    ASSERT_EQ(t->close(), kOk);
    kit.setExclusive(GetParam() == Access::Exclusive);
    ASSERT_EQ(Table::open(kit, path, table), kOk) << kit.errorText();
    if (GetParam() == Access::FileLock) {
      ASSERT_EQ(table->lockFile(), kOk);
    }
    headerLength = table->header().headerLength;
    length = table->recordLength();
  }

  // Record n as stored, with NAME set to name.
  std::vector<uint8_t> imageOf(int32_t n, const std::string& name) {
    std::vector<uint8_t> image;
    EXPECT_EQ(table->recordImage(n, image), kOk);
    const Field* f = table->field("NAME");
    std::memset(image.data() + f->offset(), ' ', static_cast<size_t>(f->length()));
    std::memcpy(image.data() + f->offset(), name.data(), name.size());
    return image;
  }

  // The file's bytes after the header.
  std::vector<uint8_t> records() {
    std::vector<uint8_t> bytes = xbase_test::readBytes(path);
    return std::vector<uint8_t>(bytes.begin() + headerLength, bytes.end());
  }

  xbase_test::TempDir dir;
  Kit kit;
  std::string path;
  std::unique_ptr<Table> table;
  size_t headerLength = 0;
  size_t length = 0;
};

TEST_P(XbaseWriteRecords, EveryImageLandsOnItsRecord) {
  // A scan in record order stands on record 5 with records 1 to 10 read
  // ahead.
  ASSERT_EQ(table->top(), kOk);
  for (int i = 1; i < 5; ++i) ASSERT_EQ(table->skip(), kOk);
  ASSERT_EQ(table->recno(), 5);

  // Neighbours, a gap, records out of order, and record 3 twice (the last
  // image wins).
  const std::vector<int32_t> numbers = {2, 3, 4, 9, 7, 5, 6, 3};
  std::vector<uint8_t> images;
  std::vector<uint8_t> want = records();
  for (size_t i = 0; i < numbers.size(); ++i) {
    const std::vector<uint8_t> image = imageOf(numbers[i], "new" + std::to_string(i));
    images.insert(images.end(), image.begin(), image.end());
    std::memcpy(want.data() + static_cast<size_t>(numbers[i] - 1) * length, image.data(), length);
  }
  ASSERT_EQ(table->writeRecords(numbers.data(), numbers.size(), images.data()), kOk) << kit.errorText();
  EXPECT_EQ(records(), want);

  // The buffer holds record 5's new bytes; the read-ahead gives the new
  // bytes of the records after it.
  EXPECT_EQ(table->field("NAME")->text(), "new5    ");
  ASSERT_EQ(table->skip(), kOk);
  EXPECT_EQ(table->field("NAME")->text(), "new6    ");
  ASSERT_EQ(table->skip(), kOk);
  EXPECT_EQ(table->field("NAME")->text(), "new4    ");
  ASSERT_EQ(table->go(3), kOk);
  EXPECT_EQ(table->field("NAME")->text(), "new7    ");
  ASSERT_EQ(table->close(), kOk);
}

TEST_P(XbaseWriteRecords, RefusalsWriteNothing) {
  const std::vector<uint8_t> before = xbase_test::readBytes(path);
  std::vector<uint8_t> images = imageOf(1, "x");
  const std::vector<uint8_t> second = imageOf(2, "y");
  images.insert(images.end(), second.begin(), second.end());
  for (const std::vector<int32_t>& numbers : {std::vector<int32_t>{1, 11}, {0, 2}, {3, -1}}) {
    EXPECT_EQ(table->writeRecords(numbers.data(), numbers.size(), images.data()), kErrRecord) << numbers[1];
  }
  EXPECT_EQ(table->writeRecords(nullptr, 0, nullptr), kOk);
  ASSERT_EQ(table->close(), kOk);
  EXPECT_EQ(xbase_test::readBytes(path), before);
}

TEST_P(XbaseWriteRecords, AFileThatMayNotBeWrittenTakesNone) {
  std::vector<uint8_t> images = imageOf(1, "x");
  ASSERT_EQ(table->close(), kOk);
  const std::vector<uint8_t> before = xbase_test::readBytes(path);
  std::filesystem::permissions(path, std::filesystem::perms::owner_read);
  if (::access(path.c_str(), W_OK) == 0) GTEST_SKIP() << "files stay writable here";
  kit.setExclusive(false);
  ASSERT_EQ(Table::open(kit, path, table), kOk) << kit.errorText();
  const int32_t one = 1;
  EXPECT_EQ(table->writeRecords(&one, 1, images.data()), kErrReadOnly);
  ASSERT_EQ(table->close(), kOk);
  EXPECT_EQ(xbase_test::readBytes(path), before);
}

INSTANTIATE_TEST_SUITE_P(Access, XbaseWriteRecords,
                         ::testing::Values(Access::FileLock, Access::Exclusive, Access::RecordLocks),
                         [](const ::testing::TestParamInfo<Access>& i) {
                           return i.param == Access::FileLock    ? std::string("FileLock")
                                  : i.param == Access::Exclusive ? std::string("Exclusive")
                                                                 : std::string("RecordLocks");
                         });

}  // namespace
}  // namespace xbase
