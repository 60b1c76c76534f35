// olelite: storage files (compound files on disk or on a byte array).  A
// named docfile is a storage in memory that is read whole from its file
// when opened and written whole at Commit and at its last release (to a
// temporary file beside it, then renamed over it); STGM_SHARE_EXCLUSIVE
// holds a lock on the file while the storage lives.  Names are Win32 file
// names (w32lite_file.h).  A docfile on an ILockBytes is the same with the
// byte array as its file.
#pragma once

#include "olelite_storage.h"

inline constexpr HRESULT STG_E_SHAREVIOLATION = static_cast<HRESULT>(0x80030020);
inline constexpr HRESULT STG_E_WRITEFAULT = static_cast<HRESULT>(0x8003001D);
inline constexpr HRESULT STG_E_READFAULT = static_cast<HRESULT>(0x8003001E);
inline constexpr DWORD STGC_OVERWRITE = 0x1;
inline constexpr DWORD STGTY_LOCKBYTES = 3;
inline constexpr IID IID_ILockBytes = oleGuid(0x0000000A);

struct ILockBytes : IUnknown {
    virtual HRESULT ReadAt(uint64_t offset, void* buffer, ULONG size, ULONG* read) = 0;
    virtual HRESULT WriteAt(uint64_t offset, const void* buffer, ULONG size, ULONG* written) = 0;
    virtual HRESULT Flush() = 0;
    virtual HRESULT SetSize(uint64_t size) = 0;
    virtual HRESULT LockRegion(uint64_t offset, uint64_t size, DWORD type) = 0;
    virtual HRESULT UnlockRegion(uint64_t offset, uint64_t size, DWORD type) = 0;
    virtual HRESULT Stat(STATSTG* stat, DWORD flag) = 0;

protected:
    ~ILockBytes() = default;
};

// A new docfile on the byte array (written at once), and one opened from
// its current contents.
HRESULT StgCreateDocfileOnILockBytes(ILockBytes* bytes, DWORD mode, DWORD reserved, IStorage** storage);
HRESULT StgOpenStorageOnILockBytes(ILockBytes* bytes, IStorage* priority, DWORD mode, SNB exclude, DWORD reserved,
                                   IStorage** storage);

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
HRESULT createNamedDocfile(LPCOLESTR name, DWORD mode, IStorage** storage);
// Makes the next Commit of any named docfile fail with this result (S_OK:
// none), once; for tests.
void failNextDocfileCommit(HRESULT result);

}  // namespace olelite
