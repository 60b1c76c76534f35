// ART_functions, the entry-point variables, the placeholder second table
// and the table switch.
#include "art_table.h"

#include "node_link.h"
#include "vennadok.h"

#include <algorithm>

extern "C" {
// Builds the command table at load time and decides which table the host's calls go through.
// artTable_build fills the slots, then artTable_switch copies a whole chosen table into DRUXexit,
// where artCall looks up its targets. Because DRUXexit is a copy, a later change to a source table
// has no effect until the next switch.
DLM_EXPORT ArtEntry ART_functions[art::kSlotCount];
DLM_EXPORT ArtEntry DRUXexit[art::kSlotCount];
}

namespace {

// Fills the slots that no group sets. It is separate from placeholderExit because usable tells the
// two apart by address, not by what they do.
void nothing() {}
// Slot 0 of the placeholder: marks that no second renderer is present.
void placeholderExit() {}

ArtEntry secondTable[art::kSlotCount];
// The first table chosen since the last build. Later switches leave it alone, so choice -1 can
// return to it.
const ArtEntry* rememberedTable = nullptr;

// A table without an exit (or the placeholder's) is never chosen.
bool usable(const ArtEntry* table) { return table != nullptr && table[0] != nullptr && table[0] != placeholderExit; }

// The tables are filled and the entry points chosen when the module loads.
struct TableBuilder {
    TableBuilder() { artTable_build(); }
} tableBuilder;

}  // namespace

void artTable_build() {
    // The fill must come before the installs, which overwrite their own slots.
    std::fill(std::begin(ART_functions), std::end(ART_functions), nothing);
    std::fill(std::begin(secondTable), std::end(secondTable), nothing);
    secondTable[0] = placeholderExit;
    artBoard_install(ART_functions);
    artContexts_install(ART_functions);
    artTransforms_install(ART_functions);
    artVertices_install(ART_functions);
    artLighting_install(ART_functions);
    artTextures_install(ART_functions);
    artTextureLoad_install(ART_functions);
    artShadows_install(ART_functions);
    artAccumulation_install(ART_functions);
    artMessages_install(ART_functions);
    artPixelTransfer_install(ART_functions);
    artImageFiles_install(ART_functions);
    artGlue_install(ART_functions);
    // Cleared before the switch, so that the table chosen there is the one remembered.
    rememberedTable = nullptr;
    artTable_switch(0);
}

const ArtEntry* artTable_switch(intptr_t choice) {
    const ArtEntry* candidates[2] = {nullptr, nullptr};
    switch (choice) {
        case 0:
            candidates[0] = ART_functions;
            candidates[1] = secondTable;
            break;
        case 1:
            candidates[0] = secondTable;
            candidates[1] = ART_functions;
            break;
        case -1:
            candidates[0] = rememberedTable != nullptr ? rememberedTable : ART_functions;
            break;
        default:
            candidates[0] = reinterpret_cast<const ArtEntry*>(choice);
            break;
    }
    const ArtEntry* chosen = nullptr;
    for (const ArtEntry* candidate : candidates) {
        if (usable(candidate)) {
            chosen = candidate;
            break;
        }
    }
    // On failure DRUXexit keeps its former entries.
    if (chosen == nullptr) return nullptr;
    if (rememberedTable == nullptr) rememberedTable = chosen;
    std::copy(chosen, chosen + art::kSlotCount, DRUXexit);
    return chosen;
}

int artTable_startNodeType(int nodeType) {
    if ((nodeType == 0 || nodeType == 1) && nodeLink.started[nodeType] != 0) return 0;
    // The switch must come first, since artCall reads slot 1 from DRUXexit. For type 1 the
    // placeholder is skipped, so ART_functions is used and its slot 1 receives the 1.
    if (artTable_switch(nodeType) == nullptr) return 2;
    return artCall<1>(nodeType);
}
