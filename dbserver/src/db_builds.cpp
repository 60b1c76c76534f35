// The three builds of the database server: their loader names, table
// flavours and index kinds.
#include "db_module.h"

#include "xbase/index_cdx.h"
#include "xbase/index_mdx.h"
#include "xbase/index_ndx.h"

namespace dbserver {

namespace {

template <class Driver>
std::unique_ptr<xbase::IndexDriver> make() {
    return std::make_unique<Driver>();
}

const DbBuild kFoxPro{"nelvarod", "foxlddlm", xbase::TableFlavor::FoxPro, make<xbase::CdxIndexDriver>};
const DbBuild kDBase4{"nelvaris", "db4lddlm", xbase::TableFlavor::DBase4, make<xbase::MdxIndexDriver>};
const DbBuild kDBase3{"nelvatum", "db3lddlm", xbase::TableFlavor::DBase3, make<xbase::NdxIndexDriver>};

}  // namespace

const DbBuild& dbBuild_foxPro() { return kFoxPro; }
const DbBuild& dbBuild_dBase4() { return kDBase4; }
const DbBuild& dbBuild_dBase3() { return kDBase3; }

}  // namespace dbserver
