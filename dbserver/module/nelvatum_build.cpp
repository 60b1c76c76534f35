// nelvatum.so: the database server over dBase III indexes.
#include "module_build.h"

namespace dbserver {

const DbBuild& dbModule_build() { return dbBuild_dBase3(); }

}  // namespace dbserver
