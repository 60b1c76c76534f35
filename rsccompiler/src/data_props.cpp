// The data properties in effect and their changes: platform selection, the
// save and restore pair, the packed layout of the data-definition writer.
#include "data_props.h"

#include "types.h"

DataProps rscComp_dataProps = {{1, 2, 4, 4, 4, 8, 0, 0, 0}, PLATFORM_NATIVE, {}, false};

void dataProps_changed() { rscType_refreshBaseTypes(rscComp_dataProps.layout); }

void dataProps_setFromPlatform(const PlatformDescriptor* platform) {
  if (!platform || !platform->layout) return;
  rscComp_dataProps.layout = *platform->layout;
  rscComp_dataProps.platformId = platform->platformId;
  dataProps_changed();
}

void dataProps_save(DataLayout* record) { *record = rscComp_dataProps.layout; }

void dataProps_restore(const DataLayout* record) {
  rscComp_dataProps.layout = *record;
  dataProps_changed();
}

void dataProps_selectPacked() {
  const DataLayout* packed = dataConv_getPlatformLayout(PLATFORM_PC);
  if (packed) rscComp_dataProps.layout = *packed;
  dataProps_changed();
}

void dataProps_reset() {
  rscComp_dataProps.pushed = false;
  rscComp_dataProps.saved = DataLayout{};
  dataProps_setFromPlatform(dataConv_getPlatformDescriptor(PLATFORM_NATIVE));
}
