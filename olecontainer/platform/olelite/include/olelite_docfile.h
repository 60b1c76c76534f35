// olelite: storage files (compound files on disk).  A named docfile is a
// storage in memory that is read whole from its file when opened and
// written whole at Commit and at its last release (to a temporary file
// beside it, then renamed over it); STGM_SHARE_EXCLUSIVE holds a lock on
// the file while the storage lives.
#pragma once

#include "olelite_storage.h"

inline constexpr HRESULT STG_E_SHAREVIOLATION = static_cast<HRESULT>(0x80030020);
inline constexpr HRESULT STG_E_WRITEFAULT = static_cast<HRESULT>(0x8003001D);
inline constexpr HRESULT STG_E_READFAULT = static_cast<HRESULT>(0x8003001E);
inline constexpr DWORD STGC_OVERWRITE = 0x1;

// S_OK for a compound file, S_FALSE for another file, STG_E_FILENOTFOUND
// when it cannot be read.
HRESULT StgIsStorageFile(LPCOLESTR name);
// Opens a storage file: STG_E_FILENOTFOUND, STG_E_FILEALREADYEXISTS (not a
// compound file), STG_E_SHAREVIOLATION (another holder), STG_E_READFAULT
// (damaged).
HRESULT StgOpenStorage(LPCOLESTR name, IStorage* priority, DWORD mode, SNB exclude, DWORD reserved,
                       IStorage** storage);

namespace olelite {

// StgCreateDocfile with a name: the file is written empty at once;
// without STGM_CREATE an existing file is STG_E_FILEALREADYEXISTS.
HRESULT createNamedDocfile(const std::string& path, DWORD mode, IStorage** storage);
// Makes the next Commit of any named docfile fail with this result (S_OK:
// none), once; for tests.
void failNextDocfileCommit(HRESULT result);

}  // namespace olelite
