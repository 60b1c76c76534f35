// olelite: data transfer and views: clipboard formats, FORMATETC and
// STGMEDIUM, IDataObject, IAdviseSink and IViewObject2.
#pragma once

#include "olelite_storage.h"
#include "gdilite_metafile.h"
#include "w32lite_global.h"

using CLIPFORMAT = uint16_t;
inline constexpr CLIPFORMAT CF_TEXT = 1, CF_BITMAP = 2, CF_METAFILEPICT = 3, CF_DIB = 8, CF_ENHMETAFILE = 14;
// The number of a named clipboard format: 0xC000 and up, one per name
// (names compare without case); 0 for an empty or null name.
UINT RegisterClipboardFormatA(LPCSTR name);

inline constexpr DWORD DVASPECT_CONTENT = 1, DVASPECT_THUMBNAIL = 2, DVASPECT_ICON = 4, DVASPECT_DOCPRINT = 8;
inline constexpr DWORD TYMED_HGLOBAL = 1, TYMED_FILE = 2, TYMED_ISTREAM = 4, TYMED_ISTORAGE = 8, TYMED_GDI = 16,
                       TYMED_MFPICT = 32, TYMED_ENHMF = 64, TYMED_NULL = 0;

struct DVTARGETDEVICE;
struct FORMATETC {
    CLIPFORMAT cfFormat;
    DVTARGETDEVICE* ptd;
    DWORD dwAspect;
    LONG lindex;
    DWORD tymed;
};

// A metafile picture: mapping mode, extent (HIMETRIC for MM_ANISOTROPIC),
// the metafile.  TYMED_MFPICT media hold it in a global block.
struct METAFILEPICT {
    LONG mm;
    LONG xExt;
    LONG yExt;
    HMETAFILE hMF;
};

struct STGMEDIUM {
    DWORD tymed;
    union {
        HGLOBAL hGlobal;
        HGLOBAL hMetaFilePict;
        IStream* pstm;
        IStorage* pstg;
    };
    IUnknown* pUnkForRelease;
};
// Frees what a medium holds: the global block (and for TYMED_MFPICT the
// metafile in it), or releases its stream or storage.
void ReleaseStgMedium(STGMEDIUM* medium);

struct IAdviseSink : IUnknown {
    virtual void OnDataChange(FORMATETC* format, STGMEDIUM* medium) = 0;
    virtual void OnViewChange(DWORD aspect, LONG index) = 0;
    virtual void OnRename(struct IMoniker* moniker) = 0;
    virtual void OnSave() = 0;
    virtual void OnClose() = 0;

protected:
    ~IAdviseSink() = default;
};

inline constexpr DWORD ADVF_PRIMEFIRST = 2, ADVF_ONLYONCE = 4;
inline constexpr DWORD DATADIR_GET = 1, DATADIR_SET = 2;
inline constexpr HRESULT DATA_S_SAMEFORMATETC = 0x00040130;

// A list of formats (EnumFormatEtc).
struct IEnumFORMATETC : IUnknown {
    // S_OK when count entries came, S_FALSE when fewer.
    virtual HRESULT Next(ULONG count, FORMATETC* formats, ULONG* fetched) = 0;
    virtual HRESULT Skip(ULONG count) = 0;
    virtual HRESULT Reset() = 0;
    virtual HRESULT Clone(IEnumFORMATETC** copy) = 0;

protected:
    ~IEnumFORMATETC() = default;
};
inline constexpr IID IID_IEnumFORMATETC = oleGuid(0x00000103);

struct IDataObject : IUnknown {
    virtual HRESULT GetData(FORMATETC* format, STGMEDIUM* medium) = 0;
    virtual HRESULT QueryGetData(FORMATETC* format) = 0;
    virtual HRESULT SetData(FORMATETC* format, STGMEDIUM* medium, BOOL release) = 0;
    virtual HRESULT DAdvise(FORMATETC* format, DWORD flags, IAdviseSink* sink, DWORD* connection) = 0;
    virtual HRESULT DUnadvise(DWORD connection) = 0;
    // The rest of the interface, answered "not offered" by data objects
    // that have nothing more to say.
    virtual HRESULT GetDataHere(FORMATETC*, STGMEDIUM*) { return DV_E_FORMATETC; }
    virtual HRESULT GetCanonicalFormatEtc(FORMATETC*, FORMATETC* out) {
        if (out != nullptr) out->ptd = nullptr;
        return DATA_S_SAMEFORMATETC;
    }
    virtual HRESULT EnumFormatEtc(DWORD, IEnumFORMATETC** formats) {
        if (formats != nullptr) *formats = nullptr;
        return E_NOTIMPL;
    }
    virtual HRESULT EnumDAdvise(void** advises) {
        if (advises != nullptr) *advises = nullptr;
        return OLE_E_ADVISENOTSUPPORTED;
    }

protected:
    ~IDataObject() = default;
};

using DrawContinue = BOOL (*)(uintptr_t);
struct RECTL {
    LONG left, top, right, bottom;
};
struct SIZEL {
    LONG cx, cy;
};

struct IViewObject : IUnknown {
    virtual HRESULT Draw(DWORD aspect, LONG index, void* aspectData, DVTARGETDEVICE* target, HDC targetDc,
                         HDC drawDc, const RECTL* bounds, const RECTL* windowBounds, DrawContinue proceed,
                         uintptr_t proceedData) = 0;
    virtual HRESULT SetAdvise(DWORD aspects, DWORD flags, IAdviseSink* sink) = 0;
    virtual HRESULT GetAdvise(DWORD* aspects, DWORD* flags, IAdviseSink** sink) = 0;

protected:
    ~IViewObject() = default;
};

struct IViewObject2 : IViewObject {
    virtual HRESULT GetExtent(DWORD aspect, LONG index, DVTARGETDEVICE* target, SIZEL* size) = 0;

protected:
    ~IViewObject2() = default;
};

namespace olelite {

// A metafile picture in a global block (TYMED_MFPICT), owning a copy of
// metafile; null on failure.
HGLOBAL newMetafilePict(HMETAFILE metafile, LONG width, LONG height);
// An enumerator over a copy of count formats (null on allocation failure).
IEnumFORMATETC* newFormatEnumerator(const FORMATETC* formats, size_t count);

}  // namespace olelite
