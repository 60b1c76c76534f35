// Drawing container objects: into a memory metafile for the host's
// translator (request 0x805), and the window's paint of each object (on the
// window when it is shown, into the discarded and the disk metafiles and
// the disk enhanced metafile, shading and the selection's frame).
#include "bramhold.h"
#include "bramhold_container_object.h"
#include "bramhold_ole_thread.h"

#include <cstdio>

namespace bramhold {

namespace {

constexpr const char* kDraw = "bramholdConObject_askObjectToDrawMetafile";

unsigned long address(const void* p) { return static_cast<unsigned long>(reinterpret_cast<uintptr_t>(p)); }

HRESULT drawInto(IViewObject2* view, HDC dc, LONG extent) {
    const RECTL bounds{0, 0, extent, extent};
    return view->Draw(DVASPECT_CONTENT, -1, nullptr, nullptr, nullptr, dc, &bounds, &bounds, nullptr, 0);
}

// The disk metafile "c:\~NN.wmf" (NN: the sub-storage name's last two
// characters).
std::string diskName(const ConObject& record, const char* suffix) {
    const std::string name = olelite::narrow(subStorageName(record.number));
    return "c:\\~" + name.substr(name.size() - 2) + suffix;
}

// Draws into the disk metafile, closes it and lets the handle go; a failed
// context is traced with the caller's text.
void drawDiskMetafile(const ConObject& record, IViewObject2* view, LONG extent, const char* failedText) {
    const std::string file = diskName(record, ".wmf");
    HDC dc = CreateMetaFileA(file.c_str());
    if (dc == nullptr) {
        if (failedText != nullptr) log_printf(kTraceObjects, failedText, file.c_str(), int(GetLastError()));
        return;
    }
    const HRESULT hr = drawInto(view, dc, extent);
    if (FAILED(hr)) reportFailure(5, hr);
    if (HMETAFILE mf = CloseMetaFile(dc)) DeleteMetaFile(mf);
}

// Draws into the disk enhanced metafile "c:\~NN.emf", described by the
// application and the object's number, closes it and lets the handle go.
void drawDiskEnhancedMetafile(const ConObject& record, IViewObject2* view, LONG extent) {
    const std::string file = diskName(record, ".emf");
    char number[24];
    std::snprintf(number, sizeof number, "Object %d", record.number);
    const std::string description = std::string("Tavromesquin") + '\0' + number + '\0' + '\0';
    HDC dc = CreateEnhMetaFileA(nullptr, file.c_str(), nullptr, description.c_str());
    if (dc == nullptr) return;
    const HRESULT hr = drawInto(view, dc, extent);
    if (FAILED(hr)) reportFailure(5, hr);
    if (HENHMETAFILE emf = CloseEnhMetaFile(dc)) DeleteEnhMetaFile(emf);
}

IViewObject2* viewOf(const ConObject& record, HRESULT& hr) {
    IViewObject2* view = nullptr;
    hr = record.ole == nullptr ? E_NOINTERFACE
                               : record.ole->QueryInterface(IID_IViewObject2, reinterpret_cast<void**>(&view));
    return SUCCEEDED(hr) ? view : nullptr;
}

}  // namespace

HMETAFILE drawIntoMetafile(ConObject& record) {
    log_printf(kTraceObjects, "%s:\n", kDraw);
    HRESULT hr = S_OK;
    IViewObject2* view = viewOf(record, hr);
    if (view == nullptr) return nullptr;
    SIZEL size{0, 0};
    view->GetExtent(DVASPECT_CONTENT, -1, nullptr, &size);
    log_printf(kTraceObjects, "%s: image size is %d %d\n", kDraw, int(size.cx), int(size.cy));
    if (setting(settings().createWmfDiskFiles) != 0) drawDiskMetafile(record, view, 32000, nullptr);
    HMETAFILE made = nullptr;
    HDC dc = CreateMetaFileA(nullptr);
    if (dc == nullptr) {
        log_printf(kTraceObjects, "%s: Object %#lx failed CreateMetaFile, Err %d\n", kDraw, address(&record),
                   int(GetLastError()));
    } else {
        hr = drawInto(view, dc, 32000);
        if (FAILED(hr)) reportFailure(5, hr);
        made = CloseMetaFile(dc);
        record.metafile = made;
        log_printf(kTraceObjects, "%s: objP->hmf %#08lx, Err %d\n", kDraw, address(made), int(GetLastError()));
    }
    view->Release();
    return made;
}

void paintRecord(ConObject& record, HDC dc, bool onWindow) {
    if (onWindow && record.ole != nullptr) {
        IViewObject* window = nullptr;
        if (SUCCEEDED(record.ole->QueryInterface(IID_IViewObject, reinterpret_cast<void**>(&window)))) {
            const RECTL bounds{record.rect.left, record.rect.top, record.rect.right, record.rect.bottom};
            window->Draw(DWORD(record.aspect), -1, nullptr, nullptr, nullptr, dc, &bounds, nullptr, nullptr, 0);
            window->Release();
        }
    }
    HRESULT hr = S_OK;
    IViewObject2* view = viewOf(record, hr);
    if (view == nullptr) {
        log_printf(kTraceObjects, "update: IOleObject_QueryInterface failed %d for object %d\n", int(hr), record.number);
        return;
    }
    const bool disk = setting(settings().createWmfDiskFiles) != 0;
    if (disk) drawDiskMetafile(record, view, 64000, "update: CreateMetaFile\t for '%.100s' failed %d\n");
    if (HDC memory = CreateMetaFileA(nullptr)) {
        hr = drawInto(view, memory, 64000);
        if (FAILED(hr)) reportFailure(5, hr);
        if (HMETAFILE mf = CloseMetaFile(memory)) DeleteMetaFile(mf);
        log_printf(kTraceObjects, "update: Created metafile for %d\n", record.number);
    }
    if (disk) drawDiskEnhancedMetafile(record, view, 64000);
    view->Release();
    if (!onWindow) return;
    const RECT& r = record.rect;
    if ((record.flags & kObjectOpen) != 0) {
        HBRUSH shade = CreateHatchBrush(3 /* backward diagonal */, 0x000000);
        HGDIOBJ old = SelectObject(dc, shade);
        Rectangle(dc, r.left, r.top, r.right, r.bottom);
        SelectObject(dc, old);
        DeleteObject(shade);
    }
    if (containerState().selected == &record) {
        HPEN dashed = CreatePen(PS_DASH, 1, 0x000000);
        HGDIOBJ oldPen = SelectObject(dc, dashed);
        HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
        Rectangle(dc, r.left - 2, r.top - 2, r.right + 2, r.bottom + 2);
        SelectObject(dc, oldBrush);
        SelectObject(dc, oldPen);
        DeleteObject(dashed);
    }
}

}  // namespace bramhold
