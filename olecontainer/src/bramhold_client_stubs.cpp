// The host's stubs of the requests: each posts its request to the OLE
// thread and waits for its own completion (the waiting stubs), or posts
// with the stub's event stored in the block (the no-wait stubs).
#include "bramhold.h"
#include "bramhold_ole_thread.h"
#include "bramhold_request.h"

#include <atomic>
#include <cstring>

namespace bramhold {

namespace {

std::atomic<uint64_t> g_serial{0};
constexpr uint32_t kTraceFile = 0x4000000;

template <class Block>
int waitingStub(const char* name, UINT kind, Block* block) {
    auto request = std::make_shared<Request>();
    request->serial = ++g_serial;
    request->kind = kind;
    request->event = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    request->ownEvent = true;
    request->copy.resize(sizeof(Block));
    std::memcpy(request->copy.data(), block, sizeof(Block));
    if (!postRequest(request)) {
        log_printf(kTraceThread, "%s: OLE thread not active\n", name);
        return 1;
    }
    const DWORD result = stubWait(request->event);
    if (result == 0) {
        std::memcpy(static_cast<void*>(block), request->copy.data(), sizeof(Block));
        return 0;
    }
    // The OLE thread may still serve it: it writes only its own copy.
    log_printf(kTraceThread, "%s: time out %d %d\n", name, int(result), int(GetLastError()));
    block->status = 1;
    return 1;
}

// The no-wait stubs' events, made on first use and kept.
HANDLE stubEvent(std::atomic<HANDLE>& slot) {
    HANDLE e = slot.load();
    if (e != nullptr) return e;
    HANDLE made = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    if (slot.compare_exchange_strong(e, made)) return made;
    CloseHandle(made);
    return e;
}

template <class Block>
int noWaitStub(const char* name, UINT kind, Block* block, std::atomic<HANDLE>& slot) {
    auto request = std::make_shared<Request>();
    request->serial = ++g_serial;
    request->kind = kind;
    request->event = stubEvent(slot);
    request->direct = block;
    block->event = request->event;
    if (!postRequest(request)) {
        log_printf(kTraceThread, "%s: OLE thread not active\n", name);
        return 1;
    }
    return 0;
}

std::atomic<HANDLE> g_insertNoWaitEvent{nullptr};
std::atomic<HANDLE> g_linksEvent{nullptr};

}  // namespace

}  // namespace bramhold

using bramhold::waitingStub;

extern "C" {

int bramholdClientStub_insertObjectIntoDgn(BramholdInsertBlock* block) {
    return waitingStub("bramholdClientStub_insertObjectIntoDgn", WMPTM_INSERT_OBJECT, block);
}

int bramholdClientStub_getVerbsFromObject(BramholdVerbsBlock* block) {
    return waitingStub("bramholdClientStub_getVerbsFromObject", WMPTM_GET_VERBS_FROM_OBJECT, block);
}

int bramholdClientStub_activateObjectVerb(BramholdActivateBlock* block) {
    return waitingStub("bramholdClientStub_activateObjectVerb", WMPTM_ACTIVATE_OBJECT_VERB, block);
}

int bramholdClientStub_askObjectToDrawMetafile(BramholdDrawBlock* block) {
    log_printf(bramhold::kTraceThread, "bramholdClientStub_askObjectToDrawMetafile: object %#08lx\n",
               static_cast<unsigned long>(reinterpret_cast<uintptr_t>(block->object)));
    const int result =
        waitingStub("bramholdClientStub_askObjectToDrawMetafile", WMPTM_ASK_OBJECT_TO_DRAW_METAFILE, block);
    log_printf(bramhold::kTraceThread, "bramholdClientStub_askObjectToDrawMetafile: hmf %#08lx\n",
               static_cast<unsigned long>(reinterpret_cast<uintptr_t>(block->metafile)));
    return result;
}

int bramholdClientStub_addNewObjectToStorage(BramholdAddBlock* block) {
    return waitingStub("bramholdClientStub_addNewObjectToStorage", WMPTM_ADD_NEW_OBJECT_TO_STORAGE, block);
}

int bramholdClientStub_saveAllObjectsToFile(BramholdStatusBlock* block) {
    return waitingStub("bramholdClientStub_saveAllObjectsToFile", WMPTM_SAVE_ALL_OBJECTS_TO_FILE, block);
}

int bramholdClientStub_openOleFile(BramholdStatusBlock* block) {
    log_printf(bramhold::kTraceFile, "bramholdClientStub_openFile:\n");
    return waitingStub("bramholdClientStub_openOleFile", WMPTM_OPEN_OLE_FILE, block);
}

int bramholdClientStub_closeOleFile(BramholdStatusBlock* block) {
    log_printf(bramhold::kTraceFile, "bramholdClientStub_closeOleFile:\n");
    return waitingStub("bramholdClientStub_closeOleFile", WMPTM_CLOSE_OLE_FILE, block);
}

int bramholdClientStub_deleteObjectFromStorage(BramholdDeleteBlock* block) {
    log_printf(bramhold::kTraceFile, "bramholdClientStub_deleteObjectFromStorage:\n");
    return waitingStub("bramholdClientStub_deleteObjectFromStorage", WMPTM_DELETE_OBJECT_FROM_STORAGE, block);
}

int bramholdClientStubNoWait_insertObjectIntoDgn(BramholdInsertBlock* block) {
    return bramhold::noWaitStub("bramholdClientStubNoWait_insertObjectIntoDgn", WMPTM_INSERT_OBJECT, block,
                                bramhold::g_insertNoWaitEvent);
}

int bramholdClientStubNoWait_invokeLinksDialog(BramholdLinksBlock* block) {
    return bramhold::noWaitStub("bramholdClientStubNoWait_invokeLinksDialog", WMPTM_INVOKE_LINKS_DIALOG, block,
                                bramhold::g_linksEvent);
}

}  // extern "C"
