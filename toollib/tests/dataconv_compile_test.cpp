// Compiling data definitions into converters and converting known cases:
// the operations emitted for runs, arrays and structures, and the bytes of
// big-endian, mac, pc and VAX D layouts worked out by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "toollib/dataconv.h"

namespace {

using Bytes = std::vector<uint8_t>;

struct Op {
  int32_t code, nativeAlign, platformAlign, count, body;
  bool operator==(const Op&) const = default;
};

std::ostream& operator<<(std::ostream& o, const Op& op) {
  return o << "{" << op.code << "," << op.nativeAlign << "," << op.platformAlign << "," << op.count << ","
           << op.body << "}";
}

const DataLayout* layoutOf(const char* name) { return dataConv_getPlatformLayout(dataConv_getPlatformId(name)); }

// A definition (count word and items) set for the named platform.
std::vector<int32_t> defFor(const std::vector<std::vector<int32_t>>& items, const char* platform) {
  std::vector<int32_t> def{int32_t(items.size())};
  for (const auto& it : items) def.insert(def.end(), it.begin(), it.end());
  int32_t* set = nullptr;
  EXPECT_EQ(dataConv_defToLayout(&set, def.data(), layoutOf(platform)), 0);
  std::vector<int32_t> out(set, set + def.size());
  dataConv_freeDef(set);
  return out;
}

struct Conv {
  DataConverter* c = nullptr;
  explicit Conv(const std::vector<int32_t>& def) { EXPECT_EQ(dataConv_buildConverter(&c, def.data(), def.size() * 4), 0); }
  ~Conv() { dataConv_freeConverter(c); }
  std::vector<Op> ops() const {
    std::vector<Op> v;
    for (int32_t i = 0; c && i < c->opCount; ++i) {
      const ConvOp& o = dataConv_ops(c)[i];
      v.push_back({o.code, o.nativeAlign, o.platformAlign, o.count, o.bodyLength});
    }
    return v;
  }
  // Converts in one direction into a buffer of the computed size.
  Bytes run(int direction, const Bytes& source) const {
    Bytes src = source;
    size_t size = 0;
    bool toNative = direction == DATACONV_TO_NATIVE;
    EXPECT_EQ(dataConv_run(c, direction, false, toNative ? nullptr : src.data(), toNative ? 0 : src.size(),
                           toNative ? src.data() : nullptr, toNative ? src.size() : 0, &size),
              0);
    Bytes out(size, 0xEE);
    EXPECT_EQ(dataConv_run(c, direction, true, toNative ? out.data() : src.data(), toNative ? out.size() : src.size(),
                           toNative ? src.data() : out.data(), toNative ? src.size() : out.size(), &size),
              0);
    out.resize(size);
    return out;
  }
};

constexpr int32_t L = DTYPE_LONG, S = DTYPE_SHORT, C = DTYPE_CHAR, D = DTYPE_DOUBLE, A = DTYPE_ARRAY,
                  B = DTYPE_STRUCT, E = DTYPE_ENDSTRUCT;
constexpr int32_t FIRST_LONG = FIRSTMEM | S_ALIGN(DTYPE_LONG), FIRST_DOUBLE = FIRSTMEM | S_ALIGN(DTYPE_DOUBLE);

}  // namespace

TEST(DataConvCompile, RunsOfEqualItemsBecomeOneOperation) {
  Conv native(defFor({{L, 0, 0, 0}, {L, 0, 0, 0}, {L, 0, 0, 0}}, "winNT"));
  EXPECT_EQ(native.ops(), (std::vector<Op>{{5, 4, 4, 3, 0}}));
  EXPECT_EQ(native.c->inPlace, 1);
  Conv sparc(defFor({{L, 0, 0, 0}, {L, 0, 0, 0}, {L, 0, 0, 0}}, "sparc"));
  EXPECT_EQ(sparc.ops(), (std::vector<Op>{{8, 4, 4, 3, 0}}));
  Bytes stored = sparc.run(DATACONV_TO_PLATFORM, {0x44, 0x33, 0x22, 0x11, 1, 0, 0, 0, 0, 0, 0, 0x80});
  EXPECT_EQ(stored, (Bytes{0x11, 0x22, 0x33, 0x44, 0, 0, 0, 1, 0x80, 0, 0, 0}));
  // Items of an array element, or packed below their size, are not merged.
  Conv mac(defFor({{L, 0, 0, 0}, {L, 0, 0, 0}}, "mac"));
  EXPECT_EQ(mac.ops(), (std::vector<Op>{{8, 4, 2, 1, 0}, {8, 4, 2, 1, 0}}));
  EXPECT_EQ(mac.c->inPlace, 0);
}

TEST(DataConvCompile, OperationCodesFollowByteOrders) {
  struct Case {
    const char* platform;
    std::vector<Op> ops;
  } cases[] = {
      {"winNT", {{2, 2, 2, 1, 0}, {5, 4, 4, 1, 0}, {12, 8, 8, 1, 0}, {1, 1, 1, 1, 0}}},
      {"sparc", {{3, 2, 2, 1, 0}, {8, 4, 4, 1, 0}, {13, 8, 8, 1, 0}, {1, 1, 1, 1, 0}}},
      {"vax", {{2, 2, 1, 1, 0}, {5, 4, 1, 1, 0}, {16, 8, 1, 1, 0}, {1, 1, 1, 1, 0}}},
      {"rs6000", {{3, 2, 2, 1, 0}, {8, 4, 4, 1, 0}, {13, 8, 4, 1, 0}, {1, 1, 1, 1, 0}}},
  };
  for (const Case& c : cases) {
    Conv conv(defFor({{S, 0, 0, 0}, {L, 0, 0, 0}, {D, 0, 0, 0}, {C, 0, 0, 0}}, c.platform));
    EXPECT_EQ(conv.ops(), c.ops) << c.platform;
    EXPECT_EQ(conv.c->hasDoubles, 1);
  }
  // The middle-endian long order is not in the table; set it by hand.
  std::vector<int32_t> def{1, L, 4, ATTR_L_ME, 0};
  Conv middle(def);
  EXPECT_EQ(middle.ops(), (std::vector<Op>{{6, 4, 4, 1, 0}}));
  EXPECT_EQ(middle.run(DATACONV_TO_PLATFORM, {0x44, 0x33, 0x22, 0x11}), (Bytes{0x22, 0x11, 0x44, 0x33}));
}

TEST(DataConvCompile, ArraysFoldOrLoop) {
  // An array of one scalar is that scalar with the array's count; other
  // arrays loop over their element's operations.
  Conv fixed(defFor({{A, 0, 5, 1}, {S, 0, 0, ARRAYMEM}}, "sparc"));
  EXPECT_EQ(fixed.ops(), (std::vector<Op>{{3, 2, 2, 5, 0}}));
  EXPECT_EQ(fixed.c->hasVariableArrays, 0);
  Conv nested(defFor({{A, 0, 3, 1}, {A, 0, 4, 1}, {C, 0, 0, ARRAYMEM}}, "sparc"));
  EXPECT_EQ(nested.ops(), (std::vector<Op>{{19, 0, 0, 3, 1}, {1, 1, 1, 4, 0}}));
  Conv structs(defFor({{L, 0, 0, FIRST_LONG},
                       {A, 0, 0, 4},
                       {B, 0, 0, L},
                       {L, 0, 0, FIRST_LONG | ARRAYMEM},
                       {S, 0, 0, ARRAYMEM},
                       {E, 0, L, L}},
                      "sparc"));
  EXPECT_EQ(structs.ops(),
            (std::vector<Op>{{8, 4, 4, 1, 0}, {19, 0, 0, 0, 4}, {21, 4, 4, 0, 0}, {8, 4, 4, 1, 0}, {3, 2, 2, 1, 0},
                             {22, 4, 4, 0, 0}}));
  EXPECT_EQ(structs.c->hasVariableArrays, 1);
}

TEST(DataConvCompile, BuiltinDefinitionsCompile) {
  // 'Alia': two longs, then a loop over members: the information count and
  // its words, the text length and its characters.
  int32_t bytes = 0;
  const int32_t* alia = dataConv_getBuiltinDataDef(0x416C6961, &bytes);
  ASSERT_NE(alia, nullptr);
  Conv wrap(std::vector<int32_t>(alia, alia + bytes / 4));
  EXPECT_EQ(wrap.ops(), (std::vector<Op>{{5, 4, 1, 1, 0},
                                         {5, 4, 1, 1, 0},
                                         {19, 0, 0, 0, 4},
                                         {5, 4, 1, 1, 0},
                                         {5, 4, 1, 0, 0},
                                         {5, 4, 1, 1, 0},
                                         {1, 1, 1, 0, 0}}));
  const DataConverter* ddef = dataConv_dataDefConverter();
  ASSERT_NE(ddef, nullptr);
  EXPECT_EQ(ddef->opCount, 6);  // the count, then a loop over the four words of an item
}

TEST(DataConvConvert, VariableArrayTakesItsCountFromTheLongBefore) {
  Conv conv(defFor({{L, 0, 0, 0}, {A, 0, 0, 1}, {S, 0, 0, ARRAYMEM}}, "sparc"));
  // Three shorts follow the count; the two bytes after them are not data.
  Bytes native{3, 0, 0, 0, 1, 0, 2, 0, 3, 0, 0x55, 0x55};
  Bytes stored = conv.run(DATACONV_TO_PLATFORM, native);
  EXPECT_EQ(stored, (Bytes{0, 0, 0, 3, 0, 1, 0, 2, 0, 3, 0, 0}));
  Bytes back = conv.run(DATACONV_TO_NATIVE, stored);
  EXPECT_EQ(back, (Bytes{3, 0, 0, 0, 1, 0, 2, 0, 3, 0, 0, 0}));
  // Counts from chars and shorts are unsigned, a negative long counts as 0.
  Conv bytesOfShort(defFor({{S, 0, 0, 0}, {A, 0, 0, 1}, {C, 0, 0, ARRAYMEM}}, "winNT"));
  Bytes many(2 + 0xFFFF, 7);
  many[0] = 0xFF;
  many[1] = 0xFF;
  EXPECT_EQ(bytesOfShort.run(DATACONV_TO_PLATFORM, many).size(), 2u + 0xFFFF + 1);
  Bytes negative{0xFB, 0xFF, 0xFF, 0xFF, 9, 9};
  EXPECT_EQ(conv.run(DATACONV_TO_PLATFORM, negative), (Bytes{0xFF, 0xFF, 0xFF, 0xFB}));
}

TEST(DataConvConvert, StructureSizesDifferBetweenLayouts) {
  // {char; double}: 16 bytes natively, 9 in the packed pc layout.
  auto def = [](const char* p) { return defFor({{B, 0, 0, D}, {C, 0, 0, FIRST_DOUBLE}, {D, 0, 0, 0}, {E, 0, C, D}}, p); };
  Conv pc(def("pc"));
  Bytes native(16, 0);
  native[0] = 'x';
  double v = 1.5;
  std::memcpy(native.data() + 8, &v, 8);
  Bytes stored = pc.run(DATACONV_TO_PLATFORM, native);
  ASSERT_EQ(stored.size(), 9u);
  EXPECT_EQ(stored[0], 'x');
  EXPECT_EQ(0, std::memcmp(stored.data() + 1, &v, 8));
  EXPECT_EQ(pc.run(DATACONV_TO_NATIVE, stored), native);
  // mac: {short; long} is 6 bytes stored, 8 in memory.
  Conv mac(defFor({{B, 0, 0, L}, {S, 0, 0, FIRST_LONG}, {L, 0, 0, 0}, {E, 0, S, L}}, "mac"));
  Bytes macBytes{0x12, 0x34, 0xDE, 0xAD, 0xBE, 0xEF};
  Bytes loaded = mac.run(DATACONV_TO_NATIVE, macBytes);
  EXPECT_EQ(loaded, (Bytes{0x34, 0x12, 0, 0, 0xEF, 0xBE, 0xAD, 0xDE}));
  EXPECT_EQ(mac.run(DATACONV_TO_PLATFORM, loaded), macBytes);
}

TEST(DataConvConvert, SparcStructWithOpenArray) {
  // {long n; short v[];}
  Conv conv(defFor({{B, 0, 0, L}, {L, 0, 0, FIRST_LONG}, {A, 0, 0, 1}, {S, 0, 0, ARRAYMEM}, {E, 0, L, L}}, "sparc"));
  Bytes stored{0, 0, 0, 2, 0x00, 0x0A, 0x01, 0x0B};
  EXPECT_EQ(conv.run(DATACONV_TO_NATIVE, stored), (Bytes{2, 0, 0, 0, 0x0A, 0x00, 0x0B, 0x01}));
}

// Runs of megabytes take the 16-byte and cache-bypassing paths; every
// destination alignment gives the bytes of a plain element-by-element swap.
TEST(DataConvConvert, LargeRunsMatchElementByElement) {
  constexpr int32_t kLongs = (5 << 20) / 4 + 3;
  Conv conv(defFor({{A, 0, kLongs, 1}, {L, 0, 0, ARRAYMEM}}, "sparc"));
  Conv shorts(defFor({{A, 0, 2 * kLongs, 1}, {S, 0, 0, ARRAYMEM}}, "sparc"));
  Bytes platform(size_t(kLongs) * 4);
  for (size_t i = 0; i < platform.size(); ++i) platform[i] = uint8_t(i * 7 + (i >> 11));
  for (size_t offset : {0, 4, 8, 12}) {
    for (const Conv* c : {&conv, &shorts}) {
      size_t width = c == &conv ? 4 : 2;
      Bytes out(platform.size() + 16, 0xEE);
      size_t size = 0;
      ASSERT_EQ(dataConv_run(c->c, DATACONV_TO_NATIVE, true, out.data() + offset, platform.size(), platform.data(),
                             platform.size(), &size),
                0);
      ASSERT_EQ(size, platform.size());
      for (size_t i = 0; i < platform.size(); i += width)
        for (size_t b = 0; b < width; ++b)
          ASSERT_EQ(out[offset + i + b], platform[i + width - 1 - b]) << offset << " " << i;
      EXPECT_EQ(out[offset + platform.size()], 0xEE);
    }
  }
}

// VAX D bytes worked by hand: the first 16-bit word holds the sign, the
// exponent (bias 128) and the top 7 fraction bits; each word is stored low
// byte first, the most significant word first.
TEST(DataConvVaxD, WriteAndReadKnownValues) {
  struct Case {
    double ieee;
    Bytes vax;
  } cases[] = {
      {1.0, {0x80, 0x40, 0, 0, 0, 0, 0, 0}},
      {-2.5, {0x20, 0xC1, 0, 0, 0, 0, 0, 0}},
      {0.0, {0, 0, 0, 0, 0, 0, 0, 0}},
      {1.0 + 0x1p-52, {0x80, 0x40, 0, 0, 0, 0, 0x08, 0}},  // the lowest IEEE bit is fraction bit 3
      {0x1.8p126, {0xC0, 0x7F, 0, 0, 0, 0, 0, 0}},         // exponent 255, the largest
  };
  Conv conv(defFor({{D, 0, 0, 0}}, "vax"));
  for (const Case& c : cases) {
    Bytes native(8);
    std::memcpy(native.data(), &c.ieee, 8);
    EXPECT_EQ(conv.run(DATACONV_TO_PLATFORM, native), c.vax) << c.ieee;
    EXPECT_EQ(conv.run(DATACONV_TO_NATIVE, c.vax), native) << c.ieee;
  }
}

TEST(DataConvVaxD, ValuesWithoutAnExactForm) {
  Conv conv(defFor({{D, 0, 0, 0}}, "vax"));
  auto toIeee = [&](const Bytes& vax) {
    Bytes n = conv.run(DATACONV_TO_NATIVE, vax);
    double d;
    std::memcpy(&d, n.data(), 8);
    return d;
  };
  auto toVax = [&](double d) {
    Bytes native(8);
    std::memcpy(native.data(), &d, 8);
    return conv.run(DATACONV_TO_PLATFORM, native);
  };
  // The lowest three VAX fraction bits are lost.
  EXPECT_EQ(toIeee({0x80, 0x40, 0, 0, 0, 0, 0x0F, 0}), 1.0 + 0x1p-52);
  // Exponent 0 is zero whatever the fraction and sign.
  EXPECT_EQ(toIeee({0x7F, 0x80, 0x12, 0x34, 0, 0, 0, 1}), 0.0);
  // Too small for VAX D: zero; too large, infinite or not a number: the
  // largest magnitude with the sign.
  EXPECT_EQ(toVax(1e-300), (Bytes(8, 0)));
  EXPECT_EQ(toVax(-0.0), (Bytes(8, 0)));
  EXPECT_EQ(toVax(1e300), (Bytes{0xFF, 0x7F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(toVax(-HUGE_VAL), (Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
}
