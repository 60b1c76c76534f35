// The OLE thread's request dispatcher: names the request, runs its handler
// inside a fault guard, writes the status and signals the request's event;
// and the completion of requests still queued when the thread ends.
#include "bramhold.h"
#include "bramhold_container_ops.h"
#include "bramhold_ole_thread.h"
#include "bramhold_request.h"

#include <memory>

namespace bramhold {

namespace {

// A request with a block carries its event handle in wParam and a heap-allocated RequestRef in
// lParam, which the receiving side takes over and deletes. bramholdIpcStub_processPTMMessages
// turns the message into a kind and a block, lets handle call the matching container operation,
// turns a fault into a status and signals the event last, so that a woken waiter finds the block
// filled in. abandon gives the short answer, both for a request cut off by ThreadRecovery and for
// those that completeQueuedRequests drains from the queue.
constexpr const char* kNames[] = {
    "WMPTM_INSERT_OBJECT",
    "WMPTM_GET_VERBS_FROM_OBJECT",
    "WMPTM_ACTIVATE_OBJECT_VERB",
    "WMPTM_FREE_UNUSED_LIBRARIES",
    "WMPTM_ASK_OBJECT_TO_DRAW_METAFILE",
    "WMPTM_ADD_NEW_OBJECT_TO_STORAGE",
    "WMPTM_INVOKE_LINKS_DIALOG",
    "WMPTM_SAVE_ALL_OBJECTS_TO_FILE",
    "WMPTM_OPEN_OLE_FILE",
    "WMPTM_ADVISE_SAVE_ALL_OBJECTS_TO_FILE",
    "WMPTM_CLOSE_OLE_FILE",
    "WMPTM_DELETE_OBJECT_FROM_STORAGE",
};

bool isRequest(UINT kind) { return kind >= WMPTM_INSERT_OBJECT && kind <= WMPTM_DELETE_OBJECT_FROM_STORAGE; }
// These two kinds are posted with zero for both parameters, as after an activation below, so there
// is no event to signal and no block to fill.
bool hasEvent(UINT kind) { return kind != WMPTM_FREE_UNUSED_LIBRARIES && kind != WMPTM_ADVISE_SAVE_ALL_OBJECTS_TO_FILE; }
bool hasBlock(UINT kind) { return hasEvent(kind); }

void handle(UINT kind, void* block) {
    ContainerOps& ops = containerOps();
    switch (kind) {
    case WMPTM_FREE_UNUSED_LIBRARIES:
        CoFreeUnusedLibraries();
        return;
    case WMPTM_ADVISE_SAVE_ALL_OBJECTS_TO_FILE:
        autoSaveTimerProc(nullptr, WM_TIMER, 0, 0);
        return;
    default:
        break;
    }
    // A request without a block does nothing here, yet the caller still signals its event, so the
    // waiter is not left hanging.
    if (block == nullptr) return;
    switch (kind) {
    case WMPTM_INSERT_OBJECT:
        ops.insertObject(*static_cast<BramholdInsertBlock*>(block));
        break;
    case WMPTM_GET_VERBS_FROM_OBJECT:
        ops.getVerbs(*static_cast<BramholdVerbsBlock*>(block));
        break;
    case WMPTM_ACTIVATE_OBJECT_VERB: {
        auto* b = static_cast<BramholdActivateBlock*>(block);
        ops.activateVerb(b->objectNumber, b->verb);
        break;
    }
    case WMPTM_ASK_OBJECT_TO_DRAW_METAFILE: {
        auto* b = static_cast<BramholdDrawBlock*>(block);
        // A null result leaves the block's metafile field as the requester set it, while the
        // status still becomes 0.
        if (void* metafile = ops.drawMetafile(b->object)) b->metafile = metafile;
        b->status = 0;
        break;
    }
    case WMPTM_ADD_NEW_OBJECT_TO_STORAGE: {
        auto* b = static_cast<BramholdAddBlock*>(block);
        b->status = ops.addFromClipboard(b->objectNumber, b->link != 0);
        break;
    }
    case WMPTM_INVOKE_LINKS_DIALOG:
        static_cast<BramholdLinksBlock*>(block)->result = ops.linksDialog();
        break;
    case WMPTM_SAVE_ALL_OBJECTS_TO_FILE:
        static_cast<BramholdStatusBlock*>(block)->status = ops.saveAllObjectsToFile();
        break;
    case WMPTM_OPEN_OLE_FILE:
        static_cast<BramholdStatusBlock*>(block)->status = ops.openStorageFile();
        break;
    case WMPTM_CLOSE_OLE_FILE:
        ops.freeObjectList();
        static_cast<BramholdStatusBlock*>(block)->status = 0;
        break;
    case WMPTM_DELETE_OBJECT_FROM_STORAGE: {
        auto* b = static_cast<BramholdDeleteBlock*>(block);
        b->successor = ops.deleteObject(b->object);
        b->status = 0;
        break;
    }
    default:
        break;
    }
}

// Writes the first 32 bits of the block whatever its type, so a block layout has to keep its
// status at offset zero for this to work.
void setStatus(void* block, int32_t status) {
    if (block != nullptr) *static_cast<int32_t*>(block) = status;
}

// Answers a request that will not be served: status 1, event signalled.
void abandon(UINT kind, WPARAM event, void* block) {
    // For the two kinds without an event, wParam is no handle and must not reach SetEvent.
    if (!hasEvent(kind)) return;
    setStatus(block, 1);
    bramholdIpcStub_signalRequestCompleted(reinterpret_cast<void*>(event));
}

int processPTMMessages(const MSG* message) { return bramholdIpcStub_processPTMMessages(message); }

}  // namespace

RequestDispatcher defaultRequestDispatcher() { return processPTMMessages; }

void completeQueuedRequests() {
    MSG m{};
    // With a null window the call also takes thread messages, and it reads the calling thread's
    // own queue, so this has to run on the thread that is ending. PM_REMOVE lets the loop end once
    // the queued requests are drained.
    while (PeekMessageA(&m, nullptr, WMPTM_INSERT_OBJECT, WMPTM_DELETE_OBJECT_FROM_STORAGE, PM_REMOVE)) {
        std::unique_ptr<RequestRef> ref(reinterpret_cast<RequestRef*>(m.lParam));
        abandon(m.message, m.wParam, ref && *ref ? (*ref)->block() : nullptr);
    }
}

}  // namespace bramhold

extern "C" void bramholdIpcStub_signalRequestCompleted(void* event) {
    log_printf(bramhold::kTraceThread, "bramholdIpcStub_signalRequestCompleted: hEvent %#08lx\n",
               static_cast<unsigned long>(reinterpret_cast<uintptr_t>(event)));
    SetEvent(static_cast<HANDLE>(event));
}

extern "C" int bramholdIpcStub_processPTMMessages(const void* raw) {
    const MSG* message = static_cast<const MSG*>(raw);
    if (message == nullptr || !bramhold::isRequest(message->message)) return 0;
    const UINT kind = message->message;
    // Index 0 is WMPTM_INSERT_OBJECT and index 2 WMPTM_ACTIVATE_OBJECT_VERB, so kNames has to
    // follow the order of the message numbers without gaps; the range check above keeps the index
    // inside the table.
    const char* name = bramhold::kNames[kind - WMPTM_INSERT_OBJECT];
    log_printf(bramhold::kTraceThread, "bramholdIpcStub_processPTMMessages: %s.\n", name);
    // The reference the stub handed over: the request lives until here.
    std::unique_ptr<bramhold::RequestRef> ref(reinterpret_cast<bramhold::RequestRef*>(message->lParam));
    void* block = bramhold::hasBlock(kind) && ref && *ref ? (*ref)->block() : nullptr;
    DWORD code = 0;
    try {
        bramhold::handle(kind, block);
    } catch (const bramhold::ThreadRecovery&) {
        // A fatal report ends the thread: answer this request first.
        bramhold::abandon(kind, message->wParam, block);
        // Passing it on skips the signal at the end, so the event is set once, by abandon.
        throw;
    } catch (const Win32Fault& fault) {
        code = fault.code();
    } catch (...) {
        code = EXCEPTION_CPP_EXCEPTION;
    }
    if (code != 0) {
        const bool fetched = kind != WMPTM_FREE_UNUSED_LIBRARIES && kind != WMPTM_DELETE_OBJECT_FROM_STORAGE;
        log_printf(bramhold::kTraceThread, "bramholdIpcStub_processPTMMessages: %s faulted %d.\n", name,
                   fetched ? int(code) : -1);
        // An insert hands the raw code to its waiter, other kinds only 1; for the library sweep
        // and the autosave the block is null and nothing is written.
        bramhold::setStatus(block, kind == WMPTM_INSERT_OBJECT ? int32_t(code) : 1);
    }
    // The library sweep is queued before the host hears of the activation,
    // so it comes ahead of any request the host sends next.
    if (kind == WMPTM_ACTIVATE_OBJECT_VERB) PostThreadMessageA(GetCurrentThreadId(), WMPTM_FREE_UNUSED_LIBRARIES, 0, 0);
    if (bramhold::hasEvent(kind)) bramholdIpcStub_signalRequestCompleted(reinterpret_cast<void*>(message->wParam));
    return 1;
}
