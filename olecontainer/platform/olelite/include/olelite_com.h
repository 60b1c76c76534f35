// olelite: the component object model's basics under OLE's names and
// numbers: GUIDs and the public interface identifiers, IUnknown, wide
// strings (16-bit characters, as OLE's), the task memory calls and the
// result codes of the object, data and storage calls.
#pragma once

#include "olelite_types.h"

#include <atomic>
#include <string>

struct GUID {
    uint32_t Data1;
    uint16_t Data2;
    uint16_t Data3;
    uint8_t Data4[8];
};
using IID = GUID;
using CLSID = GUID;
using REFIID = const IID&;
using REFCLSID = const CLSID&;

inline bool IsEqualGUID(const GUID& a, const GUID& b) {
    if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3) return false;
    for (int k = 0; k < 8; ++k)
        if (a.Data4[k] != b.Data4[k]) return false;
    return true;
}
inline bool operator==(const GUID& a, const GUID& b) { return IsEqualGUID(a, b); }
// A GUID of OLE's own range {xxxxxxxx-0000-0000-C000-000000000046}.
constexpr GUID oleGuid(uint32_t first) { return GUID{first, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}}; }

inline constexpr IID IID_IUnknown = oleGuid(0x00000000);
inline constexpr IID IID_IStorage = oleGuid(0x0000000B);
inline constexpr IID IID_IStream = oleGuid(0x0000000C);
inline constexpr IID IID_IEnumSTATSTG = oleGuid(0x0000000D);
inline constexpr IID IID_IMoniker = oleGuid(0x0000000F);
inline constexpr IID IID_IEnumOLEVERB = oleGuid(0x00000104);
inline constexpr IID IID_IPersistStorage = oleGuid(0x0000010A);
inline constexpr IID IID_IViewObject = oleGuid(0x0000010D);
inline constexpr IID IID_IDataObject = oleGuid(0x0000010E);
inline constexpr IID IID_IAdviseSink = oleGuid(0x0000010F);
inline constexpr IID IID_IOleObject = oleGuid(0x00000112);
inline constexpr IID IID_IOleClientSite = oleGuid(0x00000118);
inline constexpr IID IID_IOleLink = oleGuid(0x0000011D);
inline constexpr IID IID_IViewObject2 = oleGuid(0x00000127);
// The built-in static picture (a metafile picture without a server).
inline constexpr CLSID CLSID_StaticMetafile = oleGuid(0x00000315);

using OLECHAR = char16_t;
using LPOLESTR = OLECHAR*;
using LPCOLESTR = const OLECHAR*;

struct IUnknown {
    virtual HRESULT QueryInterface(REFIID iid, void** object) = 0;
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

protected:
    ~IUnknown() = default;
};

// Memory of the task allocator (names and lists handed to callers).
void* CoTaskMemAlloc(SIZE_T size);
void CoTaskMemFree(void* block);

inline constexpr HRESULT E_NOTIMPL = static_cast<HRESULT>(0x80004001);
inline constexpr HRESULT E_POINTER = static_cast<HRESULT>(0x80004003);
inline constexpr HRESULT E_UNEXPECTED = static_cast<HRESULT>(0x8000FFFF);
inline constexpr HRESULT OLE_E_ADVISENOTSUPPORTED = static_cast<HRESULT>(0x80040003);
inline constexpr HRESULT OLE_E_NOTRUNNING = static_cast<HRESULT>(0x80040005);
inline constexpr HRESULT OLE_E_BLANK = static_cast<HRESULT>(0x80040007);
inline constexpr HRESULT OLE_E_STATIC = static_cast<HRESULT>(0x8004000B);
inline constexpr HRESULT DV_E_FORMATETC = static_cast<HRESULT>(0x80040064);
inline constexpr HRESULT DV_E_TYMED = static_cast<HRESULT>(0x80040069);
inline constexpr HRESULT DV_E_DVASPECT = static_cast<HRESULT>(0x8004006B);
inline constexpr HRESULT VIEW_E_DRAW = static_cast<HRESULT>(0x80040140);
inline constexpr HRESULT OLEOBJ_E_NOVERBS = static_cast<HRESULT>(0x80040180);
inline constexpr HRESULT OLEOBJ_E_INVALIDVERB = static_cast<HRESULT>(0x80040181);
inline constexpr HRESULT REGDB_E_CLASSNOTREG = static_cast<HRESULT>(0x80040154);
inline constexpr HRESULT CLIPBRD_E_CANT_OPEN = static_cast<HRESULT>(0x800401D0);
inline constexpr HRESULT OLE_S_STATIC = 0x00040001;

namespace olelite {

// A reference count for objects of this library and of test servers:
// AddRef and Release of an object forward here, and the object deletes
// itself when release() answers 0.
class RefCount {
public:
    ULONG addRef() { return ++count_; }
    ULONG release() { return --count_; }
    ULONG count() const { return count_; }

private:
    std::atomic<ULONG> count_{1};
};

// The IUnknown of an object with one interface (and IUnknown): answers
// for Iid, counts references, deletes the object at the last release.
template <class Interface, const IID& Iid>
class Unknown : public Interface {
public:
    virtual ~Unknown() = default;
    HRESULT QueryInterface(REFIID iid, void** object) override {
        if (object == nullptr) return E_POINTER;
        *object = nullptr;
        if (!(iid == IID_IUnknown) && !(iid == Iid)) return E_NOINTERFACE;
        *object = static_cast<Interface*>(this);
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return refs_.addRef(); }
    ULONG Release() override {
        const ULONG n = refs_.release();
        if (n == 0) delete this;
        return n;
    }

private:
    RefCount refs_;
};

// A wide string from a narrow (Latin-1) one and back (characters above
// 0xFF become '?'); the length of a terminated wide string.
std::u16string wide(const std::string& text);
std::string narrow(const std::u16string& text);
size_t wideLength(LPCOLESTR text);
// A copy in task memory, terminated (null on allocation failure).
LPOLESTR taskCopy(const std::u16string& text);

}  // namespace olelite
