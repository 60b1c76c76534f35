// gdilite: the small part of GDI the OLE container calls (metafiles, the
// metafile and screen device contexts, the drawing calls of the translator,
// code pages), under GDI's names and numbers.  One header per area, each
// included here, with source files of its own.
#pragma once

#include "w32lite.h"
#include "gdilite_codepage.h"
#include "gdilite_dc.h"
#include "gdilite_enh_metafile.h"
#include "gdilite_math.h"
#include "gdilite_metafile.h"
#include "gdilite_objects.h"
#include "gdilite_palette.h"
#include "gdilite_record.h"
#include "gdilite_textpath.h"
#include "gdilite_types.h"
