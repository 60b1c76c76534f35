// The container's operations as the OLE thread, its window and the request
// handlers use them: container state, object list, selection, dirty flag,
// working storage and the objects' own calls.  The base class's operations
// do nothing (an empty container); the container objects' operations are
// in force unless a test sets others with setContainerOps.  Called on the
// OLE thread only, except where an operation says otherwise.
#pragma once

#include "bramhold.h"
#include "w32lite.h"

#include <memory>
#include <string>
#include <utility>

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

    // ---- the request handlers' work (OLE thread) ----
    // Insert through the insert-object dialog with the block's rectangle:
    // writes status, result, inserted flag and object number.
    virtual void insertObject(BramholdInsertBlock& block) {
        block.status = 0;
        block.result = 1;
        block.inserted = 0;
        block.objectNumber = -1;
    }
    // Fills the verbs block; status 1 when no object has the number.
    virtual void getVerbs(BramholdVerbsBlock& block) { block.status = 1; }
    virtual void activateVerb(int32_t /*objectNumber*/, int32_t /*verb*/) {}
    // A memory metafile of the object (a gdilite handle), or null.
    virtual void* drawMetafile(ContainerObject) { return nullptr; }
    // Adds an object from the clipboard: the block's new status.
    virtual int32_t addFromClipboard(int32_t /*objectNumber*/, bool /*link*/) { return 1; }
    // The edit-links dialog's result.
    virtual int32_t linksDialog() { return 0; }
    virtual int32_t openStorageFile() { return 0; }
    // Frees the object and destroys its sub-storage; the record that
    // followed it in the list (null at the end).
    virtual ContainerObject deleteObject(ContainerObject) { return nullptr; }

    // ---- the host's polling call (host's thread) ----
    // The records in list order, taken under the list lock the OLE thread's
    // list changes hold too; each is kept alive by its reference.
    struct PolledObject {
        std::shared_ptr<void> keep;
        ContainerObject record = nullptr;
        int32_t number = 0;
    };
    virtual std::vector<PolledObject> snapshotObjects() { return {}; }
    // The view-changed counter under the object's lock.
    virtual int32_t viewChangedCount(ContainerObject) { return 0; }
    virtual void changeViewChangedCount(ContainerObject, bool /*increment: else reset*/) {}
    // The graphic group of an object number, or 0 when it has none.
    virtual uint32_t findGroup(int32_t /*objectNumber*/) { return 0; }
    // Attaches the object's linkage to the chain and replaces the group's
    // elements in the design by it (the chain is consumed).
    virtual void replaceGroup(uint32_t /*group*/, ContainerObject, ZelElmdscr* chain) { zelElmdscr_freeAll(&chain); }
};

// The operations in force (the container objects' own until replaced).
ContainerOps& containerOps();
// Replaces the operations (null: the container objects' own); set while no
// OLE thread runs.
void setContainerOps(ContainerOps* ops);

}  // namespace bramhold
