// The module's instance handle, kept by its load-time entry.
#pragma once

#include "w32lite_module.h"

namespace bramhold {

HINSTANCE moduleInstance();

}  // namespace bramhold
