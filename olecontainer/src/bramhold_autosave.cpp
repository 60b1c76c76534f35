// The autosave timer routine: under the storage lock, saves every object
// to the storage file when the container holds any.
#include "bramhold.h"
#include "bramhold_container_ops.h"
#include "bramhold_ole_thread.h"

namespace bramhold {

void autoSaveTimerProc(HWND, UINT, UINT_PTR, DWORD) {
    ContainerOps& ops = containerOps();
    ops.lockStorage();
    if (ops.objectCount() == 0) {
        log_printf(0x40000000, "bramholdUtil_autoSaveTimerProc: No Objects found\n");
    } else {
        log_printf(kTraceThread, "bramholdUtil_autoSaveTimerProc: askAllObjectsToSaveAndCommit\n");
        ops.saveAllObjectsToFile();
        log_printf(kTraceThread, "bramholdUtil_autoSaveTimerProc: exit\n");
    }
    ops.unlockStorage();
}

}  // namespace bramhold
