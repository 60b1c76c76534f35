// The container's operations as the OLE thread, its window and the request
// handlers use them: container state, object list, selection, dirty flag,
// working storage and the objects' own calls.  The default operations do
// nothing (an empty container); the parts that own the container replace
// them with setContainerOps.  Called on the OLE thread only, except where
// an operation says otherwise.
#pragma once

#include "w32lite.h"

#include <cstdint>
#include <vector>

namespace bramhold {

// An object record of the container (owned by the container).
using ContainerObject = void*;

class ContainerOps {
public:
    virtual ~ContainerOps() = default;

    // init_inst: container header and next object number, clipboard
    // formats, storage lock, interface tables; then a new working storage.
    virtual void initState() {}
    virtual void newStorage() {}

    // The object list in list order, the selection and the dirty flag.
    virtual std::vector<ContainerObject> objects() { return {}; }
    virtual ContainerObject selected() { return nullptr; }
    virtual void select(ContainerObject) {}
    virtual void setDirty(bool) {}
    virtual RECT rectOf(ContainerObject) { return RECT{0, 0, 0, 0}; }
    virtual void setRect(ContainerObject, const RECT&) {}
    // The object's new extent in HIMETRIC (IOleObject::SetExtent).
    virtual void setExtent(ContainerObject, SIZE) {}
    virtual void activate(ContainerObject, LONG /*verb*/) {}
    // The verbs of the object's menu (names), for the "&Object" menu.
    virtual std::vector<std::pair<LONG, std::string>> menuVerbs(ContainerObject) { return {}; }
    // True when the clipboard holds data OLE can make an object of.
    virtual bool clipboardCanCreate() { return false; }

    // Menu commands 102-105 (storage) and 200-207 (edit) other than the
    // ones the window handles itself.
    virtual void command(UINT /*id*/) {}

    // Paint, per object: drawing on the window (when shown), into the
    // discarded and the disk metafiles, and shading.
    virtual void paintObject(ContainerObject, HDC, bool /*onWindow*/) {}

    // Frees the object list (it saves first when the container is dirty).
    virtual void freeObjectList() {}
    // After a fatal report: releases the objects, then the working storage,
    // saving nothing.
    virtual void releaseAfterFault() {}

    // The autosave timer routine's work: under the storage lock.
    virtual void lockStorage() {}
    virtual void unlockStorage() {}
    virtual size_t objectCount() { return objects().size(); }
    virtual int32_t saveAllObjectsToFile() { return 0; }
};

// The operations in force (the defaults until replaced).
ContainerOps& containerOps();
// Replaces the operations (null: the defaults); set while no OLE thread runs.
void setContainerOps(ContainerOps* ops);

}  // namespace bramhold
