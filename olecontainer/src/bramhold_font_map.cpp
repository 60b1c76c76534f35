// bramholdUtil_fontNumberFromName: the host's font number of a font name,
// looked up again under the substitute the font map names
// (KV_BRAMHOLD_FontMap_<name with blanks as '_'>) when the host does not
// know the name.
#include "bramhold.h"

#include <algorithm>
#include <cstring>

extern "C" int bramholdUtil_fontNumberFromName(int* number, const char* name) {
    const int found = zelFontMgr_numberFromName(number, name);
    if (found == 0 || name == nullptr) return found;
    char key[260];
    const size_t n = std::min(std::strlen(name), sizeof key - 1);
    for (size_t i = 0; i < n; ++i) key[i] = name[i] == ' ' ? '_' : name[i];
    key[n] = '\0';
    char substitute[260];
    if (bramholdUtil_getConfigString(substitute, sizeof substitute, "FontMap", key, nullptr) != 0) {
        return found;
    }
    return zelFontMgr_numberFromName(number, substitute);
}
