// w32lite: thread message queues, windows, window classes, menus and
// thread timers.  A thread's queue is made by its first queue call
// (PeekMessageA, GetMessageA, SetMessageQueue, MsgWaitForMultipleObjects)
// and dropped when the thread ends; posts to it then fail.  GetMessageA and
// PeekMessageA take posted messages first, then WM_PAINT for a window of
// the thread that needs painting, then WM_TIMER for a due timer.  Timers
// run on a clock of our own that only tests (and programs that play the
// user) advance: w32lite::advanceTimerClock.
#pragma once

#include "w32lite_geometry.h"
#include "w32lite_handle.h"
#include "w32lite_module.h"

#include <string>
#include <vector>

using HWND = void*;
using HMENU = void*;
using HICON = void*;
using HCURSOR = void*;
using HBRUSH = void*;
using HDC = void*;
using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;
using ATOM = uint16_t;
using UINT_PTR = uintptr_t;
using WNDPROC = LRESULT (*)(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
using TIMERPROC = void (*)(HWND window, UINT message, UINT_PTR id, DWORD time);


struct MSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
};

inline constexpr UINT WM_NULL = 0x0000;
inline constexpr UINT WM_CREATE = 0x0001;
inline constexpr UINT WM_DESTROY = 0x0002;
inline constexpr UINT WM_PAINT = 0x000F;
inline constexpr UINT WM_CLOSE = 0x0010;
inline constexpr UINT WM_QUIT = 0x0012;
inline constexpr UINT WM_COMMAND = 0x0111;
inline constexpr UINT WM_TIMER = 0x0113;
inline constexpr UINT WM_INITMENU = 0x0116;
inline constexpr UINT WM_MOUSEMOVE = 0x0200;
inline constexpr UINT WM_LBUTTONDOWN = 0x0201;
inline constexpr UINT WM_LBUTTONUP = 0x0202;
inline constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
inline constexpr UINT WM_RBUTTONDOWN = 0x0204;
inline constexpr UINT WM_RBUTTONUP = 0x0205;
inline constexpr UINT WM_USER = 0x0400;

inline constexpr UINT PM_NOREMOVE = 0x0000;
inline constexpr UINT PM_REMOVE = 0x0001;
inline constexpr DWORD QS_ALLINPUT = 0x04FF;

inline constexpr UINT CS_VREDRAW = 0x0001;
inline constexpr UINT CS_HREDRAW = 0x0002;
inline constexpr UINT CS_DBLCLKS = 0x0008;
inline constexpr DWORD WS_OVERLAPPEDWINDOW = 0x00CF0000;
inline constexpr int CW_USEDEFAULT = int(0x80000000);
inline constexpr int SW_HIDE = 0;
inline constexpr int SW_RESTORE = 9;
inline constexpr int SW_SHOWDEFAULT = 10;
inline constexpr UINT SWP_NOSIZE = 0x0001;
inline constexpr UINT SWP_NOMOVE = 0x0002;
inline constexpr UINT SWP_NOZORDER = 0x0004;

inline constexpr UINT MF_ENABLED = 0x0000;
inline constexpr UINT MF_STRING = 0x0000;
inline constexpr UINT MF_BYCOMMAND = 0x0000;
inline constexpr UINT MF_GRAYED = 0x0001;
inline constexpr UINT MF_DISABLED = 0x0002;
inline constexpr UINT MF_POPUP = 0x0010;
inline constexpr UINT MF_SEPARATOR = 0x0800;
inline constexpr UINT MF_BYPOSITION = 0x0400;

inline constexpr UINT MB_ICONERROR = 0x10;
inline constexpr UINT MB_ICONINFORMATION = 0x40;
inline constexpr UINT MB_TASKMODAL = 0x2000;
inline constexpr UINT MB_SETFOREGROUND = 0x10000;

inline constexpr DWORD WAIT_IO_INPUT = 1;  // MsgWaitForMultipleObjects: input (WAIT_OBJECT_0 + count)

constexpr WPARAM MAKEWPARAM(int low, int high) { return WPARAM((uint16_t(low)) | (uint32_t(uint16_t(high)) << 16)); }
constexpr LPARAM MAKELPARAM(int low, int high) { return LPARAM(uint32_t(uint16_t(low)) | (uint32_t(uint16_t(high)) << 16)); }
constexpr int LOWORD(uintptr_t v) { return int(uint16_t(v & 0xFFFF)); }
constexpr int HIWORD(uintptr_t v) { return int(uint16_t((v >> 16) & 0xFFFF)); }
constexpr int GET_X_LPARAM(LPARAM v) { return int(int16_t(uint16_t(uintptr_t(v) & 0xFFFF))); }
constexpr int GET_Y_LPARAM(LPARAM v) { return int(int16_t(uint16_t((uintptr_t(v) >> 16) & 0xFFFF))); }

// ---- queues -------------------------------------------------------------
BOOL SetMessageQueue(int size);
BOOL PeekMessageA(MSG* message, HWND window, UINT first, UINT last, UINT remove);
// 0 for WM_QUIT, else nonzero; blocks until a message is there.
BOOL GetMessageA(MSG* message, HWND window, UINT first, UINT last);
// Fails (ERROR_INVALID_THREAD_ID) when the thread has no queue.
BOOL PostThreadMessageA(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam);
BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int exitCode);
BOOL TranslateMessage(const MSG* message);
LRESULT DispatchMessageA(const MSG* message);
// Same-thread only: calls the window procedure; 0 for a window of another
// thread (ERROR_ACCESS_DENIED).
LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Waits for one of the objects (waitAll FALSE) or for input (see wakeMask)
// that arrived since the caller last looked at its queue: WAIT_OBJECT_0 + i,
// WAIT_OBJECT_0 + count for input, WAIT_TIMEOUT, or WAIT_FAILED.
DWORD MsgWaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds,
                                DWORD wakeMask);

// ---- thread timers --------------------------------------------------------
// With a null window: a new timer of the calling thread (id ignored); its
// identifier, 0 on failure.  WM_TIMER carries the routine in lParam, which
// DispatchMessageA calls.
UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT milliseconds, TIMERPROC routine);
BOOL KillTimer(HWND window, UINT_PTR id);

// ---- window classes and windows -------------------------------------------
struct WNDCLASSA {
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    LPCSTR lpszMenuName;
    LPCSTR lpszClassName;
};

inline constexpr DWORD ERROR_CLASS_ALREADY_EXISTS = 1410;
inline constexpr DWORD ERROR_CLASS_DOES_NOT_EXIST = 1411;
inline constexpr DWORD ERROR_INVALID_WINDOW_HANDLE = 1400;
inline constexpr DWORD ERROR_INVALID_THREAD_ID = 1444;
inline constexpr DWORD ERROR_RESOURCE_NAME_NOT_FOUND = 1814;

// Classes are per instance and name; 0 with ERROR_CLASS_ALREADY_EXISTS for
// a second registration.
ATOM RegisterClassA(const WNDCLASSA* windowClass);
BOOL UnregisterClassA(LPCSTR className, HINSTANCE instance);
HICON LoadIconA(HINSTANCE instance, LPCSTR name);
HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name);
HBRUSH GetStockObjectBrush(int index);
inline const LPCSTR IDI_APPLICATION = reinterpret_cast<LPCSTR>(uintptr_t(32512));
inline const LPCSTR IDC_ARROW = reinterpret_cast<LPCSTR>(uintptr_t(32512));
inline constexpr int WHITE_BRUSH = 0;

// The window belongs to the calling thread; with a null menu it gets the
// class's menu resource.  WM_CREATE is sent before it returns.
HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR title, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menu, HINSTANCE instance, void* parameter);
// Sends WM_DESTROY, then the window is gone.
BOOL DestroyWindow(HWND window);
BOOL IsWindow(HWND window);
BOOL ShowWindow(HWND window, int show);
BOOL UpdateWindow(HWND window);
BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase);
BOOL ValidateRect(HWND window, const RECT* rect);
BOOL SetWindowTextA(HWND window, LPCSTR text);
int GetWindowTextA(HWND window, LPSTR text, int size);
BOOL SetWindowPos(HWND window, HWND after, int x, int y, int width, int height, UINT flags);
// The window's rectangle in screen coordinates.
BOOL GetWindowRect(HWND window, RECT* rect);
HWND SetCapture(HWND window);
BOOL ReleaseCapture();
HWND GetCapture();
HMENU GetMenu(HWND window);
LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// A paint session: BeginPaint validates the window.
struct PAINTSTRUCT {
    HDC hdc;
    BOOL fErase;
    RECT rcPaint;
};
HDC BeginPaint(HWND window, PAINTSTRUCT* paint);
BOOL EndPaint(HWND window, const PAINTSTRUCT* paint);

// ---- menus ----------------------------------------------------------------
HMENU CreateMenu();
HMENU CreatePopupMenu();
BOOL AppendMenuA(HMENU menu, UINT flags, UINT_PTR idOrPopup, LPCSTR text);
BOOL DeleteMenu(HMENU menu, UINT position, UINT flags);
BOOL DestroyMenu(HMENU menu);
HMENU GetSubMenu(HMENU menu, int position);
int GetMenuItemCount(HMENU menu);
// The previous state of the entry (MF_GRAYED/MF_DISABLED), -1 when absent.
int EnableMenuItem(HMENU menu, UINT idOrPosition, UINT flags);
// State flags of an entry found by command anywhere in the menu, or -1.
UINT GetMenuState(HMENU menu, UINT idOrPosition, UINT flags);
// A menu resource of an instance (see w32lite::addMenuResource), or null.
HMENU LoadMenuA(HINSTANCE instance, LPCSTR name);

// ---- system texts ---------------------------------------------------------
inline constexpr DWORD FORMAT_MESSAGE_IGNORE_INSERTS = 0x200;
inline constexpr DWORD FORMAT_MESSAGE_FROM_SYSTEM = 0x1000;
// The system's text of a code, ending "\r\n"; 0 (ERROR_MR_MID_NOT_FOUND)
// for a code it does not know.
DWORD FormatMessageA(DWORD flags, const void* source, DWORD code, DWORD language, LPSTR buffer, DWORD size,
                     void* arguments);
inline constexpr DWORD ERROR_MR_MID_NOT_FOUND = 317;

namespace w32lite {

// A menu template entry: a popup (MF_POPUP) opens a level that an entry
// with id ~0u and no text closes; MF_SEPARATOR entries have no text.
struct MenuTemplateItem {
    UINT flags;
    UINT id;
    const char* text;
};
inline constexpr UINT kMenuEnd = ~0u;
// Makes a menu resource of an instance known to LoadMenuA (a module's
// resources; replaces one of the same name).
void addMenuResource(HINSTANCE instance, const char* name, std::vector<MenuTemplateItem> items);

// The text of a menu entry by command, "" when absent.
std::string menuText(HMENU menu, UINT id);

// Advances the timer clock; due timers post WM_TIMER to their threads.
void advanceTimerClock(DWORD milliseconds);
DWORD timerClock();
// Running timers of all threads.
size_t liveTimerCount();

// Window state for tests.
bool windowVisible(HWND window);
std::string windowClassName(HWND window);
size_t liveWindowCount();
// True when the thread has a message queue.
bool threadHasQueue(DWORD threadId);

}  // namespace w32lite
