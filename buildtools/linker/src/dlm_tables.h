// The tables of module symbols in the application: the module table (one
// entry per module interface that the application uses, with its use
// records, site lists and names) and the native-code tables.
#pragma once
#include <cstdint>
#include <vector>

#include "link_state.h"

constexpr size_t DLM_ENTRY_SIZE = 36;

// Appends a symbol's site lists to sites (words): its code sites and -1,
// then its data sites and -1, each only when there are any; *codeIndex and
// *dataIndex receive the word index of each list, or -1.
void linkAppendSiteLists(const LinkSymbol& sym, std::vector<int32_t>& sites, int32_t* codeIndex,
                         int32_t* dataIndex);
// Appends a use record {entry name, first name, data list, code list}.
void linkAppendUseRecord(std::vector<uint8_t>& out, uint32_t entryName, uint32_t firstName, int32_t dataIndex,
                         int32_t codeIndex);
// Appends a name and its NUL; its offset in names.
uint32_t linkAppendName(std::vector<uint8_t>& names, const char* name);

// Writes the module table at the current end (after the second pass).
void linkWriteDlmTables(LinkState& s);
// Writes the native-code tables; sets their places and flag 0x80 when a
// symbol was written.
void linkWriteNativeTables(LinkState& s);
