// The record walk of a standard metafile: the translator's one state, its
// set-up and tear-down, the object table and the interpreter of one record.
#pragma once

#include "gdilite_record.h"
#include "wmfxlate_log.h"
#include "wmfxlate_state.h"

#include <cstddef>
#include <cstdint>

namespace wmfxlate {

// Results of interpretRecord.
enum RecordResult : int { kGoOn = 0, kEndRecord = 1, kIncomplete = 2 };

// The module's one translator state (host thread only).
TranslatorState& translatorState();

// Sets the state up for a new metafile (tearing down what a metafile
// without an end record left), and tears it down.
void setUpState(TranslatorState& s);
void tearDownState(TranslatorState& s);

// Object table: the lowest free slot taken for kind (its number), or -1
// when the table is full; the entry of a slot in use, or null.
int32_t takeSlot(TranslatorState& s, char kind);
ObjectEntry* objectAt(TranslatorState& s, uint32_t slot);
void freeSlot(TranslatorState& s, uint32_t slot);

// Interprets the record at position (a byte offset into bits, which end at
// end) and moves position by the record's size; faults (Win32Fault) on a
// read past the record.  kIncomplete for a record that cannot hold its
// size and type.
int interpretRecord(TranslatorState& s, const uint8_t* bits, size_t& position, size_t end, TranslatorLog& log);

// Clears the first descriptor's word at byte 20, lets the host validate
// the chain and stores it in *out (or frees it when out is null).
void handChainOver(ZelElmdscr* chain, ZelElmdscr** out);

// Prints through the host's console printer when it is bound.
void hostPrint(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace wmfxlate
