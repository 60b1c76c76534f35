// olelite: named clipboard formats.
#include "olelite_create.h"

#include <algorithm>
#include <cctype>
#include <mutex>
#include <string>
#include <vector>

// Equal names, compared without regard to case, get the same number for the life of the process:
// names are only appended, so an index stays valid. The first name gets 0xC000, the second 0xC001.
UINT RegisterClipboardFormatA(LPCSTR name) {
    static std::mutex lock;
    static std::vector<std::string> names;
    if (name == nullptr || *name == 0) return 0;
    std::string key(name);
    std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return std::tolower(c); });
    std::lock_guard guard(lock);
    auto it = std::find(names.begin(), names.end(), key);
    if (it == names.end()) {
        // Keeps the last number at 0xC000 + 0x3FFE = 0xFFFE.
        if (names.size() >= 0x3FFF) return 0;
        it = names.insert(names.end(), key);
    }
    return 0xC000 + static_cast<UINT>(it - names.begin());
}

namespace olelite {

UINT embeddedObjectFormat() { return RegisterClipboardFormatA("Embedded Object"); }
UINT linkSourceFormat() { return RegisterClipboardFormatA("Link Source"); }

}  // namespace olelite
