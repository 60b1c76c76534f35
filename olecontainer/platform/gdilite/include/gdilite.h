// gdilite: the small part of GDI the OLE container calls (metafiles and the
// drawing calls of the translator), under GDI's names and numbers.  One
// header per area, each included here, with source files of its own.
#pragma once

#include "w32lite.h"
