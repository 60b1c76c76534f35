// The table of named platforms, their ids and data layouts, and the look-ups
// by name and by id.
#include <cstring>

#include "toollib/hooks.h"
#include "toollib/platform.h"

namespace {

// Alignments of char, short, long, int, float, double; byte orders of short,
// long, double.
constexpr DataLayout k4x{1, 2, 4, 4, 4, 8, 0, 0, 0};
constexpr DataLayout kPc{1, 1, 1, 1, 1, 1, 0, 0, 0};
constexpr DataLayout kMac{1, 2, 2, 2, 2, 2, 1, 2, 1};
constexpr DataLayout kClipper{1, 2, 4, 4, 4, 8, 0, 0, 0};
constexpr DataLayout kClipperEv{1, 2, 4, 4, 4, 8, 0, 0, 0};
constexpr DataLayout kClipperX{1, 2, 4, 4, 4, 8, 0, 0, 0};
constexpr DataLayout kSparc{1, 2, 4, 4, 4, 8, 1, 2, 1};
constexpr DataLayout kHp700{1, 2, 4, 4, 4, 8, 1, 2, 1};
constexpr DataLayout kVax{1, 1, 1, 1, 1, 1, 0, 0, 2};
constexpr DataLayout kRs6000{1, 2, 4, 4, 4, 4, 1, 2, 1};
constexpr DataLayout kWinNT{1, 2, 4, 4, 4, 8, 0, 0, 0};
constexpr DataLayout kSgiMips{1, 2, 4, 4, 4, 8, 1, 2, 1};
constexpr DataLayout kSolarisX86{1, 2, 4, 4, 4, 4, 0, 0, 0};
constexpr DataLayout kLinuxX86{1, 2, 4, 4, 4, 4, 0, 0, 0};
constexpr DataLayout kPowerMac{1, 2, 4, 4, 4, 8, 1, 2, 1};
constexpr DataLayout kOs2X86{1, 2, 4, 4, 4, 8, 0, 0, 0};
constexpr DataLayout kPowerMacMwerks{1, 2, 4, 4, 4, 4, 1, 2, 1};
constexpr DataLayout kMacMwerks{1, 2, 4, 4, 4, 4, 1, 2, 1};
constexpr DataLayout kNative{1, 2, 4, 4, 4, 8, 0, 0, 0};

constexpr PlatformDescriptor d4x{&k4x, 0};
constexpr PlatformDescriptor dPc{&kPc, 1};  // also "packedLittleEndian"
constexpr PlatformDescriptor dMac{&kMac, 3};
constexpr PlatformDescriptor dClipper{&kClipper, 2};
constexpr PlatformDescriptor dClipperEv{&kClipperEv, 20};
constexpr PlatformDescriptor dClipperX{&kClipperX, 21};
constexpr PlatformDescriptor dSparc{&kSparc, 4};
constexpr PlatformDescriptor dHp700{&kHp700, 6};
constexpr PlatformDescriptor dVax{&kVax, 5};
constexpr PlatformDescriptor dRs6000{&kRs6000, 9};
constexpr PlatformDescriptor dWinNT{&kWinNT, 10};
constexpr PlatformDescriptor dSgiMips{&kSgiMips, 7};
constexpr PlatformDescriptor dSolarisX86{&kSolarisX86, 12};
constexpr PlatformDescriptor dLinuxX86{&kLinuxX86, 18};
constexpr PlatformDescriptor dPowerMac{&kPowerMac, 14};
constexpr PlatformDescriptor dOs2X86{&kOs2X86, 16};
constexpr PlatformDescriptor dPowerMacMwerks{&kPowerMacMwerks, 22};
constexpr PlatformDescriptor dMacMwerks{&kMacMwerks, 19};
constexpr PlatformDescriptor dNative{&kNative, 10};

constexpr PlatformAction kSelect = toolHook_selectPlatform;

}  // namespace

const PlatformEntry dataConv_platformTable[DATACONV_PLATFORM_COUNT + 1] = {
    {"4x", kSelect, &d4x},
    {"4xData", kSelect, &d4x},
    {"pc", kSelect, &dPc},
    {"pcData", kSelect, &dPc},
    {"mac", kSelect, &dMac},
    {"macData", kSelect, &dMac},
    {"clipper", kSelect, &dClipper},
    {"clipperData", kSelect, &dClipper},
    {"clipperEv", kSelect, &dClipperEv},
    {"clipperX", kSelect, &dClipperX},
    {"sparc", kSelect, &dSparc},
    {"sparcData", kSelect, &dSparc},
    {"hp700", kSelect, &dHp700},
    {"hp700Data", kSelect, &dHp700},
    {"vax", kSelect, &dVax},
    {"vaxData", kSelect, &dVax},
    {"rs6000", kSelect, &dRs6000},
    {"rs6000Data", kSelect, &dRs6000},
    {"winNT", kSelect, &dWinNT},
    {"winNTData", kSelect, &dWinNT},
    {"packedLittleEndian", kSelect, &dPc},
    {"packedLittleEndianData", kSelect, &dPc},
    {"sgimips", kSelect, &dSgiMips},
    {"sgimipsData", kSelect, &dSgiMips},
    {"SolarisX86", kSelect, &dSolarisX86},
    {"SolarisX86Data", kSelect, &dSolarisX86},
    {"LinuxX86", kSelect, &dLinuxX86},
    {"LinuxX86Data", kSelect, &dLinuxX86},
    {"powerMac", kSelect, &dPowerMac},
    {"powerMacData", kSelect, &dPowerMac},
    {"os2x86", kSelect, &dOs2X86},
    {"os2x86Data", kSelect, &dOs2X86},
    {"powerMacMWERKS", kSelect, &dPowerMacMwerks},
    {"powerMacMWERKSData", kSelect, &dPowerMacMwerks},
    {"macMWERKS", kSelect, &dMacMwerks},
    {"macMWERKSData", kSelect, &dMacMwerks},
    {"native", kSelect, &dNative},
    {"nativeData", kSelect, &dNative},
    {nullptr, nullptr, nullptr},
};

int32_t dataLayout_word(const DataLayout& layout, int i) {
  const int32_t words[DATALAYOUT_WORDS] = {
      layout.charAlign,  layout.shortAlign, layout.longAlign,
      layout.intAlign,   layout.floatAlign, layout.doubleAlign,
      layout.shortOrder, layout.longOrder,  layout.doubleOrder,
  };
  return i >= 0 && i < DATALAYOUT_WORDS ? words[i] : 0;
}

int32_t dataConv_getPlatformId(const char* name) {
  if (name)
    for (const PlatformEntry* e = dataConv_platformTable; e->name; ++e)
      if (std::strcmp(e->name, name) == 0) return e->descriptor->platformId;
  return PLATFORM_NATIVE;
}

const PlatformDescriptor* dataConv_getPlatformDescriptor(int32_t id) {
  for (const PlatformEntry* e = dataConv_platformTable; e->name; ++e)
    if (e->descriptor->platformId == id) return e->descriptor;
  return nullptr;
}

const char* dataConv_getPlatformName(int32_t id) {
  for (const PlatformEntry* e = dataConv_platformTable; e->name; ++e)
    if (e->descriptor->platformId == id) return e->name;
  return "not recognized";
}

const DataLayout* dataConv_getPlatformLayout(int32_t id) {
  const PlatformDescriptor* d = dataConv_getPlatformDescriptor(id);
  return d ? d->layout : nullptr;
}

const DataLayout* dataConv_getNativeLayout() { return dataConv_getPlatformLayout(PLATFORM_NATIVE); }
