// Test servers registered with olelite's class registry: FakeShapes, an
// embedded object drawing a script of primitives, and FakeLink, a linked
// object (IOleLink) drawing its source's name.  Both have scripted verbs,
// extents, delays and faults; changing a picture tells the view and data
// sinks.  Both keep themselves in their storage (IPersistStorage): the
// script in the stream "Shapes", the extent in "Extent" (two 32-bit
// little-endian words) and a link's source in "Source" (wide characters);
// GetMiscStatus tells a link by OLEMISC_ISLINKOBJECT.
//
// A FakeShapes script has one primitive a line ('\n' or ';' between them):
//   pen STYLE WIDTH COLOUR | brush COLOUR | nobrush | font HEIGHT FACE
//   line X1 Y1 X2 Y2 | poly X Y X Y... | shape X Y X Y... | rect L T R B
//   ellipse L T R B | text X Y WORDS...
// colours as hexadecimal COLORREFs (0xBBGGRR).  Pens, brushes and fonts are
// made for the draw and deleted after it.
#pragma once

#include "gdilite.h"
#include "olelite.h"

#include <string>
#include <vector>

namespace fakeserver {

inline constexpr CLSID CLSID_FakeShapes = {0xF5A0E001, 0x4B1D, 0x4E55, {0x9A, 0x01, 0, 0, 0, 0, 0, 0x01}};
inline constexpr CLSID CLSID_FakeLink = {0xF5A0E002, 0x4B1D, 0x4E55, {0x9A, 0x01, 0, 0, 0, 0, 0, 0x02}};

struct Verb {
    LONG number;
    std::string name;
    DWORD menuFlags;
    DWORD attributes;
};

// What a new object starts with, and its faults.
struct Behaviour {
    std::string script = "rect 0 0 100 100";
    std::vector<Verb> verbs = {{0, "&Edit", 0, OLEVERBATTRIB_ONCONTAINERMENU},
                               {1, "&Open", 0, OLEVERBATTRIB_ONCONTAINERMENU},
                               {2, "Hidden", 0, 0}};
    SIZEL extent{2646, 2646};
    std::string userType = "FakeShapes Drawing";
    HRESULT doVerbResult = S_OK;
    HRESULT drawResult = S_OK;
    HRESULT enumVerbsResult = S_OK;
    bool noViewObject = false;
    int drawDelayMs = 0;
    // The user type name's answer (a failure: the server cannot name it).
    HRESULT userTypeResult = S_OK;
    // No IPersistStorage; the answers of Save and SaveCompleted.
    bool noPersistStorage = false;
    HRESULT saveResult = S_OK;
    HRESULT saveCompletedResult = S_OK;
    // IsUpToDate's answer (FakeLink is stale until updated when false).
    bool upToDate = true;
    // The server renders CF_TEXT itself (its type name in a 512-byte block).
    bool offersText = false;
    // Loading from a storage: fails with loadResult, or faults (a
    // Win32Fault, as a server's access violation).
    HRESULT loadResult = S_OK;
    bool loadFault = false;
};

// Registers both classes (again after olelite's registry was changed).
void registerServers();
// The behaviour new objects get (both classes).
void setBehaviour(const Behaviour& behaviour);
Behaviour behaviour();

// What one object saw, and handles on it (null when unknown is not one of
// these servers).
struct Server {
    virtual ~Server() = default;
    virtual void setScript(const std::string& script) = 0;  // tells the sinks
    virtual std::string script() const = 0;
    virtual void setBehaviour(const Behaviour& behaviour) = 0;
    virtual std::vector<LONG> verbsDone() const = 0;
    virtual std::u16string hostApp() const = 0;
    virtual std::u16string hostObject() const = 0;
    virtual bool hasMoniker() const = 0;
    virtual int advises() const = 0;
    virtual std::u16string linkSource() const = 0;  // FakeLink: its source
    // The bounds of each draw so far, and whose site the object has.
    virtual std::vector<RECTL> drawBounds() const = 0;
    virtual IOleClientSite* site() const = 0;
    // Calls seen: IOleObject::Update and IOleLink::Update, saves
    // (IPersistStorage::Save), the object's own IDataObject::GetData.
    virtual int updates() const = 0;
    virtual int saves() const = 0;
    virtual int dataRequests() const = 0;
    // FakeLink: the source moniker last set (a reference of its own, null
    // when none or cleared).
    virtual IMoniker* sourceMoniker() const = 0;
    // Closes so far (IOleObject::Close).
    virtual int closes() const = 0;
};
Server* serverOf(IUnknown* object);

// The live object whose client site is site (null: none).
Server* serverWithSite(const void* site);

// Objects of these servers alive.
size_t liveServers();

// A data object offering what an application's clipboard would: a
// FakeShapes object to embed (its script), a link source (FakeLink class,
// path), a metafile picture of the script; each part optional.
struct Offer {
    bool embed = true;
    std::string script = "rect 0 0 100 100";
    std::string linkPath;  // empty: no link source
    bool picture = true;
};
IDataObject* newOffer(const Offer& offer);

// Plays a FakeShapes script into a device context (what the server draws).
void drawScript(HDC dc, const std::string& script);

}  // namespace fakeserver
