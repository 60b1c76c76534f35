// pryvex: making, copying and freeing vertex-use sets.
#include "pryvex_vuset.h"

VuSet* vu_newVuSet(int) { return new VuSet; }
void vu_freeVuSet(VuSet* set) { delete set; }
VuSet* vu_copyVuSet(const VuSet* set) { return set == nullptr ? nullptr : new VuSet(*set); }
