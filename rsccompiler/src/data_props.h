// The data properties in effect: the byte orders and alignments under which
// structures are laid out and values written, the platform id in effect and
// the one save slot of #pragma pushDataProps.
#pragma once
#include <cstdint>

#include "toollib/platform.h"

struct DataProps {
  DataLayout layout;    // in effect
  int32_t platformId;   // in effect (10, native, at start)
  DataLayout saved;     // the save slot of pushDataProps
  bool pushed;
};
extern DataProps rscComp_dataProps;

// Copies the descriptor's layout into the data properties and takes its
// platform id as the one in effect.
void dataProps_setFromPlatform(const PlatformDescriptor* platform);
// Copies the data properties out, or back (the platform id stays).
void dataProps_save(DataLayout* record);
void dataProps_restore(const DataLayout* record);
// Selects the packed little-endian layout of the platform "pc" (the platform
// id in effect is kept).
void dataProps_selectPacked();
// Recomputes the derived properties of the built-in types after a change of
// the layout in effect.
void dataProps_changed();
// The platform "native" again, the slot empty (a new compilation).
void dataProps_reset();
