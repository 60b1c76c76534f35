// The signature tables of artscene: every slot of the command table and
// the dlmART* entry points.
#include "artscene_signature.h"

#include <map>

namespace artscene {
namespace {

template <int... N>
std::array<Signature, art::kSlotCount> buildSlots(std::integer_sequence<int, N...>) {
    return {SignatureOf<typename art::ArtSlot<N>::type>::make()...};
}

}  // namespace

const std::array<Signature, art::kSlotCount>& slotSignatures() {
    static const std::array<Signature, art::kSlotCount> table =
        buildSlots(std::make_integer_sequence<int, art::kSlotCount>{});
    return table;
}

const Signature* dlmSignature(const std::string& name) {
    static const std::map<std::string, Signature> table = {
        {"dlmARTcreateShadow_func", SignatureOf<art::DlmCreateShadow>::make()},
        {"dlmARTcloseShadow_func", SignatureOf<art::DlmCloseShadow>::make()},
        {"dlmARTShade_func", SignatureOf<art::DlmShade>::make()},
        {"dlmARTperspProject_func", SignatureOf<art::DlmPerspProject>::make()},
        {"dlmARTpostMultProject_func", SignatureOf<art::DlmPostMultProject>::make()},
        {"dlmART_textureOrigin", SignatureOf<art::DlmTextureOrigin>::make()},
        {"dlmARTSurface_func", SignatureOf<art::DlmSurface>::make()},
        {"dlmARTLightSwitch_func", SignatureOf<art::DlmLightSwitch>::make()},
        {"dlmARTrenderAreaLights", SignatureOf<art::DlmRenderAreaLights>::make()},
        {"dlmARTPutLight_func", SignatureOf<art::DlmPutLight>::make()},
    };
    auto it = table.find(name);
    return it != table.end() ? &it->second : nullptr;
}

}  // namespace artscene
