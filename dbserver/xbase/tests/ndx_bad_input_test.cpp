// Damaged .ndx files: each damage answers an error when the index is
// opened (never a hang, a crash or a read past a page), and a key
// expression this kit cannot compute turns a writable table read-only.
#include <functional>

#include "ndx_sample_table.h"
#include "xbase/bytes.h"
#include "xbase/index_ndx.h"
#include "xbase/kit.h"
#include "xbase/status.h"
#include "xbase/table.h"

using namespace xbase;
using namespace xbase_test;

namespace {

// ndx-num.ndx: root page 21 (an inner page of 19 keys over pages 1 to 20),
// 22 pages, key length 8, 31 keys per page, entries of 16 bytes.
constexpr size_t kRoot = 21 * 512;

struct Damage {
  const char* what;
  std::function<void(std::vector<uint8_t>&)> apply;
};

TEST(XbaseNdxBadInput, DamagedFilesAnswerAnError) {
  const std::vector<Damage> damages = {
      {"truncated inside the tree", [](auto& b) { b.resize(700); }},
      {"truncated inside the header", [](auto& b) { b.resize(100); }},
      {"empty file", [](auto& b) { b.clear(); }},
      {"last page cut short", [](auto& b) { b.erase(b.end() - 10, b.end()); }},
      {"root past the end", [](auto& b) { putLe32(b.data(), 40); }},
      {"root is the header", [](auto& b) { putLe32(b.data(), 0); }},
      {"child pointer out of range", [](auto& b) { putLe32(b.data() + kRoot + 4 + 16 * 3, 9999); }},
      {"page loop to the root", [](auto& b) { putLe32(b.data() + kRoot + 4, 21); }},
      {"a page reached twice", [](auto& b) { putLe32(b.data() + kRoot + 4 + 16, 1); }},
      {"loop deeper down", [](auto& b) {
         // Page 1 turned into an inner page pointing back at the root.
         putLe16(b.data() + 512, 0);
         putLe32(b.data() + 512 + 4, 21);
       }},
      {"key length zero", [](auto& b) { putLe16(b.data() + 12, 0); }},
      {"numeric key not 8 bytes", [](auto& b) { putLe16(b.data() + 12, 9); }},
      {"key length over a page", [](auto& b) { putLe16(b.data() + 12, 600); }},
      {"entry size below the key", [](auto& b) { putLe16(b.data() + 18, 12); }},
      {"entry size over a page", [](auto& b) { putLe16(b.data() + 18, 2000); }},
      {"keys per page not fitting", [](auto& b) { putLe16(b.data() + 14, 40); }},
      {"keys per page zero", [](auto& b) { putLe16(b.data() + 14, 0); }},
      {"leaf count over keys per page", [](auto& b) { putLe16(b.data() + 512, 32); }},
      {"inner count over keys per page", [](auto& b) { putLe16(b.data() + kRoot, 500); }},
      {"unknown key type", [](auto& b) { putLe16(b.data() + 16, 7); }},
      {"record number zero in a leaf", [](auto& b) { putLe32(b.data() + 512 + 8, 0); }},
      {"page count past the file", [](auto& b) { putLe32(b.data() + 4, 23); }},
  };
  for (const Damage& d : damages) {
    NdxSampleTable s("ndx-num");
    ASSERT_EQ(s.opened, kOk);
    std::vector<uint8_t> bytes = readBytes(s.ndx);
    d.apply(bytes);
    writeBytes(s.ndx, bytes);
    EXPECT_LT(s.openIndex(), 0) << d.what;
    EXPECT_EQ(s.t->indexCount(), 0) << d.what;
  }
}

TEST(XbaseNdxBadInput, UnknownFunctionInTheKeyIsOpenedOnlyForReading) {
  NdxSampleTable s("ndx-char");
  ASSERT_EQ(s.opened, kOk);
  std::vector<uint8_t> bytes = readBytes(s.ndx);
  const char expr[] = "soundex(v1)";
  std::copy(expr, expr + sizeof expr, bytes.begin() + 24);
  writeBytes(s.ndx, bytes);
  EXPECT_EQ(s.openIndex(), kOk);
  EXPECT_TRUE(s.t->readOnlyBecauseOfIndex());
  // The file is left as it was.
  EXPECT_EQ(readBytes(s.ndx), bytes);
}

}  // namespace
