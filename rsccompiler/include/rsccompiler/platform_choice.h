// The platform in effect: its data layout and platform id, set through the
// platform table's action (toolHook_selectPlatform).
#pragma once
#include <cstdint>

#include "toollib/platform.h"

struct PlatformChoice {
  const DataLayout* layout;
  int32_t platformId;
};
extern PlatformChoice rscComp_platform;

// Selects the row of the platform table with exactly this name.
void rscComp_selectPlatformByName(const char* name);
