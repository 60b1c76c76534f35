// Host texts used as printf formats around names: a text is a format only
// when its conversions are a few %s (a %% is plain text).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace bramhold {

// True when text's conversions are at most maxNames %s.
bool safeNameFormat(const char* text, int maxNames);
// The text with the names in place of its %s when it is such a format,
// else the text as it stands; at most size - 1 characters.
std::string formatHostText(const char* text, const std::vector<std::string>& names, size_t size);

}  // namespace bramhold
