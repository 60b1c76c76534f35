// The host stand-in's master design file: elements at file positions with
// their deleted flags, the undo record of deletions, and the scan answer a
// test forces.
#pragma once

#include "ole_element_record.h"

#include <mutex>
#include <vector>

namespace vennadok {

struct DesignEntry {
    ZelElmdscr* element = nullptr;  // owned; one top element (next is null)
    bool deleted = false;
    uint32_t graphicGroup = 0;  // the element's, kept here for scans
};

struct DesignState {
    std::recursive_mutex lock;
    std::vector<DesignEntry> entries;
    std::vector<int32_t> undo;  // deleted positions, oldest first
    int32_t scanAnswer = 0;
};

DesignState& designState();
// Empties the design and the undo record; tcbP's group counter 1, dimension 3.
void resetDesign();
// Appends a copy of each top element of the chain (callers hold the lock).
void addCopies(DesignState& s, const ZelElmdscr* chain);

}  // namespace vennadok
