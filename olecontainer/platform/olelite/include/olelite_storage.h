// olelite: structured storage in memory.  A storage is a tree of named
// storages and streams; element names are at most 31 characters without
// '\\', '/', ':' or '!'.  Elements inside a storage are opened with
// STGM_SHARE_EXCLUSIVE, once at a time; a destroyed element's open
// instances answer STG_E_REVERTED.  Storages work in direct mode: Commit
// has nothing to do.  The file form: olelite_docfile.h.
#pragma once

#include "olelite_com.h"

inline constexpr DWORD STGM_READ = 0x0, STGM_WRITE = 0x1, STGM_READWRITE = 0x2;
inline constexpr DWORD STGM_SHARE_DENY_NONE = 0x40, STGM_SHARE_DENY_READ = 0x30, STGM_SHARE_DENY_WRITE = 0x20,
                       STGM_SHARE_EXCLUSIVE = 0x10;
inline constexpr DWORD STGM_CREATE = 0x1000, STGM_FAILIFTHERE = 0x0, STGM_TRANSACTED = 0x10000,
                       STGM_DELETEONRELEASE = 0x04000000;
inline constexpr DWORD STGTY_STORAGE = 1, STGTY_STREAM = 2;
inline constexpr DWORD STATFLAG_DEFAULT = 0, STATFLAG_NONAME = 1;
inline constexpr DWORD STGC_DEFAULT = 0;
inline constexpr DWORD STREAM_SEEK_SET = 0, STREAM_SEEK_CUR = 1, STREAM_SEEK_END = 2;

inline constexpr HRESULT STG_E_INVALIDFUNCTION = static_cast<HRESULT>(0x80030001);
inline constexpr HRESULT STG_E_FILENOTFOUND = static_cast<HRESULT>(0x80030002);
inline constexpr HRESULT STG_E_ACCESSDENIED = static_cast<HRESULT>(0x80030005);
inline constexpr HRESULT STG_E_INSUFFICIENTMEMORY = static_cast<HRESULT>(0x80030008);
inline constexpr HRESULT STG_E_INVALIDPOINTER = static_cast<HRESULT>(0x80030009);
inline constexpr HRESULT STG_E_FILEALREADYEXISTS = static_cast<HRESULT>(0x80030050);
inline constexpr HRESULT STG_E_INVALIDPARAMETER = static_cast<HRESULT>(0x80030057);
inline constexpr HRESULT STG_E_MEDIUMFULL = static_cast<HRESULT>(0x80030070);
inline constexpr HRESULT STG_E_INVALIDNAME = static_cast<HRESULT>(0x800300FC);
inline constexpr HRESULT STG_E_INVALIDFLAG = static_cast<HRESULT>(0x800300FF);
inline constexpr HRESULT STG_E_REVERTED = static_cast<HRESULT>(0x80030102);

// pwcsName is task memory (CoTaskMemFree), null with STATFLAG_NONAME.
struct STATSTG {
    LPOLESTR pwcsName;
    DWORD type;
    uint64_t cbSize;
    DWORD grfMode;
    CLSID clsid;
};

struct IStream : IUnknown {
    virtual HRESULT Read(void* buffer, ULONG size, ULONG* read) = 0;
    virtual HRESULT Write(const void* buffer, ULONG size, ULONG* written) = 0;
    virtual HRESULT Seek(int64_t move, DWORD origin, uint64_t* position) = 0;
    virtual HRESULT SetSize(uint64_t size) = 0;
    virtual HRESULT Commit(DWORD flags) = 0;
    virtual HRESULT Stat(STATSTG* stat, DWORD flag) = 0;

protected:
    ~IStream() = default;
};

struct IEnumSTATSTG : IUnknown {
    // S_OK when count entries came, S_FALSE when fewer.
    virtual HRESULT Next(ULONG count, STATSTG* entries, ULONG* fetched) = 0;
    virtual HRESULT Skip(ULONG count) = 0;
    virtual HRESULT Reset() = 0;

protected:
    ~IEnumSTATSTG() = default;
};

// SNB: an exclusion list of element names (unused here; callers pass null).
using SNB = OLECHAR**;

struct IStorage : IUnknown {
    virtual HRESULT CreateStream(LPCOLESTR name, DWORD mode, DWORD reserved1, DWORD reserved2, IStream** stream) = 0;
    virtual HRESULT OpenStream(LPCOLESTR name, void* reserved1, DWORD mode, DWORD reserved2, IStream** stream) = 0;
    virtual HRESULT CreateStorage(LPCOLESTR name, DWORD mode, DWORD reserved1, DWORD reserved2,
                                  IStorage** storage) = 0;
    virtual HRESULT OpenStorage(LPCOLESTR name, IStorage* priority, DWORD mode, SNB exclude, DWORD reserved,
                                IStorage** storage) = 0;
    // Copies every element (and the class) into destination, replacing
    // elements of the same names there; excluding is not supported.
    virtual HRESULT CopyTo(DWORD excludedCount, const IID* excluded, SNB exclude, IStorage* destination) = 0;
    virtual HRESULT Commit(DWORD flags) = 0;
    virtual HRESULT EnumElements(DWORD reserved1, void* reserved2, DWORD reserved3, IEnumSTATSTG** entries) = 0;
    virtual HRESULT DestroyElement(LPCOLESTR name) = 0;
    virtual HRESULT RenameElement(LPCOLESTR oldName, LPCOLESTR newName) = 0;
    virtual HRESULT SetClass(REFCLSID clsid) = 0;
    virtual HRESULT Stat(STATSTG* stat, DWORD flag) = 0;

protected:
    ~IStorage() = default;
};

// A new storage.  name null: a temporary storage in memory, gone with its
// last release (STGM_DELETEONRELEASE is the only lifetime it has); a named
// one is a storage file (olelite_docfile.h).
HRESULT StgCreateDocfile(LPCOLESTR name, DWORD mode, DWORD reserved, IStorage** storage);
// The class of a storage (ReadClassStg) and setting it (WriteClassStg).
HRESULT ReadClassStg(IStorage* storage, CLSID* clsid);
HRESULT WriteClassStg(IStorage* storage, REFCLSID clsid);

namespace olelite {

// Storage and stream objects alive (for leak tests).
size_t liveStorageObjects();
// A count of the changes made to any storage in memory so far.
uint64_t storageChanges();

}  // namespace olelite
