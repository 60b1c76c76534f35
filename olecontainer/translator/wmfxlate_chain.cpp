// Handing a translated chain back: the first descriptor's word at byte 20
// cleared, the chain validated by the host.
#include "wmfxlate_walk.h"

#include <cstring>

namespace wmfxlate {

void handChainOver(ZelElmdscr* chain, ZelElmdscr** out) {
    const int32_t zero = 0;
    std::memcpy(reinterpret_cast<char*>(chain) + 20, &zero, sizeof zero);
    zelElmdscr_validate(chain, 0);
    if (out != nullptr) {
        *out = chain;
    } else {
        zelElmdscr_freeAll(&chain);
    }
}

}  // namespace wmfxlate
