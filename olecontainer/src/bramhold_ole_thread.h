// The OLE thread inside the module: its record (seen from the host's
// thread), the state of its window (OLE thread only), the request
// dispatcher its loop asks first, the recovery point of fatal reports and
// the last OLE result the error report shows.
#pragma once

#include "w32lite.h"
#include "olelite.h"
#include "bramhold_settings.h"

#include <cstdint>

namespace bramhold {

inline constexpr const char* kContainerClass = "TavromesquinOLEContainerClass";
inline constexpr const char* kContainerTitle = "Tavromesquin OLE Container V1.0";
inline constexpr const char* kContainerMenu = "CONTAINMENU";
// Trace class of the OLE thread's ordinary traces.
inline constexpr uint32_t kTraceThread = 1;

// The window's state: OLE thread only.
struct OleWindowState {
    HINSTANCE instance = nullptr;
    HWND window = nullptr;
    UINT_PTR autoSaveTimer = 0;
    bool moving = false;
    bool sizing = false;
    POINT last{0, 0};
    // Set by the recovery of a fatal report: the objects and the storage are
    // already released, closing saves and frees nothing.
    bool faulted = false;
};
OleWindowState& windowState();

// The container window, readable from any thread (null when none).
HWND containerWindow();
void setContainerWindow(HWND window);

// The OLE thread's identifier (0 when it never started).
DWORD oleThreadId();

// The request dispatcher the loop hands every message first: 1 = served.
using RequestDispatcher = int (*)(const MSG* message);
RequestDispatcher requestDispatcher();
// The module's own dispatcher (the requests of the host's thread).
RequestDispatcher defaultRequestDispatcher();
// Replaces it (null: the module's own); set while no OLE thread runs.
void setRequestDispatcher(RequestDispatcher dispatcher);

// A fatal report resumes the recovery point by throwing this (through the
// window procedure and the dispatcher, which let it pass).
struct ThreadRecovery {
    int code;
};
// True on a thread inside its message loop (a fatal report can resume it).
bool hasRecoveryPoint();

// The last OLE result, shown by the error report.
void setLastOleResult(HRESULT result);
HRESULT lastOleResult();

// The OLE thread's queue and window exist, or it has failed:
// bramhold_startOleThread may return.
void signalQueueReady();

int runMessageLoop(HINSTANCE instance, HINSTANCE previous, int show);
LRESULT windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void autoSaveTimerProc(HWND window, UINT message, UINT_PTR id, DWORD time);
// Frees the object list on closing (nothing after a fatal report's
// recovery).
void freeObjectListOnClose();

}  // namespace bramhold
