// The container objects' exports for the host: counting and walking the
// objects, the next number, and an object's flags.  They run on any
// thread: every object pointer is checked against the list, and the list is
// read, under the list's lock.
#include "bramhold.h"
#include "bramhold_container_object.h"

using bramhold::ConObject;
using bramhold::ContainerState;

extern "C" int bramholdConObject_countAllObjects(void) {
    ContainerState& s = bramhold::containerState();
    std::lock_guard guard(s.listLock);
    int count = 0;
    for (ConObject* o = s.head; o != nullptr; o = o->next) ++count;
    return count;
}

extern "C" int bramholdConObject_enumGetNextObjectNumber(BramholdObjectCursor* cursor, int32_t* number) {
    if (cursor == nullptr) return 0;
    ContainerState& s = bramhold::containerState();
    std::lock_guard guard(s.listLock);
    ConObject* next = nullptr;
    if (cursor->object == nullptr) {
        next = s.head;
    } else if (ConObject* current = bramhold::listedLocked(s, cursor->object)) {
        next = current->next;
    }
    if (next == nullptr) return 0;
    cursor->object = next;
    if (number != nullptr) *number = next->number;
    return 1;
}

extern "C" int bramholdConObject_getNextObjectNumber(void) {
    ContainerState& s = bramhold::containerState();
    std::lock_guard guard(s.listLock);
    return s.nextNumber;
}

extern "C" uint32_t bramholdConObject_getObjectFlags(void* object) {
    ContainerState& s = bramhold::containerState();
    std::lock_guard guard(s.listLock);
    ConObject* o = bramhold::listedLocked(s, object);
    return o != nullptr ? o->flags.load() : 0;
}

extern "C" uint32_t bramholdConObject_getLinkType(void* object) { return bramholdConObject_getObjectFlags(object); }

extern "C" void* bramholdConObject_replaceObjectFlags(void* object, uint32_t flags) {
    ContainerState& s = bramhold::containerState();
    std::lock_guard guard(s.listLock);
    ConObject* o = bramhold::listedLocked(s, object);
    if (o == nullptr) return nullptr;
    o->flags = flags;
    return o;
}
