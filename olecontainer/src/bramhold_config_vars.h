// The module's host configuration variables KV_BRAMHOLD_<section>_<key>.
#pragma once

namespace bramhold {

// Capacity of a variable's value.
inline constexpr int kConfigValueSize = 257;

// Reads the variable of section and key into value (kConfigValueSize
// bytes); false when it is unset or empty (value then "").
bool readConfigVariable(char* value, const char* section, const char* key);

}  // namespace bramhold
