// gdilite: the small part of GDI the OLE container calls (metafiles and the
// drawing calls of the translator), under GDI's names and numbers.  One
// header per area, each included here, with source files of its own.
#pragma once

#include "w32lite.h"
#include "gdilite_math.h"
#include "gdilite_metafile.h"
#include "gdilite_palette.h"
#include "gdilite_record.h"
#include "gdilite_codepage.h"
#include "gdilite_textpath.h"
