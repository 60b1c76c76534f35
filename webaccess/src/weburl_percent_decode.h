// Percent-decoding of URL text ("%2E" -> '.').
#pragma once

#include <string>
#include <string_view>

namespace pomerin {

// Each '%' followed by two characters becomes the byte of those two hex
// digits (a non-digit counts as 0); a '%' with fewer than two characters
// after it is dropped (they are kept); every other byte is copied.
std::string webUrl_percentDecode(std::string_view text);

}  // namespace pomerin
