// olelite: the "Links" dialog (OleUIEditLinks) and the link container it
// calls.  There is no screen: the dialog fills its list as the standard one
// does (GetNextLink from 0 to the end, GetLinkSource and
// GetLinkUpdateOptions of each), then plays the next scripted answer's
// actions on the listed links through the container and gives the answer's
// result; with none queued it is cancelled after listing.
#pragma once

#include "olelite_dialogs.h"
#include "olelite_moniker.h"

#include <string>
#include <vector>

inline constexpr IID IID_IOleUILinkContainer = {0x000004FF, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

// A link: the container's own handle of a linked object (as wide as a
// pointer, which containers use as the handle).
using LINKHANDLE = uintptr_t;

struct IOleUILinkContainer : IUnknown {
    // 0 starts over; the next link, or 0 after the last.
    virtual LINKHANDLE GetNextLink(LINKHANDLE link) = 0;
    virtual HRESULT SetLinkUpdateOptions(LINKHANDLE link, DWORD options) = 0;
    virtual HRESULT GetLinkUpdateOptions(LINKHANDLE link, DWORD* options) = 0;
    virtual HRESULT SetLinkSource(LINKHANDLE link, LPSTR displayName, ULONG fileLength, ULONG* eaten,
                                  BOOL validate) = 0;
    // The texts in task memory, the caller frees them.
    virtual HRESULT GetLinkSource(LINKHANDLE link, LPSTR* displayName, ULONG* fileLength, LPSTR* fullType,
                                  LPSTR* shortType, BOOL* available, BOOL* selected) = 0;
    virtual HRESULT OpenLinkSource(LINKHANDLE link) = 0;
    virtual HRESULT UpdateLink(LINKHANDLE link, BOOL errorPrompt, BOOL errorReconnect) = 0;
    virtual HRESULT CancelLink(LINKHANDLE link) = 0;

protected:
    ~IOleUILinkContainer() = default;
};

struct OLEUIEDITLINKSA {
    DWORD cbStruct;
    DWORD dwFlags;
    HWND hWndOwner;
    LPCSTR lpszCaption;
    void* lpfnHook;
    intptr_t lCustData;
    void* hInstance;
    LPCSTR lpszTemplate;
    void* hResource;
    IOleUILinkContainer* lpOleUILinkContainer;
};
UINT OleUIEditLinksA(OLEUIEDITLINKSA* dialog);
inline UINT OleUIEditLinks(OLEUIEDITLINKSA* dialog) { return OleUIEditLinksA(dialog); }

namespace olelite {

// One button press of the scripted dialog on the listed link at index.
struct LinkAction {
    enum Kind { update, open, cancel, changeSource, options };
    Kind kind = update;
    size_t index = 0;
    std::string source;     // changeSource: the new name
    ULONG fileLength = 0;   // changeSource: the file part's length
    bool validate = false;  // changeSource
    DWORD updateOptions = OLEUPDATE_ALWAYS;
};
struct EditLinksAnswer {
    UINT result = OLEUI_OK;
    std::vector<LinkAction> actions;
};
void queueEditLinksAnswer(const EditLinksAnswer& answer);

// A listed link as the dialog read it.
struct LinkSeen {
    LINKHANDLE link = 0;
    std::string displayName, fullType, shortType;
    ULONG fileLength = 0;
    BOOL available = 0, selected = 0;
    DWORD updateOptions = 0;
    HRESULT optionsResult = S_OK;
};
struct EditLinksSeen {
    size_t shown = 0;
    HWND owner = nullptr;
    std::vector<LinkSeen> links;
    std::vector<HRESULT> actionResults;
};
EditLinksSeen editLinksSeen();
void resetEditLinks();

}  // namespace olelite
