// olelite: the process clipboard of OLE data objects.
#pragma once

#include "olelite_data.h"

// Holds source (one reference) in place of what the clipboard held; null
// empties it.
HRESULT OleSetClipboard(IDataObject* source);
// The clipboard's data object (one reference for the caller; an empty one
// offering nothing when the clipboard is empty); CLIPBRD_E_CANT_OPEN while a
// test makes the clipboard unreadable.
HRESULT OleGetClipboard(IDataObject** data);

namespace olelite {

// Test controls: the result OleGetClipboard gives (S_OK for the real
// answer), OleSetClipboard calls so far, and emptying it.
void setClipboardResult(HRESULT result);
size_t clipboardSetCount();
void resetClipboard();

}  // namespace olelite
