// nelvarod.so: the database server over FoxPro compound indexes.
#include "module_build.h"

namespace dbserver {

const DbBuild& dbModule_build() { return dbBuild_foxPro(); }

}  // namespace dbserver
