// Names of fields, tags, aliases and files compared as xBase does: letter
// case ignored.
#pragma once

#include <string_view>

namespace xbase {

bool sameNameNoCase(std::string_view a, std::string_view b);

}  // namespace xbase
