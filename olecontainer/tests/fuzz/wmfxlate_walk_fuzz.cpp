// Fuzz target: the translator's walk over arbitrary bytes, as a standard
// metafile (a handle) and as an enhanced one, with every state rule on.
#include "bramhold.h"
#include "gdilite.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool configured = [] {
        bramholdUtil_getConfiguration(nullptr);
        return true;
    }();
    (void)configured;
    ZelElmdscr* chain = nullptr;
    HMETAFILE standard = SetMetaFileBitsEx(UINT(size), data);
    if (bramhold_buildElmdscrFromMetafile(&chain, standard) == 0) zelElmdscr_freeAll(&chain);
    HENHMETAFILE enhanced = SetEnhMetaFileBits(UINT(size), data);
    if (wmfxlate_translateEnhanced(&chain, enhanced) == 0) zelElmdscr_freeAll(&chain);
    DeleteEnhMetaFile(enhanced);
    return 0;
}
