// The converter's side of the manager's conversion hooks: the converter of
// a type in an open file (kept in the type entry), and converting loaded
// bytes to a native block and native bytes to the file's layout.
#pragma once
#include <cstdint>
#include <vector>

#include "rscmgr_state.h"

// 1 with *converter set, 0 when the type's data is used as it is (its
// definition starts with a void item), or an error. The converter is kept in
// the entry; without an entry (a type the file does not hold yet) it lives
// until the next dataConv_convertForFile.
int dataConv_fileTypeConverter(void** converter, RscFileRecord* file, rfHandle handle, uint32_t type,
                               RscTypeMapEntry* entry);
// Platform bytes to a native tracked block: a new one of the computed size,
// or the platform block itself when the converter works in place and the
// sizes agree. *native is null on failure.
int dataConv_convertLoaded(void** native, uint32_t* memSize, void* converter, const void* platform,
                           uint32_t storedSize);
// Native bytes to the file's layout.
int dataConv_convertForFile(std::vector<uint8_t>* out, void* converter, const void* native, uint32_t size);
