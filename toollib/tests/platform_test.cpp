// Tests of the platform table and its look-ups.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <set>
#include <sstream>
#include <string>

#include "test_hooks.h"
#include "toollib/hooks.h"
#include "toollib/platform.h"

namespace {

// The table as it is published: names, id, nine layout words.
const char* const kExpectedTable = R"(
4x 0 1 2 4 4 4 8 0 0 0
4xData 0 1 2 4 4 4 8 0 0 0
pc 1 1 1 1 1 1 1 0 0 0
pcData 1 1 1 1 1 1 1 0 0 0
mac 3 1 2 2 2 2 2 1 2 1
macData 3 1 2 2 2 2 2 1 2 1
clipper 2 1 2 4 4 4 8 0 0 0
clipperData 2 1 2 4 4 4 8 0 0 0
clipperEv 20 1 2 4 4 4 8 0 0 0
clipperX 21 1 2 4 4 4 8 0 0 0
sparc 4 1 2 4 4 4 8 1 2 1
sparcData 4 1 2 4 4 4 8 1 2 1
hp700 6 1 2 4 4 4 8 1 2 1
hp700Data 6 1 2 4 4 4 8 1 2 1
vax 5 1 1 1 1 1 1 0 0 2
vaxData 5 1 1 1 1 1 1 0 0 2
rs6000 9 1 2 4 4 4 4 1 2 1
rs6000Data 9 1 2 4 4 4 4 1 2 1
winNT 10 1 2 4 4 4 8 0 0 0
winNTData 10 1 2 4 4 4 8 0 0 0
packedLittleEndian 1 1 1 1 1 1 1 0 0 0
packedLittleEndianData 1 1 1 1 1 1 1 0 0 0
sgimips 7 1 2 4 4 4 8 1 2 1
sgimipsData 7 1 2 4 4 4 8 1 2 1
SolarisX86 12 1 2 4 4 4 4 0 0 0
SolarisX86Data 12 1 2 4 4 4 4 0 0 0
LinuxX86 18 1 2 4 4 4 4 0 0 0
LinuxX86Data 18 1 2 4 4 4 4 0 0 0
powerMac 14 1 2 4 4 4 8 1 2 1
powerMacData 14 1 2 4 4 4 8 1 2 1
os2x86 16 1 2 4 4 4 8 0 0 0
os2x86Data 16 1 2 4 4 4 8 0 0 0
powerMacMWERKS 22 1 2 4 4 4 4 1 2 1
powerMacMWERKSData 22 1 2 4 4 4 4 1 2 1
macMWERKS 19 1 2 4 4 4 4 1 2 1
macMWERKSData 19 1 2 4 4 4 4 1 2 1
native 10 1 2 4 4 4 8 0 0 0
nativeData 10 1 2 4 4 4 8 0 0 0
)";

TEST(PlatformTable, HoldsTheThirtyEightRowsInOrder) {
  std::istringstream in(kExpectedTable);
  std::string name;
  int row = 0;
  while (in >> name) {
    int32_t id, words[DATALAYOUT_WORDS];
    in >> id;
    for (int32_t& w : words) in >> w;
    ASSERT_LT(row, DATACONV_PLATFORM_COUNT);
    const PlatformEntry& e = dataConv_platformTable[row];
    ASSERT_NE(e.name, nullptr) << "row " << row;
    EXPECT_EQ(e.name, name) << "row " << row;
    EXPECT_EQ(e.action, &toolHook_selectPlatform) << name;
    ASSERT_NE(e.descriptor, nullptr);
    EXPECT_EQ(e.descriptor->platformId, id) << name;
    for (int i = 0; i < DATALAYOUT_WORDS; ++i)
      EXPECT_EQ(dataLayout_word(*e.descriptor->layout, i), words[i]) << name << " word " << i;
    ++row;
  }
  EXPECT_EQ(row, DATACONV_PLATFORM_COUNT);
  const PlatformEntry& end = dataConv_platformTable[DATACONV_PLATFORM_COUNT];
  EXPECT_EQ(end.name, nullptr);
}

const PlatformEntry& entry(const char* name) {
  for (const PlatformEntry* e = dataConv_platformTable; e->name; ++e)
    if (std::strcmp(e->name, name) == 0) return *e;
  static const PlatformEntry none{};
  ADD_FAILURE() << "no row " << name;
  return none;
}

TEST(PlatformTable, SharedAndSeparateDescriptors) {
  EXPECT_EQ(entry("pc").descriptor, entry("packedLittleEndian").descriptor);
  EXPECT_EQ(entry("pc").descriptor, entry("pcData").descriptor);
  EXPECT_EQ(entry("macMWERKS").descriptor, entry("macMWERKSData").descriptor);
  EXPECT_NE(entry("winNT").descriptor, entry("native").descriptor);
  EXPECT_EQ(std::memcmp(entry("winNT").descriptor->layout, entry("native").descriptor->layout,
                        sizeof(DataLayout)),
            0);
  std::set<int32_t> ids;
  for (const PlatformEntry* e = dataConv_platformTable; e->name; ++e) ids.insert(e->descriptor->platformId);
  for (int32_t unused : {8, 11, 13, 15, 17}) EXPECT_EQ(ids.count(unused), 0u);
}

TEST(PlatformTable, ActionIsTheProgramsSelectHook) {
  testhooks::reset();
  const PlatformEntry& e = entry("sparcData");
  EXPECT_EQ(e.action("rest", e.descriptor), 0);
  ASSERT_EQ(testhooks::selectedPlatforms().size(), 1u);
  EXPECT_EQ(testhooks::selectedPlatforms()[0].restOfOption, "rest");
  EXPECT_EQ(testhooks::selectedPlatforms()[0].platform, e.descriptor);
  testhooks::reset();
}

TEST(PlatformLookup, ById) {
  struct Case {
    int32_t id;
    const char* name;
  };
  for (Case c : {Case{0, "4x"}, Case{1, "pc"}, Case{10, "winNT"}, Case{20, "clipperEv"},
                 Case{22, "powerMacMWERKS"}, Case{8, "not recognized"}, Case{-1, "not recognized"},
                 Case{23, "not recognized"}})
    EXPECT_STREQ(dataConv_getPlatformName(c.id), c.name) << c.id;
  EXPECT_EQ(dataConv_getPlatformLayout(0), entry("4x").descriptor->layout);
  EXPECT_EQ(dataConv_getPlatformLayout(10), entry("winNT").descriptor->layout);
  EXPECT_EQ(dataConv_getPlatformLayout(8), nullptr);
  EXPECT_EQ(dataConv_getPlatformDescriptor(17), nullptr);
  EXPECT_EQ(dataConv_getPlatformDescriptor(5), entry("vax").descriptor);
}

TEST(PlatformLookup, ByNameExactly) {
  EXPECT_EQ(dataConv_getPlatformId("PC"), 10);
  EXPECT_EQ(dataConv_getPlatformId("pcData"), 1);
  EXPECT_EQ(dataConv_getPlatformId("pc"), 1);
  EXPECT_EQ(dataConv_getPlatformId("clipperX"), 21);
  EXPECT_EQ(dataConv_getPlatformId("clipperXData"), 10);
  EXPECT_EQ(dataConv_getPlatformId("mac "), 10);
  EXPECT_EQ(dataConv_getPlatformId(""), 10);
  EXPECT_EQ(dataConv_getPlatformId(nullptr), 10);
  EXPECT_EQ(dataConv_getPlatformId("LinuxX86Data"), 18);
}

TEST(PlatformLayout, NativeLayoutIsHowThisCompilerLaysOutTheFixedWidthTypes) {
  const DataLayout* native = dataConv_getNativeLayout();
  ASSERT_NE(native, nullptr);
  EXPECT_EQ(native->charAlign, static_cast<int32_t>(alignof(char)));
  EXPECT_EQ(native->shortAlign, static_cast<int32_t>(alignof(int16_t)));
  EXPECT_EQ(native->longAlign, static_cast<int32_t>(alignof(int32_t)));
  EXPECT_EQ(native->intAlign, static_cast<int32_t>(alignof(int32_t)));
  EXPECT_EQ(native->floatAlign, static_cast<int32_t>(alignof(float)));
  EXPECT_EQ(native->doubleAlign, static_cast<int32_t>(alignof(double)));
  const uint32_t probe = 0x01020304;
  unsigned char bytes[4];
  std::memcpy(bytes, &probe, 4);
  EXPECT_EQ(bytes[0], 4);  // little-endian words
  EXPECT_EQ(native->shortOrder | native->longOrder | native->doubleOrder, BYTEORDER_LITTLE);
  // The record is nine words in the published order.
  EXPECT_EQ(offsetof(DataLayout, doubleAlign), 20u);
  EXPECT_EQ(offsetof(DataLayout, shortOrder), 24u);
  EXPECT_EQ(offsetof(DataLayout, doubleOrder), 32u);
}

}  // namespace
