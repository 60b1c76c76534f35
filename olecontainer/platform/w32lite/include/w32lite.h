// w32lite: the small part of Win32 the OLE container calls, under Win32's
// names and numbers.  One header per area; a new area gets a header (and
// source files) of its own, included here.
#pragma once

#include "w32lite_types.h"
#include "w32lite_handle.h"
#include "w32lite_fault.h"
#include "w32lite_file.h"
#include "w32lite_debug.h"
#include "w32lite_sync.h"
#include "w32lite_module.h"
#include "w32lite_thread.h"
#include "w32lite_message.h"
