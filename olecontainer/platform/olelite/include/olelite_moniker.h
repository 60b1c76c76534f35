// olelite: naming link sources: bind contexts, item and generic composite
// monikers, parsing a display name and binding a moniker to its object.
// A source that can be bound is a path entered with registerLinkSource
// (there are no files of objects here): binding makes a link object of the
// path's class, as the running source would answer.
#pragma once

#include "olelite_create.h"

#include <string>

inline constexpr IID IID_IBindCtx = oleGuid(0x0000000E);
inline constexpr CLSID CLSID_NULL = GUID{0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};
inline constexpr DWORD MKSYS_NONE = 0, MKSYS_GENERICCOMPOSITE = 1, MKSYS_FILEMONIKER = 2, MKSYS_ITEMMONIKER = 4;
inline constexpr HRESULT MK_E_SYNTAX = static_cast<HRESULT>(0x800401E4);
inline constexpr HRESULT MK_E_NOOBJECT = static_cast<HRESULT>(0x800401E5);

// A bind context: the state of one binding (nothing is kept here).
struct IBindCtx : IUnknown {
protected:
    ~IBindCtx() = default;
};
HRESULT CreateBindCtx(DWORD reserved, IBindCtx** context);

// An item moniker: its display name is the delimiter and the item.
HRESULT CreateItemMoniker(LPCOLESTR delimiter, LPCOLESTR item, IMoniker** moniker);
// left then right; either null gives the other (a reference of its own).
HRESULT CreateGenericComposite(IMoniker* left, IMoniker* right, IMoniker** composite);
// The moniker of a display name: the longest leading part that names a
// registered source as a file moniker and, when more follows after a '!'
// or '\\', an item moniker of the rest joined to it.  eaten: the
// characters used (0 on failure, MK_E_SYNTAX).
HRESULT MkParseDisplayName(IBindCtx* context, LPCOLESTR name, ULONG* eaten, IMoniker** moniker);
// The object a moniker names (MK_E_NOOBJECT when its file part names no
// registered source), asked for iid.
HRESULT BindMoniker(IMoniker* moniker, DWORD options, REFIID iid, void** object);

namespace olelite {

// Makes path a bindable source of an object of class clsid; resetLinkSources
// forgets every one.
void registerLinkSource(const std::u16string& path, REFCLSID clsid);
void resetLinkSources();
// The first component of a generic composite (a reference of its own), or
// null when moniker is not one.
IMoniker* compositeLeft(IMoniker* moniker);

}  // namespace olelite
