// nelvaris.so: the database server over dBase IV production indexes.
#include "module_build.h"

namespace dbserver {

const DbBuild& dbModule_build() { return dbBuild_dBase4(); }

}  // namespace dbserver
