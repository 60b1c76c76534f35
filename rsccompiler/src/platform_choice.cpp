// The platform action of the platform table: the chosen platform becomes the
// compiler's data properties and platform id.
#include <cstring>

#include "data_props.h"
#include "rsccompiler/platform_choice.h"
#include "toollib/hooks.h"

PlatformChoice rscComp_platform = {nullptr, PLATFORM_NATIVE};

int toolHook_selectPlatform(const char*, const PlatformDescriptor* platform) {
  if (platform) {
    rscComp_platform.layout = platform->layout;
    rscComp_platform.platformId = platform->platformId;
    dataProps_setFromPlatform(platform);
  }
  return 0;
}

void rscComp_selectPlatformByName(const char* name) {
  for (const PlatformEntry* e = dataConv_platformTable; e->name; ++e) {
    if (std::strcmp(e->name, name) == 0) {
      e->action("", e->descriptor);
      return;
    }
  }
}
