// The host thread's polling call: re-translates the objects whose view
// changed (over a snapshot of the object list, never holding the list's
// lock across a request), and the view-changed counters.
#include "bramhold.h"
#include "bramhold_container_ops.h"
#include "bramhold_ole_thread.h"

namespace {

constexpr const char* kPoll = "bramholdIPC_processReqestsFromOle";

unsigned long address(const void* p) { return static_cast<unsigned long>(reinterpret_cast<uintptr_t>(p)); }

void breakWhenSet() {
    if (bramhold::setting(bramhold::settings().debugBreak) != 0) DebugBreak();
}

}  // namespace

extern "C" int bramholdIPC_processReqestsFromOle(void) {
    bramhold::ContainerOps& ops = bramhold::containerOps();
    const auto objects = ops.snapshotObjects();
    const void* base = objects.empty() ? nullptr : objects.front().record;
    int total = 0, active = 0;
    bool changed = false;
    for (const auto& o : objects) {
        ++total;
        if (ops.viewChangedCount(o.record) == 0) continue;
        changed = true;
        log_printf(bramhold::kTraceThread, "%s: Using Object %#08lx/%d, base %#08lx\n", kPoll, address(o.record),
                   o.number, address(base));
        ops.changeViewChangedCount(o.record, false);
        const uint32_t group = ops.findGroup(o.number);
        if (group == 0) {
            log_printf(bramhold::kTraceThread, "%s: can't find GG for object %d.\n", kPoll, o.number);
            continue;
        }
        BramholdDrawBlock draw{1, o.record, nullptr};
        bramholdClientStub_askObjectToDrawMetafile(&draw);
        log_printf(bramhold::kTraceThread, "%s: hmf %#08lx\n", kPoll, address(draw.metafile));
        if (draw.metafile == nullptr) {
            log_printf(bramhold::kTraceThread, "%s: Object %d did not produce a metafile.\n", kPoll, o.number);
            breakWhenSet();
            continue;
        }
        ZelElmdscr* chain = nullptr;
        if (bramhold_buildElmdscrFromMetafile(&chain, draw.metafile) != 0 || chain == nullptr) {
            log_printf(bramhold::kTraceThread, "%s: Object %d produced an empty translated metafile.\n", kPoll,
                       o.number);
            breakWhenSet();
            continue;
        }
        zelElmdscr_setProperties(chain, nullptr, &group, nullptr);
        ops.replaceGroup(group, o.record, chain);
        ++active;
        log_printf(bramhold::kTraceThread, "%s: Finished GG Num %d, obj ID %d\n", kPoll, int(group), o.number);
    }
    if (changed) log_printf(bramhold::kTraceThread, "%s: Exit. Total %d, active %d\n", kPoll, total, active);
    return 0;
}

extern "C" void bramholdIPC_assertViewOfObjectChangedCounter(void* object) {
    log_printf(bramhold::kTraceThread, "bramholdIPC_assertViewOfObjectChangedCounter: using object %#08lx\n",
               address(object));
    bramhold::containerOps().changeViewChangedCount(object, true);
}

extern "C" void bramholdIPC_resetViewOfObjectChangedCounter(void* object) {
    log_printf(bramhold::kTraceThread, "bramholdIPC_resetViewOfObjectChangedCounter: using object %#08lx\n",
               address(object));
    bramhold::containerOps().changeViewChangedCount(object, false);
}
