// The rendering command table ART_functions, the entry-point variables the
// host calls through (DRUXexit first), the table switch between renderers,
// and the way each group of operations puts its slots into the table.
#pragma once

#include "art_slot_signatures.h"
#include "glistova.h"

#include <cstdint>

using ArtEntry = GlistovaEntry;
static_assert(GLISTOVA_SLOTS == art::kSlotCount, "one slot signature a table slot");

// Puts f into slot N of table; f must have the slot's signature.
template <int N>
void artSlot(ArtEntry* table, typename art::ArtSlot<N>::type* f) {
    table[N] = reinterpret_cast<ArtEntry>(f);
}

// Calls the active entry point of slot N.
template <int N, class... A>
auto artCall(A... args) {
    return reinterpret_cast<typename art::ArtSlot<N>::type*>(DRUXexit[N])(args...);
}

// The table switch: 0 prefers ART_functions, 1 the second table, -1 the
// table chosen first (or ART_functions); any other value is a table to
// use.  A table whose slot 0 is the placeholder's empty exit is skipped.
// The chosen table fills the entry-point variables; null when none is
// usable.
const ArtEntry* artTable_switch(intptr_t choice);
// The start by node type (0 or 1): nothing when that type runs already;
// otherwise switches tables by the type and calls the active ARTinit with
// it.  2 when no table is usable.
int artTable_startNodeType(int nodeType);
// Fills ART_functions from every group and switches with choice 0 (done
// when the module is loaded).
void artTable_build();

// The groups of operations (one file each).
void artBoard_install(ArtEntry* table);        // exit, ARTinit, status, default state
void artContexts_install(ArtEntry* table);     // screen, render contexts, viewports
void artTransforms_install(ArtEntry* table);   // model-view, projection, queries, inverses
void artVertices_install(ArtEntry* table);     // arrays, strips, meshes, polygons
void artLighting_install(ArtEntry* table);     // shading mode, lights, surface
void artTextures_install(ArtEntry* table);     // bindings, definitions, environment map
void artTextureLoad_install(ArtEntry* table);  // texture files, bump maps
void artShadows_install(ArtEntry* table);      // shadow maps
void artAccumulation_install(ArtEntry* table); // jittered passes
void artMessages_install(ArtEntry* table);     // the slots that send one message as given
void artPixelTransfer_install(ArtEntry* table); // pixel rows to and from the frame store
void artImageFiles_install(ArtEntry* table);    // put_image, get_image
void artGlue_install(ArtEntry* table);         // drawing target, host output switch
