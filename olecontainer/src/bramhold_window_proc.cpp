// The container window's procedure: paint, menu commands, the edit menu's
// state, selecting, moving and sizing objects with the mouse, double-click
// activation, closing and destruction.
#include "bramhold.h"
#include "bramhold_container_ops.h"
#include "bramhold_ole_thread.h"

#include <cstdio>

namespace bramhold {

namespace {

// Turns the container window's messages into calls on containerOps, which holds the objects, their
// rectangles and the selection. A button press selects the object under the pointer and starts a
// move (left) or a sizing (right); track then applies each mouse step until the release. The drag
// state lives in windowState, so it lasts between messages. Closing frees the objects before the
// window goes, and destruction ends the message loop.
constexpr LONG kVerbOpen = -2;

// The right and bottom edges are outside, so of two rectangles that share an edge only one holds a
// point on it.
bool holds(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

// Pixels to HIMETRIC (0.01 mm) at 96 pixels an inch, rounded.
LONG pixelsToHimetric(LONG pixels) {
    // An inch is 2540 HIMETRIC units. 96 pixels give 2540 and 10 give 265 (25448 / 96); negative
    // values are rounded on their magnitude, so -10 gives -265. The product is 64-bit so that it
    // cannot overflow.
    const int64_t scaled = int64_t(pixels) * 2540;
    return LONG(scaled >= 0 ? (scaled + 48) / 96 : -((-scaled + 48) / 96));
}

void selectAt(HWND window, POINT p) {
    ContainerOps& ops = containerOps();
    ContainerObject hit = nullptr;
    // Where objects overlap, the first in list order wins. A point on no object leaves hit null,
    // which clears the selection.
    for (ContainerObject o : ops.objects()) {
        if (holds(ops.rectOf(o), p)) {
            hit = o;
            break;
        }
    }
    ops.select(hit);
    InvalidateRect(window, nullptr, TRUE);
}

void paint(HWND window) {
    PAINTSTRUCT ps{};
    HDC dc = BeginPaint(window, &ps);
    const bool onWindow = setting(settings().showNativeWindow) != 0;
    ContainerOps& ops = containerOps();
    for (ContainerObject o : ops.objects()) ops.paintObject(o, dc, onWindow);
    EndPaint(window, &ps);
}

void initMenu(HMENU menu) {
    ContainerOps& ops = containerOps();
    const UINT selection = ops.selected() != nullptr ? MF_ENABLED : MF_GRAYED;
    for (UINT id : {200u, 202u, 203u, 204u, 205u}) EnableMenuItem(menu, id, MF_BYCOMMAND | selection);
    const UINT paste = ops.clipboardCanCreate() ? MF_ENABLED : MF_GRAYED;
    for (UINT id : {206u, 207u}) EnableMenuItem(menu, id, MF_BYCOMMAND | paste);
    // The third submenu is emptied and refilled each time, because its entries are the verbs of
    // whatever is selected now.
    HMENU objectMenu = GetSubMenu(menu, 2);
    if (objectMenu == nullptr) return;
    while (GetMenuItemCount(objectMenu) > 0) DeleteMenu(objectMenu, 0, MF_BYPOSITION);
    if (ops.selected() == nullptr) return;
    const auto verbs = ops.menuVerbs(ops.selected());
    // The id carries the verb: verb 2 becomes 902, and menuCommand takes 900 off again. Only verbs
    // 0 to 99 fall in the range it accepts.
    for (const auto& [verb, name] : verbs) AppendMenuA(objectMenu, MF_STRING, UINT_PTR(900 + verb), name.c_str());
}

void menuCommand(HWND window, UINT id) {
    ContainerOps& ops = containerOps();
    if (id == 100) {
        MessageBoxA(window, "Tavromesquin OLE Container", "About", MB_ICONINFORMATION);
        return;
    }
    if (id == 101) {
        // Posted, so the window closes through WM_CLOSE after this command has returned.
        PostMessageA(window, WM_CLOSE, 0, 0);
        return;
    }
    if (id >= 900 && id <= 999) {
        if (ContainerObject o = ops.selected()) ops.activate(o, LONG(id) - 900);
        return;
    }
    if (id >= 200 && id <= 207) ops.setDirty(true);
    if (id >= 102 && id <= 105) {
        ops.command(id);
        return;
    }
    if (id < 200 || id > 207) return;
    // 200 frees the selected object and 204 cuts it: both deselect.
    ops.command(id);
    if (id == 200 || id == 204) ops.select(nullptr);
    if (id == 200 || id == 202 || id == 203 || id == 204) InvalidateRect(window, nullptr, TRUE);
}

// Mouse move or button up while moving or sizing.
void track(HWND window, POINT p) {
    OleWindowState& st = windowState();
    ContainerOps& ops = containerOps();
    ContainerObject o = ops.selected();
    if ((!st.moving && !st.sizing) || o == nullptr) return;
    RECT r = ops.rectOf(o);
    // The old rectangle is invalidated here and the new one after the change, so the place the
    // object left is repainted too.
    InvalidateRect(window, &r, TRUE);
    const LONG dx = p.x - st.last.x, dy = p.y - st.last.y;
    // Moving shifts both corners, sizing only the lower right one. With left 10, right 50 and dx
    // 5, a move gives 15 to 55 and a sizing 10 to 55.
    if (st.moving) r.left += dx, r.top += dy;
    r.right += dx, r.bottom += dy;
    ops.setRect(o, r);
    InvalidateRect(window, &r, TRUE);
    // The next step is measured from here; otherwise the same distance would be added again.
    st.last = p;
}

}  // namespace

void freeObjectListOnClose() {
    if (!windowState().faulted) containerOps().freeObjectList();
}

LRESULT windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    OleWindowState& st = windowState();
    // These macros keep the sign, so a captured drag beyond the left or top edge gives negative
    // coordinates. The point means something only for mouse messages.
    const POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    switch (message) {
    case WM_PAINT:
        paint(window);
        return 0;
    case WM_COMMAND:
        menuCommand(window, UINT(LOWORD(wParam)));
        return 0;
    case WM_INITMENU:
        initMenu(reinterpret_cast<HMENU>(wParam));
        return 0;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
        // Capture keeps moves and the button's release coming here when the pointer leaves the
        // window.
        SetCapture(window);
        (message == WM_LBUTTONDOWN ? st.moving : st.sizing) = true;
        containerOps().setDirty(true);
        st.last = p;
        selectAt(window, p);
        return 0;
    case WM_MOUSEMOVE:
        track(window, p);
        return 0;
    case WM_LBUTTONUP:
        track(window, p);
        ReleaseCapture();
        st.moving = false;
        return 0;
    case WM_RBUTTONUP: {
        const bool wasSizing = st.sizing;
        track(window, p);
        ReleaseCapture();
        st.sizing = false;
        ContainerObject o = containerOps().selected();
        if (wasSizing && o != nullptr) {
            const RECT r = containerOps().rectOf(o);
            // The object hears of its new extent once, at the release; during the drag only the
            // pixel rectangle changes.
            containerOps().setExtent(o, SIZE{pixelsToHimetric(r.right - r.left), pixelsToHimetric(r.bottom - r.top)});
        }
        return 0;
    }
    case WM_LBUTTONDBLCLK:
        selectAt(window, p);
        if (ContainerObject o = containerOps().selected()) containerOps().activate(o, kVerbOpen);
        return 0;
    case WM_CLOSE:
        // DestroyWindow sends WM_DESTROY before it returns, so the list is freed again there; that
        // second call also covers a window destroyed without WM_CLOSE.
        freeObjectListOnClose();
        DestroyWindow(window);
        return 0;
    case WM_DESTROY:
        if (st.autoSaveTimer != 0) {
            // The timer belongs to the thread, not to a window, so destroying the window would not
            // stop it.
            KillTimer(nullptr, st.autoSaveTimer);
            st.autoSaveTimer = 0;
        }
        freeObjectListOnClose();
        if (st.window == window) st.window = nullptr;
        setContainerWindow(nullptr);
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

}  // namespace bramhold

extern "C" void bramholdWindow_setTitle(const char* text) {
    HWND window = bramhold::containerWindow();
    if (window == nullptr) return;
    char title[300];
    // A longer title is cut to 299 characters and the terminator.
    std::snprintf(title, sizeof title, "CONTAIN - %s", text != nullptr ? text : "");
    SetWindowTextA(window, title);
}
