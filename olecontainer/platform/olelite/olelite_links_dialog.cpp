// olelite: the scripted "Links" dialog: lists the container's links as the
// standard dialog does, then plays the queued answer's actions.
#include "olelite_links_dialog.h"

#include <deque>
#include <mutex>

namespace {

// Plays the user's part in a dialog: OleUIEditLinksA checks its argument, takes one queued answer,
// lists the container's links, then runs the answer's actions against that list. The queue and the
// record of what was seen share one static Script and one mutex. The mutex is held just while
// taking the answer and while storing the results, so container methods run without it and may
// call back into queueEditLinksAnswer or editLinksSeen without deadlock.
struct Script {
    std::mutex lock;
    std::deque<olelite::EditLinksAnswer> answers;
    olelite::EditLinksSeen seen;
};

Script& script() {
    static Script s;
    return s;
}

// Takes a task-memory text (null: empty).
std::string takeText(LPSTR text) {
    // The text is copied before it is freed; the caller's pointer is dead after this call.
    std::string out = text != nullptr ? text : "";
    CoTaskMemFree(text);
    return out;
}

std::vector<olelite::LinkSeen> listLinks(IOleUILinkContainer& container) {
    std::vector<olelite::LinkSeen> links;
    // A container that never ends its list is cut off, as a list box would.
    constexpr size_t kMostLinks = 100000;
    for (LINKHANDLE link = container.GetNextLink(0); link != 0 && links.size() < kMostLinks;
         link = container.GetNextLink(link)) {
        olelite::LinkSeen s;
        s.link = link;
        LPSTR name = nullptr, full = nullptr, shortType = nullptr;
        const HRESULT hr =
            container.GetLinkSource(link, &name, &s.fileLength, &full, &shortType, &s.available, &s.selected);
        // The three texts are taken before hr is looked at, so those set by a failing
        // GetLinkSource are freed too.
        s.displayName = takeText(name);
        s.fullType = takeText(full);
        s.shortType = takeText(shortType);
        // A link whose source cannot be read is left out, which shifts later indexes: for handles
        // 5, 6 and 7 with 6 failing, action index 1 means 7.
        if (FAILED(hr)) continue;
        s.optionsResult = container.GetLinkUpdateOptions(link, &s.updateOptions);
        links.push_back(s);
    }
    return links;
}

HRESULT play(IOleUILinkContainer& container, const olelite::LinkAction& a, LINKHANDLE link) {
    using olelite::LinkAction;
    switch (a.kind) {
    case LinkAction::update:
        return container.UpdateLink(link, TRUE, FALSE);
    case LinkAction::open:
        return container.OpenLinkSource(link);
    case LinkAction::cancel:
        return container.CancelLink(link);
    case LinkAction::changeSource: {
        // SetLinkSource takes a writable string, so it gets a local copy and the queued action
        // stays unchanged.
        std::string name = a.source;
        ULONG eaten = 0;
        return container.SetLinkSource(link, name.data(), a.fileLength, &eaten, a.validate ? TRUE : FALSE);
    }
    case LinkAction::options:
        return container.SetLinkUpdateOptions(link, a.updateOptions);
    }
    return E_INVALIDARG;
}

}  // namespace

UINT OleUIEditLinksA(OLEUIEDITLINKSA* d) {
    if (d == nullptr) return OLEUI_ERR_STRUCTURENULL;
    if (d->cbStruct != sizeof(OLEUIEDITLINKSA)) return OLEUI_ERR_CBSTRUCTINCORRECT;
    if (d->lpOleUILinkContainer == nullptr) return OLEUI_ERR_STRUCTUREINVALID;
    IOleUILinkContainer& container = *d->lpOleUILinkContainer;
    // With no answer queued the dialog ends as cancelled and plays no action.
    olelite::EditLinksAnswer answer{OLEUI_CANCEL, {}};
    {
        Script& s = script();
        std::lock_guard guard(s.lock);
        ++s.seen.shown;
        s.seen.owner = d->hWndOwner;
        if (!s.answers.empty()) {
            answer = s.answers.front();
            s.answers.pop_front();
        }
    }
    // The extra reference keeps the container alive while the actions run, even if one of them
    // drops another reference to it.
    container.AddRef();
    const std::vector<olelite::LinkSeen> links = listLinks(container);
    std::vector<HRESULT> results;
    for (const olelite::LinkAction& a : answer.actions)
        results.push_back(a.index < links.size() ? play(container, a, links[a.index].link) : E_INVALIDARG);
    container.Release();
    Script& s = script();
    std::lock_guard guard(s.lock);
    s.seen.links = links;
    s.seen.actionResults = results;
    return answer.result;
}

namespace olelite {

void queueEditLinksAnswer(const EditLinksAnswer& answer) {
    Script& s = script();
    std::lock_guard guard(s.lock);
    s.answers.push_back(answer);
}

EditLinksSeen editLinksSeen() {
    Script& s = script();
    std::lock_guard guard(s.lock);
    return s.seen;
}

void resetEditLinks() {
    Script& s = script();
    std::lock_guard guard(s.lock);
    s.answers.clear();
    s.seen = EditLinksSeen{};
}

}  // namespace olelite
