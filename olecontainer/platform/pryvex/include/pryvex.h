// pryvex: the vertex-use calls (vu_*) of the maker's geometry library that
// the metafile translator makes for polygons with holes.  One header per
// area, each included here, with source files of its own.
#pragma once

#include "pryvex_vuset.h"
