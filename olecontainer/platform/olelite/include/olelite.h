// olelite: the small part of OLE 2 the OLE container calls, under OLE's
// names and numbers.  One header per area; a new area (storages, objects,
// monikers, the dialogs) gets a header and source files of its own,
// included here.
#pragma once

#include "olelite_types.h"
#include "olelite_malloc.h"
#include "olelite_com.h"
#include "olelite_storage.h"
#include "olelite_docfile.h"
#include "olelite_data.h"
#include "olelite_object.h"
#include "olelite_create.h"
#include "olelite_persist.h"
#include "olelite_clipboard.h"
#include "olelite_dialogs.h"
#include "olelite_init.h"
#include "olelite_moniker.h"
#include "olelite_persist.h"
#include "olelite_links_dialog.h"
