// olelite: making objects: the in-process class registry, OleCreate and
// the creation from data (embedded, linked, static).
//
// Data formats: an object to embed is offered as "Embedded Object"
// (TYMED_ISTORAGE: the object's storage, its class set); a link source as
// "Link Source" (TYMED_ISTREAM: the class, 16 bytes, then the source's path
// in wide characters); a picture as CF_METAFILEPICT.
#pragma once

#include "olelite_object.h"

#include <functional>

inline constexpr DWORD OLERENDER_NONE = 0, OLERENDER_DRAW = 1, OLERENDER_FORMAT = 2, OLERENDER_ASIS = 3;

HRESULT OleCreate(REFCLSID clsid, REFIID iid, DWORD render, FORMATETC* format, IOleClientSite* site,
                  IStorage* storage, void** object);
// A link to a file whose class the caller names (a file has no class here).
HRESULT OleCreateLinkToFile(LPCOLESTR file, REFIID iid, DWORD render, FORMATETC* format, IOleClientSite* site,
                            IStorage* storage, void** object);
HRESULT OleCreateFromData(IDataObject* source, REFIID iid, DWORD render, FORMATETC* format,
                          IOleClientSite* site, IStorage* storage, void** object);
HRESULT OleCreateLinkFromData(IDataObject* source, REFIID iid, DWORD render, FORMATETC* format,
                              IOleClientSite* site, IStorage* storage, void** object);
// A static object (class CLSID_StaticMetafile): the source's metafile
// picture, drawn and sized, without verbs.
HRESULT OleCreateStaticFromData(IDataObject* source, REFIID iid, DWORD render, FORMATETC* format,
                                IOleClientSite* site, IStorage* storage, void** object);
// S_OK when source offers an object to embed, OLE_S_STATIC when only a
// picture, S_FALSE when neither.
HRESULT OleQueryCreateFromData(IDataObject* source);
// S_OK when source offers a link source, else S_FALSE.
HRESULT OleQueryLinkFromData(IDataObject* source);

namespace olelite {

// What a class's factory is asked to make: a new object, one loaded from
// the storage (already holding the source's data), or a link to a source.
struct CreateRequest {
    enum Kind { fresh, load, link };
    Kind kind;
    IStorage* storage;
    IOleClientSite* site;
    IMoniker* source;  // link: the source
    LPCOLESTR sourceName;
};
using ClassFactory = std::function<HRESULT(const CreateRequest& request, IUnknown** object)>;

// Enters (or replaces) a class; the user type name is what the insert
// dialog would list.
void registerClass(REFCLSID clsid, const std::u16string& userType, ClassFactory factory);
void unregisterClass(REFCLSID clsid);
bool classRegistered(REFCLSID clsid);
// The user type name a class was entered with ("" for an unknown class).
std::u16string classUserType(REFCLSID clsid);
// Makes an object of a registered class and asks it for iid.
HRESULT createObject(REFCLSID clsid, const CreateRequest& request, REFIID iid, void** object);

// The names of the formats above.
UINT embeddedObjectFormat();
UINT linkSourceFormat();

}  // namespace olelite
