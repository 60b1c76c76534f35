// Round trips native -> platform -> native over every row of the platform
// table, for randomly generated data definitions (scalars, runs, fixed and
// variable arrays, nested structures, arrays of structures) and random native
// data. A reference model in this file, walking the definition item by item
// and element by element, gives the expected platform bytes; it encodes VAX D
// doubles through frexp, independently of the converter's bit shuffling.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <set>
#include <vector>

#include "toollib/dataconv.h"

namespace {

struct Item {
  int32_t type, alignment, attribute, flags;
};

int natural(int32_t type) {
  switch (type) {
    case DTYPE_CHAR:
      return 1;
    case DTYPE_SHORT:
      return 2;
    case DTYPE_LONG:
      return 4;
    case DTYPE_DOUBLE:
      return 8;
    default:
      return 0;
  }
}

// ----------------------------------------------------------------------------
// Random definitions (alignment and attribute words are set later for each
// layout). countItems receives the indexes of the scalars that hold the
// length of the variable array after them.
// ----------------------------------------------------------------------------
class DefinitionMaker {
 public:
  explicit DefinitionMaker(std::mt19937& rng) : rng_(rng) {}

  std::vector<Item> items;
  std::set<size_t> countItems;

  void make() {
    int units = 1 + int(rng_() % 5);
    for (int u = 0; u < units; ++u) unit(0, false);
  }

 private:
  int pick(int n) { return int(rng_() % unsigned(n)); }
  int32_t scalarType() { return DTYPE_CHAR + pick(4); }

  // Appends one unit; returns the largest natural size in it.
  int unit(int depth, bool arrayMember) {
    int32_t mem = arrayMember ? ARRAYMEM : 0;
    int kind = depth >= 3 ? 0 : pick(10);
    if (kind <= 3) {  // a scalar, sometimes a run of equal ones
      int32_t t = scalarType();
      int run = kind == 3 ? 2 + pick(3) : 1;
      for (int i = 0; i < run; ++i) items.push_back({t, 0, 0, mem});
      return natural(t);
    }
    if (kind <= 5) {  // array of one scalar, fixed or variable length
      bool variable = kind == 5;
      if (variable) countLong(mem);
      int32_t t = scalarType();
      items.push_back({DTYPE_ARRAY, 0, variable ? 0 : 1 + pick(6), 1});
      items.push_back({t, 0, 0, ARRAYMEM});
      return std::max(natural(t), variable ? 4 : 1);
    }
    if (kind <= 7) return structure(depth, arrayMember);
    // An array whose element is a structure or a nested array.
    bool variable = pick(2) == 0;
    int biggest = 1;
    if (variable) {
      countLong(mem);
      biggest = 4;
    }
    size_t array = items.size();
    items.push_back({DTYPE_ARRAY, 0, variable ? 0 : 1 + pick(4), 0});
    size_t first = items.size();
    biggest = std::max(biggest, pick(2) ? structure(depth + 1, true) : unit(depth + 1, true));
    items[array].flags = units(first, items.size());
    return biggest;
  }

  void countLong(int32_t mem) {
    int32_t t = pick(3) == 0 ? DTYPE_SHORT : pick(2) ? DTYPE_LONG : DTYPE_CHAR;
    countItems.insert(items.size());
    items.push_back({t, 0, 0, mem});
  }

  int structure(int depth, bool arrayMember) {
    size_t begin = items.size();
    items.push_back({DTYPE_STRUCT, 0, 0, 0});
    int members = 1 + pick(4), biggest = 1;
    for (int m = 0; m < members; ++m) biggest = std::max(biggest, unit(depth + 1, arrayMember));
    int32_t alignType = biggest == 8 ? DTYPE_DOUBLE : biggest == 4 ? DTYPE_LONG : biggest == 2 ? DTYPE_SHORT : DTYPE_CHAR;
    items[begin].flags = alignType;
    Item& first = items[begin + 1];
    if (natural(first.type)) first.flags |= FIRSTMEM | S_ALIGN(alignType);
    items.push_back({DTYPE_ENDSTRUCT, 0, DTYPE_CHAR, alignType});
    return biggest;
  }

  // Units of items [begin, end): an array and its element count once.
  int32_t units(size_t begin, size_t end) const {
    int32_t n = 0;
    for (size_t i = begin; i < end; ++n) i = skip(i);
    return n;
  }
  size_t skip(size_t i) const {
    if (items[i].type != DTYPE_ARRAY) return i + 1;
    size_t j = i + 1;
    for (int32_t u = 0; u < items[i].flags; ++u) j = skip(j);
    return j;
  }

  std::mt19937& rng_;
};

// ----------------------------------------------------------------------------
// The reference model: generates native data for a definition set for a
// platform layout and the platform bytes it must convert to.
// ----------------------------------------------------------------------------
void vaxEncode(uint8_t out[8], double v) {
  std::memset(out, 0, 8);
  if (v == 0) return;
  int e = 0;
  double f = std::frexp(std::fabs(v), &e);  // f in [0.5, 1)
  uint64_t fraction = uint64_t(std::ldexp(f - 0.5, 56));
  uint16_t w[4] = {uint16_t((v < 0 ? 0x8000 : 0) | (e + 128) << 7 | (fraction >> 48)), uint16_t(fraction >> 32),
                   uint16_t(fraction >> 16), uint16_t(fraction)};
  for (int i = 0; i < 4; ++i) {
    out[2 * i] = uint8_t(w[i]);
    out[2 * i + 1] = uint8_t(w[i] >> 8);
  }
}

class Model {
 public:
  Model(const std::vector<Item>& items, const std::set<size_t>& counts, bool vaxDoubles, std::mt19937& rng)
      : items_(items), counts_(counts), vax_(vaxDoubles), rng_(rng) {}

  std::vector<uint8_t> native, platform;

  void run() {
    for (size_t i = 0; i < items_.size();) i = unit(i);
    size_t maxN = 1, maxP = 1;
    for (const Item& it : items_) {
      if (!natural(it.type)) continue;
      maxN = std::max<size_t>(maxN, natural((it.flags & FIRSTMEM) ? dataDef_alignType(it.flags) : it.type));
      maxP = std::max<size_t>(maxP, size_t(it.alignment));
    }
    native.resize(up(n_, maxN));
    platform.resize(up(p_, maxP));
  }

 private:
  static size_t up(size_t v, size_t a) { return (v + a - 1) / a * a; }
  static void put(std::vector<uint8_t>& b, size_t at, const uint8_t* bytes, size_t len) {
    if (b.size() < at + len) b.resize(at + len);
    std::memcpy(b.data() + at, bytes, len);
  }

  size_t units(size_t i, int32_t count) {
    for (int32_t u = 0; u < count; ++u) i = unit(i);
    return i;
  }
  size_t skipUnits(size_t i, int32_t count) const {
    for (int32_t u = 0; u < count; ++u) {
      if (items_[i].type == DTYPE_ARRAY)
        i = skipUnits(i + 1, items_[i].flags);
      else
        ++i;
    }
    return i;
  }

  size_t unit(size_t i) {
    const Item& it = items_[i];
    switch (it.type) {
      case DTYPE_ARRAY: {
        uint32_t count = it.attribute ? uint32_t(it.attribute) : last_;
        size_t end = skipUnits(i + 1, it.flags);
        // An array of one scalar is aligned for its element even when empty.
        if (count == 0 && end == i + 2 && natural(items_[i + 1].type)) align(items_[i + 1]);
        for (uint32_t c = 0; c < count; ++c) units(i + 1, it.flags);
        return end;
      }
      case DTYPE_STRUCT:
        n_ = up(n_, size_t(natural(it.flags)));
        p_ = up(p_, size_t(it.alignment));
        open_.push_back({n_, p_});
        return i + 1;
      case DTYPE_ENDSTRUCT: {
        auto [n0, p0] = open_.back();
        open_.pop_back();
        n_ = n0 + up(n_ - n0, size_t(natural(it.flags)));
        p_ = p0 + up(p_ - p0, size_t(it.alignment));
        return i + 1;
      }
      default:
        element(i, it);
        return i + 1;
    }
  }

  void align(const Item& it) {
    n_ = up(n_, size_t(natural((it.flags & FIRSTMEM) ? dataDef_alignType(it.flags) : it.type)));
    p_ = up(p_, size_t(it.alignment));
  }

  void element(size_t index, const Item& it) {
    size_t w = size_t(natural(it.type));
    align(it);
    uint8_t nb[8], pb[8];
    uint64_t v = (uint64_t(rng_()) << 32) | rng_();
    if (counts_.count(index)) v = rng_() % 4;
    if (it.type == DTYPE_DOUBLE && vax_) {
      // Inside the VAX D range, where the round trip is exact.
      double d = std::ldexp(1.0 + double(rng_() % 1000000) / 1000000.0, int(rng_() % 200) - 100);
      if (rng_() % 2) d = -d;
      std::memcpy(&v, &d, 8);
    }
    for (size_t b = 0; b < w; ++b) nb[b] = uint8_t(v >> (8 * b));
    if (it.type == DTYPE_DOUBLE && vax_) {
      double d;
      std::memcpy(&d, nb, 8);
      vaxEncode(pb, d);
    } else {
      bool reverse = (it.type == DTYPE_SHORT && it.attribute == ATTR_S_BE) ||
                     (it.type == DTYPE_LONG && it.attribute == ATTR_L_BE) ||
                     (it.type == DTYPE_DOUBLE && it.attribute == ATTR_D_BE);
      for (size_t b = 0; b < w; ++b) pb[b] = reverse ? nb[w - 1 - b] : nb[b];
      if (it.type == DTYPE_LONG && it.attribute == ATTR_L_ME) {
        pb[0] = nb[2];
        pb[1] = nb[3];
        pb[2] = nb[0];
        pb[3] = nb[1];
      }
    }
    put(native, n_, nb, w);
    put(platform, p_, pb, w);
    if (counts_.count(index)) last_ = uint32_t(v);
    n_ += w;
    p_ += w;
  }

  const std::vector<Item>& items_;
  const std::set<size_t>& counts_;
  bool vax_;
  std::mt19937& rng_;
  size_t n_ = 0, p_ = 0;
  uint32_t last_ = 0;
  std::vector<std::pair<size_t, size_t>> open_;
};

std::vector<int32_t> flatten(const std::vector<Item>& items) {
  std::vector<int32_t> def{int32_t(items.size())};
  for (const Item& it : items) def.insert(def.end(), {it.type, it.alignment, it.attribute, it.flags});
  return def;
}

std::string hex(const std::vector<uint8_t>& b) {
  std::string t;
  char x[4];
  for (uint8_t v : b) {
    std::snprintf(x, sizeof x, "%02X", v);
    t += x;
  }
  return t;
}

std::string describe(const std::vector<int32_t>& def, const DataConverter* conv) {
  std::string t = "items:";
  for (size_t i = 1; i + 3 < def.size(); i += 4)
    t += " {" + std::to_string(def[i]) + "," + std::to_string(def[i + 1]) + "," + std::to_string(def[i + 2]) + "," +
         std::to_string(def[i + 3]) + "}";
  t += " ops:";
  for (int32_t i = 0; conv && i < conv->opCount; ++i) {
    const ConvOp& o = dataConv_ops(conv)[i];
    t += " {" + std::to_string(o.code) + "," + std::to_string(o.nativeAlign) + "," + std::to_string(o.platformAlign) +
         "," + std::to_string(o.count) + "," + std::to_string(o.bodyLength) + "}";
  }
  return t;
}

}  // namespace

TEST(DataConvRoundTrip, EveryPlatformLayoutRandomDefinitions) {
  std::mt19937 rng(20261231);
  for (int row = 0; row < DATACONV_PLATFORM_COUNT; ++row) {
    const PlatformEntry& entry = dataConv_platformTable[row];
    const DataLayout* layout = entry.descriptor->layout;
    for (int d = 0; d < 40; ++d) {
      DefinitionMaker maker(rng);
      maker.make();
      std::vector<int32_t> raw = flatten(maker.items);
      int32_t* set = nullptr;
      ASSERT_EQ(dataConv_defToLayout(&set, raw.data(), layout), 0);
      std::vector<int32_t> def(set, set + raw.size());
      dataConv_freeDef(set);
      std::vector<Item> platformItems(maker.items.size());
      std::memcpy(platformItems.data(), def.data() + 1, platformItems.size() * sizeof(Item));

      DataConverter* conv = nullptr;
      ASSERT_EQ(dataConv_buildConverter(&conv, def.data(), def.size() * 4), 0) << entry.name << " def " << d;
      for (int sample = 0; sample < 3; ++sample) {
        Model model(platformItems, maker.countItems, layout->doubleOrder == BYTEORDER_VAXD, rng);
        model.run();
        std::vector<uint8_t> native = model.native;
        SCOPED_TRACE(std::string(entry.name) + " def " + std::to_string(d) + " sample " + std::to_string(sample) + " " +
                     describe(def, conv) + " native " + hex(native));

        size_t size = 0;
        ASSERT_EQ(dataConv_run(conv, DATACONV_TO_PLATFORM, false, native.data(), native.size(), nullptr, 0, &size), 0);
        ASSERT_EQ(size, model.platform.size());
        std::vector<uint8_t> platform(size, 0xEE);
        ASSERT_EQ(dataConv_run(conv, DATACONV_TO_PLATFORM, true, native.data(), native.size(), platform.data(),
                               platform.size(), &size),
                  0);
        ASSERT_EQ(hex(platform), hex(model.platform));

        ASSERT_EQ(dataConv_run(conv, DATACONV_TO_NATIVE, false, nullptr, 0, platform.data(), platform.size(), &size),
                  0);
        ASSERT_EQ(size, native.size());
        std::vector<uint8_t> back(size, 0xEE);
        ASSERT_EQ(dataConv_run(conv, DATACONV_TO_NATIVE, true, back.data(), back.size(), platform.data(),
                               platform.size(), &size),
                  0);
        ASSERT_EQ(hex(back), hex(native));

        if (conv->inPlace) {
          std::vector<uint8_t> buffer = platform;
          ASSERT_EQ(dataConv_run(conv, DATACONV_TO_NATIVE, true, buffer.data(), buffer.size(), buffer.data(),
                                 buffer.size(), &size),
                    0);
          ASSERT_EQ(buffer, native);
        }
      }
      dataConv_freeConverter(conv);
    }
  }
}

// Long arrays of structures take the strided path; their bytes must be what
// element-by-element conversion gives.
TEST(DataConvRoundTrip, LongArraysOfStructuresMatchTheModel) {
  std::mt19937 rng(7);
  const char* names[] = {"sparc", "mac", "vax", "pc", "rs6000"};
  // {char c; long l; short s; double d} x N, and a variable count before it.
  for (const char* name : names) {
    const DataLayout* layout = dataConv_getPlatformLayout(dataConv_getPlatformId(name));
    for (bool variable : {false, true}) {
      std::vector<Item> items;
      std::set<size_t> counts;
      if (variable) {
        counts.insert(0);
        items.push_back({DTYPE_LONG, 0, 0, 0});
      }
      items.push_back({DTYPE_ARRAY, 0, variable ? 0 : 1000, 6});
      items.push_back({DTYPE_STRUCT, 0, 0, DTYPE_DOUBLE});
      items.push_back({DTYPE_CHAR, 0, 0, FIRSTMEM | S_ALIGN(DTYPE_DOUBLE) | ARRAYMEM});
      items.push_back({DTYPE_LONG, 0, 0, ARRAYMEM});
      items.push_back({DTYPE_SHORT, 0, 0, ARRAYMEM});
      items.push_back({DTYPE_DOUBLE, 0, 0, ARRAYMEM});
      items.push_back({DTYPE_ENDSTRUCT, 0, DTYPE_CHAR, DTYPE_DOUBLE});
      std::vector<int32_t> raw = flatten(items);
      int32_t* set = nullptr;
      ASSERT_EQ(dataConv_defToLayout(&set, raw.data(), layout), 0);
      std::memcpy(items.data(), set + 1, items.size() * sizeof(Item));
      DataConverter* conv = nullptr;
      ASSERT_EQ(dataConv_buildConverter(&conv, set, raw.size() * 4), 0);
      dataConv_freeDef(set);
      // The model takes the array's length from the definition; the data
      // then carries that length in its count word.
      std::vector<Item> modelItems = items;
      if (variable) modelItems[1].attribute = 777;
      const std::set<size_t> noCounts;
      Model model(modelItems, noCounts, layout->doubleOrder == BYTEORDER_VAXD, rng);
      model.run();
      if (variable) {
        int32_t count = 777;
        std::memcpy(model.native.data(), &count, 4);
        bool big = layout->longOrder == BYTEORDER_BIG_LONG;
        for (int b = 0; b < 4; ++b) model.platform[size_t(b)] = uint8_t(count >> (8 * (big ? 3 - b : b)));
      }
      size_t size = 0;
      std::vector<uint8_t> platform(model.platform.size() + 16, 0xEE);
      ASSERT_EQ(dataConv_run(conv, DATACONV_TO_PLATFORM, true, model.native.data(), model.native.size(),
                             platform.data(), platform.size(), &size),
                0)
          << name;
      platform.resize(size);
      EXPECT_EQ(platform, model.platform) << name << (variable ? " variable" : " fixed");
      std::vector<uint8_t> back(model.native.size(), 0xEE);
      ASSERT_EQ(dataConv_run(conv, DATACONV_TO_NATIVE, true, back.data(), back.size(), platform.data(),
                             platform.size(), &size),
                0);
      EXPECT_EQ(back, model.native) << name;
      dataConv_freeConverter(conv);
    }
  }
}
