// Decoding the entries of a command table: both entry forms, flag words
// taken from the stored bytes, and every cut or damaged table reported
// without reading past its bytes (each case sits in a buffer of exactly its
// size, so the sanitizer build catches any overrun).
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "cmdheader.h"

namespace {

using Bytes = std::vector<uint8_t>;

void putWord(Bytes& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
}

// A table of two entries: "place" (number 1, sub-table 2, class 1, REQ) and
// "ab" (number 0x7F, class 40); the extended form carries the sub-table id
// in a word of its own.
Bytes table(bool extended) {
  Bytes b;
  putWord(b, 2);
  putWord(b, 1);
  if (extended) {
    putWord(b, 2);
    putWord(b, 1 | 0x100);
  } else {
    putWord(b, 2 | (1 << 8) | 0x10000);
  }
  putWord(b, 6);
  for (char c : std::string("place\0\0\0", 8)) b.push_back(uint8_t(c));
  putWord(b, 0x7F);
  if (extended) {
    putWord(b, 0);
    putWord(b, 40);
  } else {
    putWord(b, 40 << 8);
  }
  putWord(b, 3);
  for (char c : std::string("ab\0\0", 4)) b.push_back(uint8_t(c));
  return b;
}

std::string decode(const Bytes& bytes, bool extended, std::vector<CmdEntry>* entries) {
  // An exact-size copy, so that any read past the end is caught.
  auto* exact = new uint8_t[bytes.size() ? bytes.size() : 1];
  std::copy(bytes.begin(), bytes.end(), exact);
  std::string damage = cmdHdr_decodeEntries({exact, exact, bytes.size()}, extended, entries);
  delete[] exact;
  return damage;
}

TEST(CmdHeaderEntries, BothForms) {
  for (bool extended : {false, true}) {
    SCOPED_TRACE(extended);
    std::vector<CmdEntry> e;
    ASSERT_EQ(decode(table(extended), extended, &e), "");
    ASSERT_EQ(e.size(), 2u);
    EXPECT_EQ(e[0].number, 1u);
    EXPECT_EQ(e[0].subTable, 2);
    EXPECT_EQ(e[0].cmdClass, 1u);
    EXPECT_TRUE(e[0].req);
    EXPECT_EQ(e[0].name, "place");
    EXPECT_EQ(e[1].number, 0x7Fu);
    EXPECT_EQ(e[1].subTable, 0);
    EXPECT_EQ(e[1].cmdClass, 40u);
    EXPECT_FALSE(e[1].req);
    EXPECT_EQ(e[1].name, "ab");
  }
}

// The flag words come from the stored bytes, every other word from the
// loaded ones.
TEST(CmdHeaderEntries, FlagWordsFromTheStoredBytes) {
  const Bytes loaded = table(false);
  Bytes stored = loaded;
  stored[4] = 9;  // number of the first entry: not taken from the stored bytes
  stored[9] = 7;  // class of the first entry
  std::vector<CmdEntry> e;
  ASSERT_EQ(cmdHdr_decodeEntries({loaded.data(), stored.data(), loaded.size()}, false, &e), "");
  EXPECT_EQ(e[0].number, 1u);
  EXPECT_EQ(e[0].cmdClass, 7u);

  // Stored bytes that do not hold the names where the loaded ones do.
  stored = loaded;
  stored[17] = 'X';
  EXPECT_EQ(cmdHdr_decodeEntries({loaded.data(), stored.data(), loaded.size()}, false, &e),
            "entry 1 is not where the stored bytes have it");
}

// Every cut: the whole table decodes, a table cut only in the padding after
// its last name decodes too, any other cut is reported.
TEST(CmdHeaderEntries, EveryCutIsReported) {
  for (bool extended : {false, true}) {
    const Bytes full = table(extended);
    const size_t lastNameEnd = full.size() - 1;  // "ab\0" then one byte of padding
    for (size_t n = 0; n <= full.size(); ++n) {
      SCOPED_TRACE(std::to_string(n) + (extended ? " extended" : ""));
      std::vector<CmdEntry> e;
      const std::string damage = decode(Bytes(full.begin(), full.begin() + long(n)), extended, &e);
      EXPECT_EQ(damage.empty(), n >= lastNameEnd) << damage;
    }
  }
}

// Damaged words anywhere: no read past the bytes, and every entry that is
// decoded lies inside them.
TEST(CmdHeaderEntries, DamagedWords) {
  uint32_t seed = 12345;
  auto next = [&seed] { return seed = seed * 1103515245u + 12345u; };
  for (bool extended : {false, true}) {
    const Bytes full = table(extended);
    for (int round = 0; round < 3000; ++round) {
      Bytes b = full;
      for (int k = 0; k < 3; ++k) b[(next() >> 8) % b.size()] = uint8_t(next() >> 16);
      // Cut up to 7 bytes off the end (erase: a shrinking resize makes g++
      // warn about the growing path it never takes).
      b.erase(b.end() - static_cast<std::ptrdiff_t>((next() >> 8) % 8), b.end());
      std::vector<CmdEntry> e;
      decode(b, extended, &e);
      size_t nameBytes = 0;
      for (const CmdEntry& x : e) nameBytes += x.name.size();
      EXPECT_LE(nameBytes, b.size());
    }
  }
}

}  // namespace
