// Making container objects: through the insert-object dialog (request
// 0x801, the window's command 201), from data (the clipboard's request
// 0x806, paste and paste special), and the set-up every new object gets
// (its extent as the rectangle, advises, host names and moniker).
#include "bramhold.h"
#include "bramhold_container_object.h"
#include "bramhold_ole_thread.h"

namespace bramhold {

LONG himetricToPixels(LONG himetric) {
    const int64_t scaled = int64_t(himetric) * 96;
    return LONG(scaled >= 0 ? (scaled + 1270) / 2540 : -((-scaled + 1270) / 2540));
}

namespace {

HRESULT create(IDataObject* data, Creation how, DWORD render, FORMATETC* format, ConObject* record) {
    void** out = reinterpret_cast<void**>(&record->ole);
    switch (how) {
    case Creation::embed:
        return OleCreateFromData(data, IID_IOleObject, render, format, record, record->storage, out);
    case Creation::link:
        return OleCreateLinkFromData(data, IID_IOleObject, render, format, record, record->storage, out);
    case Creation::staticPicture:
        return OleCreateStaticFromData(data, IID_IOleObject, render, format, record, record->storage, out);
    }
    return E_UNEXPECTED;
}

}  // namespace

void setupObject(ConObject& record) {
    if (record.ole == nullptr) return;
    SIZEL extent{0, 0};
    if (SUCCEEDED(record.ole->GetExtent(DWORD(record.aspect), &extent))) {
        record.rect.right = record.rect.left + himetricToPixels(extent.cx);
        record.rect.bottom = record.rect.top + himetricToPixels(extent.cy);
    }
    ContainerState& s = containerState();
    const std::u16string document = olelite::wide(s.documentName.empty() ? "Untitled" : s.documentName);
    IViewObject* view = nullptr;
    if (SUCCEEDED(record.ole->QueryInterface(IID_IViewObject, reinterpret_cast<void**>(&view)))) {
        view->SetAdvise(DWORD(record.aspect), 0, &record);
        view->Release();
    }
    record.ole->SetHostNames(u"CONTAIN", document.c_str());
    if (record.adviseConnection == 0) record.ole->Advise(&record, &record.adviseConnection);
    if (s.documentName.empty()) return;
    if (s.documentMoniker == nullptr) CreateFileMoniker(document.c_str(), &s.documentMoniker);
    if (s.documentMoniker != nullptr) record.ole->SetMoniker(OLEWHICHMK_CONTAINER, s.documentMoniker);
}

ConObject* insertThroughDialog(const RECT& rect) {
    ConObject* record = newRecord(rect, takeNextNumber());
    if (record == nullptr) {
        giveNumberBack();
        return nullptr;
    }
    if (!createSubStorage(*record)) {
        record->Release();
        giveNumberBack();
        return nullptr;
    }
    HWND owner = nullptr;
    zelWin32_getInternalData(&owner, int32_t(sizeof owner), 110, 0, 0);
    char file[260] = "";
    OLEUIINSERTOBJECTA dialog{};
    dialog.cbStruct = sizeof dialog;
    dialog.dwFlags = IOF_SELECTCREATENEW | IOF_CREATENEWOBJECT | IOF_CREATEFILEOBJECT | IOF_CREATELINKOBJECT |
                     IOF_DISABLEDISPLAYASICON | IOF_HIDECHANGEICON;
    dialog.hWndOwner = owner;
    dialog.lpszFile = file;
    dialog.cchFile = sizeof file;
    dialog.iid = IID_IOleObject;
    dialog.oleRender = OLERENDER_DRAW;
    dialog.lpIOleClientSite = record;
    dialog.lpIStorage = record->storage;
    dialog.ppvObj = reinterpret_cast<void**>(&record->ole);
    const UINT answer = OleUIInsertObject(&dialog);
    if (answer != OLEUI_OK || dialog.sc != S_OK || record->ole == nullptr) {
        freePicture(dialog.hMetaPict);
        freeRecord(record);
        giveNumberBack();
        return nullptr;
    }
    record->attached = true;
    appendToList(record);
    record->flags |= (dialog.dwFlags & IOF_CHECKLINK) != 0 ? kObjectLinked : kObjectEmbedded;
    if ((dialog.dwFlags & IOF_CHECKDISPLAYASICON) != 0) record->aspect = DVASPECT_ICON;
    freePicture(dialog.hMetaPict);
    setupObject(*record);
    if ((dialog.dwFlags & IOF_SELECTCREATENEW) != 0) activateRecord(*record, kVerbOpenObject);
    repaint(record);
    return record;
}

void insertObjectIntoDgn(BramholdInsertBlock& block) {
    const RECT rect{block.left, block.top, block.right, block.bottom};
    ConObject* record = insertThroughDialog(rect);
    block.status = 0;
    if (record == nullptr) {
        block.result = 1;
        block.inserted = 0;
        block.objectNumber = -1;
        log_printf(kTraceObjects, "bramholdConObject_insertObjectIntoDgn:  INVALID!  maybe from cancel?.\n");
        return;
    }
    block.result = 0;
    block.inserted = 1;
    block.objectNumber = record->number;
    log_printf(kTraceObjects, "bramholdConObject_insertObjectIntoDgn: ObjectId %d.\n", record->number);
    log_printf(kTraceObjects, "bramholdConObject_insertObjectIntoDgn: Forcing initial update, ObjectId %d.\n",
               record->number);
    record->changeViewCount(true);
}

bool createFromData(ConObject* record, IDataObject* data, Creation how, DWORD render, FORMATETC* format) {
    const HRESULT hr = create(data, how, render, format, record);
    if (FAILED(hr) || record->ole == nullptr) {
        reportFailure(7, FAILED(hr) ? hr : E_UNEXPECTED);
        freeRecord(record);
        return false;
    }
    record->attached = true;
    // Data holding only a picture makes a static object (OLE_S_STATIC).
    const bool isStatic = how == Creation::staticPicture || hr == OLE_S_STATIC;
    record->flags |= isStatic ? kObjectStatic : how == Creation::embed ? kObjectEmbedded : kObjectLinked;
    setupObject(*record);
    appendToList(record);
    repaint(record);
    return true;
}

int32_t addFromClipboard(int32_t number, bool link) {
    IDataObject* data = nullptr;
    if (FAILED(OleGetClipboard(&data)) || data == nullptr) return 1;
    ConObject* record = newRecord(RECT{0, 0, 100, 100}, number);
    if (record != nullptr) {
        log_printf(kTraceObjects, "bramholdConObject_addNewObjectToStorage: NEXT Object number %d\n",
                   takeNextNumber() + 1);
        if (createSubStorage(*record)) {
            FORMATETC format{CF_METAFILEPICT, nullptr, DVASPECT_CONTENT, -1, TYMED_MFPICT};
            createFromData(record, data, link ? Creation::link : Creation::embed, OLERENDER_FORMAT, &format);
        } else {
            record->Release();
        }
    }
    data->Release();
    return 0;
}

}  // namespace bramhold
