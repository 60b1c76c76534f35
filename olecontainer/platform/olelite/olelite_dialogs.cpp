// olelite: the scripted insert-object and paste-special dialogs.
#include "olelite_dialogs.h"

#include "gdilite_dc.h"

#include <cstring>
#include <deque>
#include <mutex>

namespace {

// What the dialogs will answer and what they were last asked. Tests fill the queues, each dialog
// call takes one answer from the front, and the lock covers both queues and both records.
struct Script {
    std::mutex lock;
    std::deque<olelite::InsertAnswer> inserts;
    std::deque<olelite::PasteAnswer> pastes;
    olelite::DialogSeen insertSeen, pasteSeen;
};

Script& script() {
    static Script s;
    return s;
}

// Takes the oldest answer. An empty queue leaves answer untouched and returns false, which the
// dialogs turn into a cancel. The caller holds the script's lock.
template <class Answer>
bool next(std::deque<Answer>& queue, Answer& answer) {
    if (queue.empty()) return false;
    answer = queue.front();
    queue.pop_front();
    return true;
}

// Carries out the answer the way the caller's flags permit. Its result ends up in d.sc; the dialog
// itself still returns OLEUI_OK when creation fails.
HRESULT createInserted(OLEUIINSERTOBJECTA& d, const olelite::InsertAnswer& a) {
    if (d.lpIStorage == nullptr || d.ppvObj == nullptr) return E_INVALIDARG;
    const std::u16string file = olelite::wide(a.file);
    if ((a.flags & IOF_SELECTCREATEFROMFILE) != 0) {
        if (file.empty()) return E_INVALIDARG;
        // A link needs both the user's check mark and the caller's IOF_CREATELINKOBJECT. With the
        // mark alone, control goes on to the test for IOF_CREATEFILEOBJECT below.
        if ((a.flags & IOF_CHECKLINK) != 0 && (d.dwFlags & IOF_CREATELINKOBJECT) != 0) {
            // The link call takes no class, so the scripted one is put into the storage
            // beforehand.
            const HRESULT hr = WriteClassStg(d.lpIStorage, a.clsid);
            if (FAILED(hr)) return hr;
            return OleCreateLinkToFile(file.c_str(), d.iid, d.oleRender, d.lpFormatEtc, d.lpIOleClientSite,
                                       d.lpIStorage, d.ppvObj);
        }
        if ((d.dwFlags & IOF_CREATEFILEOBJECT) == 0) return E_INVALIDARG;
    } else if ((d.dwFlags & IOF_CREATENEWOBJECT) == 0) {
        return S_OK;  // the caller makes the object itself
    }
    return OleCreate(a.clsid, d.iid, d.oleRender, d.lpFormatEtc, d.lpIOleClientSite, d.lpIStorage, d.ppvObj);
}

}  // namespace

UINT OleUIInsertObjectA(OLEUIINSERTOBJECTA* d) {
    if (d == nullptr) return OLEUI_ERR_STRUCTURENULL;
    if (d->cbStruct != sizeof(OLEUIINSERTOBJECTA)) return OLEUI_ERR_CBSTRUCTINCORRECT;
    olelite::InsertAnswer a;
    {
        Script& s = script();
        std::lock_guard guard(s.lock);
        // Recorded before the queue is looked at and before dwFlags is changed, so a cancelled
        // dialog counts as shown and the record keeps the flags the caller passed in.
        s.insertSeen = {s.insertSeen.shown + 1, d->dwFlags, d->hWndOwner, 0};
        if (!next(s.inserts, a)) return OLEUI_CANCEL;
    }
    if (a.result != OLEUI_OK) return a.result;
    const DWORD choices = IOF_SELECTCREATENEW | IOF_SELECTCREATEFROMFILE | IOF_CHECKLINK | IOF_CHECKDISPLAYASICON;
    // Only the user's choices are replaced; the caller's other flags, such as IOF_CREATENEWOBJECT,
    // pass through and are read again by createInserted.
    d->dwFlags = (d->dwFlags & ~choices) | (a.flags & choices);
    d->clsid = a.clsid;
    if (d->lpszFile != nullptr && d->cchFile != 0) {
        // Leaves room for the terminator: with cchFile = 8 a name of 12 characters is cut to 7 and
        // a zero.
        const size_t n = std::min<size_t>(a.file.size(), d->cchFile - 1);
        std::memcpy(d->lpszFile, a.file.data(), n);
        d->lpszFile[n] = 0;
    }
    d->sc = createInserted(*d, a);
    // Set after creation and whatever its result, so a caller can get an icon together with a
    // failing sc.
    d->hMetaPict = (a.flags & IOF_CHECKDISPLAYASICON) != 0 ? olelite::newIconPicture() : nullptr;
    return OLEUI_OK;
}

UINT OleUIPasteSpecialA(OLEUIPASTESPECIALA* d) {
    if (d == nullptr) return OLEUI_ERR_STRUCTURENULL;
    if (d->cbStruct != sizeof(OLEUIPASTESPECIALA)) return OLEUI_ERR_CBSTRUCTINCORRECT;
    if (d->lpSrcDataObj == nullptr || d->arrPasteEntries == nullptr || d->cPasteEntries <= 0)
        return OLEUI_ERR_STRUCTUREINVALID;
    olelite::PasteAnswer a;
    {
        Script& s = script();
        std::lock_guard guard(s.lock);
        s.pasteSeen = {s.pasteSeen.shown + 1, d->dwFlags, d->hWndOwner, d->cPasteEntries};
        if (!next(s.pastes, a)) return OLEUI_CANCEL;
    }
    if (a.result != OLEUI_OK) return a.result;
    // The index is checked against this caller's entries, since the answer was queued without
    // knowing them. The answer is used up even when it is refused.
    if (a.index < 0 || a.index >= d->cPasteEntries) return OLEUI_ERR_STRUCTUREINVALID;
    d->nSelectedIndex = a.index;
    d->fLink = a.link ? TRUE : FALSE;
    // Clears both paste choices and the icon flag first, so that exactly one of the two choices is
    // set afterwards and an old icon flag does not survive.
    d->dwFlags &= ~(PSF_SELECTPASTE | PSF_SELECTPASTELINK | PSF_CHECKDISPLAYASICON);
    d->dwFlags |= a.link ? PSF_SELECTPASTELINK : PSF_SELECTPASTE;
    if (a.asIcon) d->dwFlags |= PSF_CHECKDISPLAYASICON;
    d->hMetaPict = a.asIcon ? olelite::newIconPicture() : nullptr;
    return OLEUI_OK;
}

namespace olelite {

void queueInsertAnswer(const InsertAnswer& answer) {
    Script& s = script();
    std::lock_guard guard(s.lock);
    s.inserts.push_back(answer);
}

void queuePasteAnswer(const PasteAnswer& answer) {
    Script& s = script();
    std::lock_guard guard(s.lock);
    s.pastes.push_back(answer);
}

DialogSeen insertDialogSeen() {
    Script& s = script();
    std::lock_guard guard(s.lock);
    return s.insertSeen;
}

DialogSeen pasteDialogSeen() {
    Script& s = script();
    std::lock_guard guard(s.lock);
    return s.pasteSeen;
}

// Unused answers are dropped as well, so that they do not reach the dialogs of a later test.
void resetDialogs() {
    Script& s = script();
    std::lock_guard guard(s.lock);
    s.inserts.clear();
    s.pastes.clear();
    s.insertSeen = s.pasteSeen = DialogSeen{};
}

HGLOBAL newIconPicture() {
    HDC dc = CreateMetaFileA(nullptr);
    if (dc == nullptr) return nullptr;
    SetWindowOrgEx(dc, 0, 0, nullptr);
    SetWindowExtEx(dc, 32, 32, nullptr);
    Rectangle(dc, 0, 0, 32, 32);
    HMETAFILE icon = CloseMetaFile(dc);
    // At 96 pixels to the inch, 32 * 2540 / 96 = 846.7, rounded to 847.
    HGLOBAL pict = newMetafilePict(icon, 847, 847);  // 32 pixels in HIMETRIC
    DeleteMetaFile(icon);
    return pict;
}

}  // namespace olelite
