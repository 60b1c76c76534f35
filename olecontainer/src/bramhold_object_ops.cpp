// The container's own operations over its object records (the module's
// ContainerOps): container state, the working storage and the storage file
// (bramhold_con_file), the window's object commands and paint, the request
// handlers and the polling call's view of the list.
#include "bramhold.h"
#include "bramhold_con_file.h"
#include "bramhold_container_object.h"
#include "bramhold_graphic_group.h"
#include "bramhold_ole_thread.h"
#include "bramhold_site.h"

namespace bramhold {

namespace {

ConObject* record(ContainerObject o) { return static_cast<ConObject*>(o); }

class ObjectOps final : public ContainerOps {
public:
    void initState() override {
        RegisterClipboardFormatA("Object Descriptor");
        RegisterClipboardFormatA("Embedded Object");
        ContainerState& s = containerState();
        std::lock_guard guard(s.listLock);
        if (s.head == nullptr) s.nextNumber = 1;
    }
    void newStorage() override { newFile(); }

    std::vector<ContainerObject> objects() override {
        std::vector<ContainerObject> out;
        for (ConObject* o : listedRecords()) out.push_back(o);
        return out;
    }
    ContainerObject selected() override { return containerState().selected; }
    void select(ContainerObject o) override { containerState().selected = inList(o) ? record(o) : nullptr; }
    void setDirty(bool on) override { containerState().dirty = on; }
    RECT rectOf(ContainerObject o) override { return record(o)->rect; }
    void setRect(ContainerObject o, const RECT& r) override { record(o)->rect = r; }
    void setExtent(ContainerObject o, SIZE size) override {
        ConObject* r = record(o);
        SIZEL extent{size.cx, size.cy};
        if (r->ole != nullptr) r->ole->SetExtent(DWORD(r->aspect), &extent);
    }
    void activate(ContainerObject o, LONG verb) override { activateRecord(*record(o), verb); }
    std::vector<std::pair<LONG, std::string>> menuVerbs(ContainerObject o) override { return menuVerbsOf(*record(o)); }
    bool clipboardCanCreate() override { return bramhold::clipboardCanCreate(); }

    void command(UINT id) override {
        ConObject* chosen = containerState().selected;
        switch (id) {
        case 102:
            newFile();
            break;
        case 103:
            openFile();
            break;
        case 104:
        case 105:
            saveFile(id == 105);
            break;
        case 200:
            if (chosen != nullptr) freeRecord(chosen);
            break;
        case 201:
            insertThroughDialog(RECT{0, 0, 100, 100});
            break;
        case 202:
        case 203:
            if (chosen != nullptr) moveInList(chosen, id == 202);
            break;
        case 204:
            cutSelected();
            break;
        case 205:
            copySelected();
            break;
        case 206:
            pasteFromClipboard();
            break;
        case 207:
            pasteSpecial();
            break;
        default:
            break;
        }
    }

    void paintObject(ContainerObject o, HDC dc, bool onWindow) override { paintRecord(*record(o), dc, onWindow); }
    void freeObjectList() override { freeList(); }
    void releaseAfterFault() override { releaseStorage(); }
    void releaseStorage() override {
        discardRecords();
        ContainerState& s = containerState();
        if (s.storage != nullptr) s.storage->Release();
        s.storage = nullptr;
        if (s.documentMoniker != nullptr) s.documentMoniker->Release();
        s.documentMoniker = nullptr;
    }
    void lockStorage() override { lockStorageFile(); }
    void unlockStorage() override { unlockStorageFile(); }
    size_t objectCount() override { return listedRecords().size(); }
    int32_t saveAllObjectsToFile() override { return bramhold::saveAllObjectsToFile(); }
    int32_t openStorageFile() override { return openFile() == 0 ? 0 : 1; }

    void insertObject(BramholdInsertBlock& block) override { insertObjectIntoDgn(block); }
    void getVerbs(BramholdVerbsBlock& block) override { fillVerbs(block); }
    void activateVerb(int32_t number, int32_t verb) override {
        if (ConObject* r = findRecord(number)) activateRecord(*r, verb);
    }
    void* drawMetafile(ContainerObject o) override { return inList(o) ? drawIntoMetafile(*record(o)) : nullptr; }
    int32_t addFromClipboard(int32_t number, bool link) override { return bramhold::addFromClipboard(number, link); }
    int32_t linksDialog() override { return invokeLinksDialog(); }
    ContainerObject deleteObject(ContainerObject o) override { return inList(o) ? freeRecord(record(o)) : nullptr; }

    std::vector<PolledObject> snapshotObjects() override {
        ContainerState& s = containerState();
        std::lock_guard guard(s.listLock);
        std::vector<PolledObject> out;
        for (ConObject* o = s.head; o != nullptr; o = o->next) {
            o->AddRef();
            out.push_back(PolledObject{std::shared_ptr<void>(o, [](void* p) { static_cast<ConObject*>(p)->Release(); }),
                                       o, o->number});
        }
        return out;
    }
    int32_t viewChangedCount(ContainerObject o) override {
        ContainerState& s = containerState();
        std::lock_guard guard(s.listLock);
        ConObject* r = listedLocked(s, o);
        return r != nullptr ? r->viewCount() : 0;
    }
    void changeViewChangedCount(ContainerObject o, bool increment) override {
        ContainerState& s = containerState();
        std::lock_guard guard(s.listLock);
        if (ConObject* r = listedLocked(s, o)) r->changeViewCount(increment);
    }

    // ---- graphic groups (the polling call, host's thread) ----
    uint32_t findGroup(int32_t number) override { return groupOfObject(number); }
    void replaceGroup(uint32_t group, ContainerObject o, ZelElmdscr* chain) override {
        replaceObjectGroup(group, record(o)->number, chain);
    }
};

}  // namespace

ContainerOps& objectOps() {
    static ObjectOps ops;
    return ops;
}

}  // namespace bramhold
