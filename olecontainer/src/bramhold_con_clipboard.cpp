// The window's clipboard commands on container objects: cut, copy, paste
// and paste special (its table of four entries), and whether the
// clipboard holds data to paste.
#include "bramhold.h"
#include "bramhold_container_object.h"
#include "bramhold_ole_thread.h"

namespace bramhold {

namespace {

struct PasteTable {
    OLEUIPASTEENTRYA entries[4];
    UINT linkTypes[2];
};

// The paste-special entries, completed on first use (the named formats
// exist once registered).
PasteTable& pasteTable() {
    static PasteTable table = [] {
        const UINT descriptor = RegisterClipboardFormatA("Object Descriptor");
        const UINT embedded = RegisterClipboardFormatA("Embedded Object");
        auto entry = [](UINT format, DWORD tymed, const char* name, const char* result, DWORD flags) {
            return OLEUIPASTEENTRYA{FORMATETC{CLIPFORMAT(format), nullptr, DVASPECT_CONTENT, -1, tymed}, name, result,
                                    flags, 0};
        };
        return PasteTable{
            {entry(descriptor, TYMED_HGLOBAL, "%s Object", "%s",
                   OLEUIPASTE_PASTE | OLEUIPASTE_LINKANYTYPE | OLEUIPASTE_ENABLEICON),
             entry(CF_METAFILEPICT, TYMED_MFPICT, "Picture", "a metafile picture", OLEUIPASTE_PASTEONLY),
             entry(CF_DIB, TYMED_HGLOBAL, "DIB Bitmap", "a bitmap", OLEUIPASTE_PASTEONLY),
             entry(CF_BITMAP, TYMED_HGLOBAL, "Bitmap", "a bitmap", OLEUIPASTE_PASTEONLY)},
            {embedded, descriptor}};
    }();
    return table;
}

// A new record with the next number and its sub-storage, or null.
ConObject* newPasteRecord() {
    ConObject* record = newRecord(RECT{0, 0, 100, 100}, takeNextNumber());
    if (record == nullptr) {
        giveNumberBack();
        return nullptr;
    }
    if (!createSubStorage(*record)) {
        record->Release();
        giveNumberBack();
        return nullptr;
    }
    return record;
}

}  // namespace

void cutSelected() {
    ConObject* record = containerState().selected;
    if (record == nullptr || !inList(record)) return;
    OleSetClipboard(record);
    removeFromList(record);
    // The clipboard's reference keeps it.
    record->Release();
    repaint(nullptr);
}

void copySelected() {
    ConObject* record = containerState().selected;
    if (record == nullptr || !inList(record)) return;
    ConObject* copy = newRecord(record->rect, record->number);
    if (copy == nullptr) return;
    HRESULT hr = StgCreateDocfile(nullptr, STGM_DELETEONRELEASE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE, 0,
                                  &copy->storage);
    if (SUCCEEDED(hr) && record->storage != nullptr) hr = record->storage->CopyTo(0, nullptr, nullptr, copy->storage);
    if (FAILED(hr)) {
        reportFailure(7, hr);
        copy->Release();
        return;
    }
    copy->ole = record->ole;
    if (copy->ole != nullptr) copy->ole->AddRef();
    copy->aspect = record->aspect;
    copy->flags = record->flags.load();
    OleSetClipboard(copy);
    copy->Release();
}

bool clipboardCanCreate() {
    IDataObject* data = nullptr;
    if (FAILED(OleGetClipboard(&data)) || data == nullptr) return false;
    const HRESULT hr = OleQueryCreateFromData(data);
    data->Release();
    return hr == S_OK || hr == OLE_S_STATIC;
}

void pasteFromClipboard() {
    IDataObject* data = nullptr;
    if (FAILED(OleGetClipboard(&data)) || data == nullptr) return;
    const HRESULT query = OleQueryCreateFromData(data);
    if (query == S_OK || query == OLE_S_STATIC) {
        if (ConObject* record = newPasteRecord())
            createFromData(record, data, query == S_OK ? Creation::embed : Creation::staticPicture, OLERENDER_DRAW,
                           nullptr);
    }
    data->Release();
}

void pasteSpecial() {
    IDataObject* data = nullptr;
    if (FAILED(OleGetClipboard(&data)) || data == nullptr) return;
    PasteTable& table = pasteTable();
    OLEUIPASTESPECIALA dialog{};
    dialog.cbStruct = sizeof dialog;
    dialog.dwFlags = PSF_DISABLEDISPLAYASICON;
    dialog.hWndOwner = containerWindow();
    dialog.lpSrcDataObj = data;
    dialog.arrPasteEntries = table.entries;
    dialog.cPasteEntries = 4;
    dialog.arrLinkTypes = table.linkTypes;
    dialog.cLinkTypes = 2;
    if (OleUIPasteSpecial(&dialog) == OLEUI_OK && dialog.nSelectedIndex >= 0 && dialog.nSelectedIndex < 4) {
        if (ConObject* record = newPasteRecord()) {
            if ((dialog.dwFlags & PSF_CHECKDISPLAYASICON) != 0) record->aspect = DVASPECT_ICON;
            const int index = dialog.nSelectedIndex;
            if (index == 0) {
                createFromData(record, data, dialog.fLink ? Creation::link : Creation::embed, OLERENDER_FORMAT,
                               &table.entries[1].fmtetc);
            } else {
                createFromData(record, data, Creation::staticPicture, OLERENDER_FORMAT, &table.entries[index].fmtetc);
            }
        }
    }
    freePicture(dialog.hMetaPict);
    data->Release();
}

}  // namespace bramhold
