// The build a module file is: each of nelvarod.so, nelvaris.so and
// nelvatum.so links one definition.
#pragma once

#include "db_module.h"

namespace dbserver {

const DbBuild& dbModule_build();

}  // namespace dbserver
