// olelite: embedded and linked objects: IOleObject, its verbs, client
// sites, monikers and links, under OLE's names and numbers.
#pragma once

#include "olelite_data.h"

using HWND = void*;

struct IMoniker : IUnknown {
    // The display name in task memory.
    virtual HRESULT GetDisplayName(void* bindContext, IMoniker* left, LPOLESTR* name) = 0;
    virtual HRESULT IsEqual(IMoniker* other) = 0;
    // The kind of a system moniker (MKSYS_*; MKSYS_NONE for others).
    virtual HRESULT IsSystemMoniker(DWORD* kind) {
        if (kind != nullptr) *kind = 0;
        return S_FALSE;
    }

protected:
    ~IMoniker() = default;
};
// A moniker naming a file by its path (as given, no file is opened).
HRESULT CreateFileMoniker(LPCOLESTR path, IMoniker** moniker);

struct OLEVERB {
    LONG lVerb;
    LPOLESTR lpszVerbName;  // task memory, the caller frees it
    DWORD fuFlags;          // menu flags
    DWORD grfAttribs;
};
inline constexpr DWORD OLEVERBATTRIB_NEVERDIRTY = 1, OLEVERBATTRIB_ONCONTAINERMENU = 2;
inline constexpr LONG OLEIVERB_PRIMARY = 0, OLEIVERB_SHOW = -1, OLEIVERB_OPEN = -2, OLEIVERB_HIDE = -3;

struct IEnumOLEVERB : IUnknown {
    virtual HRESULT Next(ULONG count, OLEVERB* verbs, ULONG* fetched) = 0;
    virtual HRESULT Skip(ULONG count) = 0;
    virtual HRESULT Reset() = 0;

protected:
    ~IEnumOLEVERB() = default;
};

struct IOleContainer;
struct IOleClientSite : IUnknown {
    virtual HRESULT SaveObject() = 0;
    virtual HRESULT GetMoniker(DWORD assign, DWORD which, IMoniker** moniker) = 0;
    virtual HRESULT GetContainer(IOleContainer** container) = 0;
    virtual HRESULT ShowObject() = 0;
    virtual HRESULT OnShowWindow(BOOL show) = 0;
    virtual HRESULT RequestNewObjectLayout() = 0;

protected:
    ~IOleClientSite() = default;
};

inline constexpr DWORD OLEGETMONIKER_ONLYIFTHERE = 1, OLEGETMONIKER_FORCEASSIGN = 2;
inline constexpr DWORD OLEWHICHMK_CONTAINER = 1, OLEWHICHMK_OBJREL = 2, OLEWHICHMK_OBJFULL = 3;
inline constexpr DWORD USERCLASSTYPE_FULL = 1, USERCLASSTYPE_SHORT = 2, USERCLASSTYPE_APPNAME = 3;
inline constexpr DWORD OLECLOSE_SAVEIFDIRTY = 0, OLECLOSE_NOSAVE = 1;

struct IOleObject : IUnknown {
    virtual HRESULT SetClientSite(IOleClientSite* site) = 0;
    virtual HRESULT GetClientSite(IOleClientSite** site) = 0;
    virtual HRESULT SetHostNames(LPCOLESTR containerApp, LPCOLESTR containerObject) = 0;
    virtual HRESULT Close(DWORD saveOption) = 0;
    virtual HRESULT SetMoniker(DWORD which, IMoniker* moniker) = 0;
    virtual HRESULT DoVerb(LONG verb, const void* message, IOleClientSite* site, LONG index, HWND parent,
                           const RECT* position) = 0;
    virtual HRESULT EnumVerbs(IEnumOLEVERB** verbs) = 0;
    virtual HRESULT Update() = 0;
    virtual HRESULT GetUserClassID(CLSID* clsid) = 0;
    // The name in task memory.
    virtual HRESULT GetUserType(DWORD form, LPOLESTR* name) = 0;
    virtual HRESULT SetExtent(DWORD aspect, SIZEL* size) = 0;
    virtual HRESULT GetExtent(DWORD aspect, SIZEL* size) = 0;
    virtual HRESULT Advise(IAdviseSink* sink, DWORD* connection) = 0;
    virtual HRESULT Unadvise(DWORD connection) = 0;
    // S_OK when the object's picture is current (objects that are never
    // stale need not answer).
    virtual HRESULT IsUpToDate() { return S_OK; }
    // OLEMISC_ bits of the object for the aspect.
    virtual HRESULT GetMiscStatus(DWORD aspect, DWORD* status) = 0;

protected:
    ~IOleObject() = default;
};

inline constexpr DWORD OLEMISC_STATIC = 0x8, OLEMISC_ISLINKOBJECT = 0x40;

inline constexpr DWORD OLEUPDATE_ALWAYS = 1, OLEUPDATE_ONCALL = 3;

struct IOleLink : IUnknown {
    virtual HRESULT SetUpdateOptions(DWORD options) = 0;
    virtual HRESULT GetUpdateOptions(DWORD* options) = 0;
    virtual HRESULT SetSourceMoniker(IMoniker* moniker, REFCLSID clsid) = 0;
    virtual HRESULT GetSourceMoniker(IMoniker** moniker) = 0;
    virtual HRESULT SetSourceDisplayName(LPCOLESTR name) = 0;
    virtual HRESULT GetSourceDisplayName(LPOLESTR* name) = 0;
    virtual HRESULT BindToSource(DWORD flags, void* bindContext) = 0;
    virtual HRESULT UnbindSource() = 0;
    virtual HRESULT Update(void* bindContext) = 0;

protected:
    ~IOleLink() = default;
};

// Marks an embedded object as contained (kept running while its container
// holds it); the last state a test can ask for with olelite::isContained.
HRESULT OleSetContainedObject(IUnknown* object, BOOL contained);

namespace olelite {

int isContained(IUnknown* object);  // -1 never set, else the last flag

}  // namespace olelite
