// The container's site interfaces beyond the record itself: the container
// format table its data object offers, the rendering of those formats, the
// object descriptor, the module's link container and the links dialog.
#pragma once

#include "bramhold_container_object.h"

#include <string>

namespace bramhold {

// The record's flag the host sets (replaceObjectFlags) for a link the
// dialog shows selected.
inline constexpr uint32_t kObjectSelectedLink = 0x10;
// Trace class of the link container and the links dialog.
inline constexpr uint32_t kTraceLinks = 0x8000000;
// The longest display name a link source may have, in characters.
inline constexpr size_t kMostDisplayName = 260;
// The CF_TEXT block: the type name cut to fit, terminated.
inline constexpr size_t kTextBlockSize = 512;

// The container format table, four entries in table order: "Embedded
// Object", "Object Descriptor", CF_METAFILEPICT, CF_TEXT.
inline constexpr size_t kContainerFormats = 4;
const FORMATETC* containerFormats();

// The container's own rendering of format into medium (here: into the
// medium the caller gave); true when rendered.
bool renderData(ConObject& record, const FORMATETC& format, STGMEDIUM& medium, bool here);

// An object descriptor as OLE puts it in a global block: the fixed part,
// then the full user type name and the source of the copy as terminated
// wide texts at the offsets the fixed part gives (0: none).
struct OBJECTDESCRIPTOR {
    ULONG cbSize;
    CLSID clsid;
    DWORD dwDrawAspect;
    SIZEL sizel;
    struct {
        LONG x, y;
    } pointl;
    DWORD dwStatus;
    DWORD dwFullUserTypeName;
    DWORD dwSrcOfCopy;
};
// The object's descriptor (its aspect, no position) in a new global block,
// or null.
HGLOBAL objectDescriptorOf(ConObject& record);

// The object's full user type name in multi-byte text, "" when it cannot
// tell.
std::string userTypeOf(IOleObject* object, DWORD form);

// The text of an interface identifier ("{00000000-0000-0000-C000-000000000046}").
std::string iidText(REFIID iid);

// The module's link container (one object, counted, never freed).
IOleUILinkContainer& linkContainer();
// Lets go of the link walk's place (before the object list is freed).
void resetLinkCursor();
// The listed linked record a link handle names, with a reference added, or
// null ("bad link" traced as the caller's name).
ConObject* linkedRecord(LINKHANDLE link, const char* caller);

// Shows the edit-links dialog over the object list: its result.
int32_t invokeLinksDialog();

}  // namespace bramhold
