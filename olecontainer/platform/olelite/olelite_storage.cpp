// olelite: storages and streams in memory.
#include "olelite_storage.h"

#include "olelite_docfile.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace {

// The largest stream kept in memory.
constexpr uint64_t maxStreamSize = uint64_t(1) << 30;

// One element of a tree.  All trees share one lock: they are small and the
// OLE calls on them come one at a time.
struct Node {
    // A storage uses children and leaves bytes empty, so its reported size is 0; a stream uses
    // bytes and has no children.
    bool storage = true;
    // Names compare by code unit, so "Abc" and "abc" are two elements, and enumeration lists them
    // in that order.
    std::map<std::u16string, std::shared_ptr<Node>> children;
    std::vector<uint8_t> bytes;
    CLSID clsid{};
    // True while an Element wraps this node. Opening, renaming or replacing an open node is
    // refused, so a node has at most one Element at a time.
    bool open = false;
    // Set when the node is taken out of its tree by DestroyElement. An Element may still hold the
    // node, and its calls then fail instead of changing detached data.
    bool destroyed = false;
};

// Guards the nodes of all trees and the stream positions. The mutex is not recursive: code holding
// it must not call a public method of a storage or stream, nor drop the last reference to one,
// because both take it again.
std::mutex& treeLock() {
    static std::mutex m;
    return m;
}

// Streams and storages now alive; enumerators are not counted.
std::atomic<size_t> liveObjects{0};
// Counts every change of any tree (the file form writes only after one).
std::atomic<uint64_t> changes{0};

// STGM_READ has no bit of its own, so a mode with neither write bit is read-only.
bool writable(DWORD mode) { return (mode & (STGM_WRITE | STGM_READWRITE)) != 0; }

// Turns a caller's name into a map key of 1 to 31 code units. It touches no node, so callers run
// it before taking the lock.
HRESULT checkName(LPCOLESTR name, std::u16string& out) {
    if (name == nullptr) return STG_E_INVALIDPOINTER;
    out.assign(name, olelite::wideLength(name));
    if (out.empty() || out.size() > 31) return STG_E_INVALIDNAME;
    for (char16_t c : out)
        if (c == u'\\' || c == u'/' || c == u':' || c == u'!') return STG_E_INVALIDNAME;
    return S_OK;
}

// What a statistics entry tells of an element.
struct Entry {
    // Entries are copies, so an enumerator can hand them out later without the lock or the nodes.
    std::u16string name;
    bool storage;
    uint64_t size;
    CLSID clsid;
};

Entry entryOf(const Node& node, const std::u16string& name) {
    return Entry{name, node.storage, node.bytes.size(), node.clsid};
}

// Clearing the structure first leaves pwcsName null when STATFLAG_NONAME is given. Otherwise the
// name is task memory that the caller must free with CoTaskMemFree.
HRESULT fillStat(const Entry& e, DWORD mode, STATSTG* stat, DWORD flag) {
    if (stat == nullptr) return STG_E_INVALIDPOINTER;
    *stat = STATSTG{};
    if (flag != STATFLAG_NONAME) {
        stat->pwcsName = olelite::taskCopy(e.name);
        if (stat->pwcsName == nullptr) return STG_E_INSUFFICIENTMEMORY;
    }
    stat->type = e.storage ? STGTY_STORAGE : STGTY_STREAM;
    stat->cbSize = e.size;
    stat->grfMode = mode;
    stat->clsid = e.clsid;
    return S_OK;
}

// An open element: its node, name and mode; marks the node open while it
// lives.
template <class Interface>
class Element : public Interface {
public:
    // Takes no lock itself: the creating code already holds treeLock(), so the check that the node
    // is free and the setting of open are one step.
    Element(std::shared_ptr<Node> node, std::u16string name, DWORD mode)
        : node_(std::move(node)), name_(std::move(name)), mode_(mode) {
        node_->open = true;
        ++liveObjects;
    }
    // Clears open under the lock so that the element can be opened again. The guard ends with this
    // body, so node_ is let go after the lock; if it was the last owner, the whole subtree is
    // freed then.
    virtual ~Element() {
        std::lock_guard guard(treeLock());
        node_->open = false;
        --liveObjects;
    }
    ULONG AddRef() override { return refs_.addRef(); }
    ULONG Release() override {
        const ULONG n = refs_.release();
        // The count is kept in a local because refs_ is gone after the delete.
        if (n == 0) delete this;
        return n;
    }

protected:
    // STG_E_REVERTED once the element was destroyed.
    HRESULT usable() const { return node_->destroyed ? STG_E_REVERTED : S_OK; }

    olelite::RefCount refs_;
    std::shared_ptr<Node> node_;
    std::u16string name_;
    // Fixed when the element is opened; each changing method checks it, and a storage also limits
    // its children's modes by it.
    DWORD mode_;
};

class MemStream final : public Element<IStream> {
public:
    using Element::Element;

    HRESULT QueryInterface(REFIID iid, void** object) override {
        if (object == nullptr) return E_POINTER;
        *object = nullptr;
        if (iid != IID_IUnknown && iid != IID_IStream) return E_NOINTERFACE;
        *object = static_cast<IStream*>(this);
        AddRef();
        return S_OK;
    }
    // Copies what is left from the position on; reaching the end is not an error. With 10 bytes
    // and the position at 8, a Read of 5 copies 2, reports 2 and returns S_OK. A position past the
    // end reads 0 bytes.
    HRESULT Read(void* buffer, ULONG size, ULONG* read) override {
        std::lock_guard guard(treeLock());
        if (read != nullptr) *read = 0;
        if (FAILED(usable())) return usable();
        if (buffer == nullptr && size != 0) return STG_E_INVALIDPOINTER;
        const auto& b = node_->bytes;
        const uint64_t n = position_ >= b.size() ? 0 : std::min<uint64_t>(size, b.size() - position_);
        if (n != 0) std::memcpy(buffer, b.data() + position_, n);
        position_ += n;
        if (read != nullptr) *read = static_cast<ULONG>(n);
        return S_OK;
    }
    HRESULT Write(const void* buffer, ULONG size, ULONG* written) override {
        // Counted before the checks, so a refused call raises the count too: a higher count means
        // that a change was tried.
        ++changes;
        std::lock_guard guard(treeLock());
        if (written != nullptr) *written = 0;
        if (FAILED(usable())) return usable();
        if (!writable(mode_)) return STG_E_ACCESSDENIED;
        if (buffer == nullptr && size != 0) return STG_E_INVALIDPOINTER;
        // The sum cannot wrap: Seek keeps the position within INT64_MAX and size has 32 bits.
        if (position_ + size > maxStreamSize) return STG_E_MEDIUMFULL;
        auto& b = node_->bytes;
        // A write past the end fills the gap with zeros: with 10 bytes and the position at 20,
        // writing 4 gives 24 bytes, of which 10 to 19 are zero.
        if (b.size() < position_ + size) b.resize(position_ + size);
        if (size != 0) std::memcpy(b.data() + position_, buffer, size);
        position_ += size;
        if (written != nullptr) *written = size;
        return S_OK;
    }
    // Moves the position from the start, the current place or the end. Going past the end is
    // allowed and does not grow the stream; only a later Write does. A failed call leaves the
    // position as it was.
    HRESULT Seek(int64_t move, DWORD origin, uint64_t* position) override {
        std::lock_guard guard(treeLock());
        if (FAILED(usable())) return usable();
        int64_t base = 0;
        if (origin == STREAM_SEEK_CUR) base = static_cast<int64_t>(position_);
        else if (origin == STREAM_SEEK_END) base = static_cast<int64_t>(node_->bytes.size());
        else if (origin != STREAM_SEEK_SET) return STG_E_INVALIDFUNCTION;
        // Checks before adding, as signed overflow is undefined. base is never negative, so base +
        // move is harmless for a negative move, while a positive one is compared with the room
        // left below INT64_MAX.
        if ((move < 0 && base + move < 0) || (move > 0 && base > INT64_MAX - move)) return STG_E_INVALIDFUNCTION;
        position_ = static_cast<uint64_t>(base + move);
        if (position != nullptr) *position = position_;
        return S_OK;
    }
    // Growing adds zero bytes and shrinking cuts the end off. The position stays put, so after a
    // cut it may lie past the end, where Read returns nothing.
    HRESULT SetSize(uint64_t size) override {
        ++changes;
        std::lock_guard guard(treeLock());
        if (FAILED(usable())) return usable();
        if (!writable(mode_)) return STG_E_ACCESSDENIED;
        if (size > maxStreamSize) return STG_E_MEDIUMFULL;
        node_->bytes.resize(size);
        return S_OK;
    }
    // Writes go straight into the node, so there is nothing to flush; the call only tells whether
    // the element still exists.
    HRESULT Commit(DWORD) override {
        std::lock_guard guard(treeLock());
        return usable();
    }
    HRESULT Stat(STATSTG* stat, DWORD flag) override {
        std::lock_guard guard(treeLock());
        if (FAILED(usable())) return usable();
        return fillStat(entryOf(*node_, name_), mode_, stat, flag);
    }

private:
    uint64_t position_ = 0;
};

// Walks a snapshot taken by EnumElements, so later creating, renaming or destroying does not
// disturb it and it needs no lock.
class MemEnum final : public olelite::Unknown<IEnumSTATSTG, IID_IEnumSTATSTG> {
public:
    explicit MemEnum(std::vector<Entry> entries) : entries_(std::move(entries)) {}
    // Returns S_FALSE when fewer than count entries were left. With 3 entries, Next(2) gives 2 and
    // S_OK, and the next Next(2) gives 1 and S_FALSE. The caller frees each name.
    HRESULT Next(ULONG count, STATSTG* entries, ULONG* fetched) override {
        if (entries == nullptr) return STG_E_INVALIDPOINTER;
        ULONG n = 0;
        while (n < count && next_ < entries_.size()) {
            const HRESULT hr = fillStat(entries_[next_], 0, &entries[n], STATFLAG_DEFAULT);
            if (FAILED(hr)) return hr;
            // Moves on only after a filled entry, so one that failed for lack of memory comes
            // again on the next call.
            ++n, ++next_;
        }
        if (fetched != nullptr) *fetched = n;
        return n == count ? S_OK : S_FALSE;
    }
    // Stops at the end and returns S_FALSE if count goes beyond it; the min keeps next_ within the
    // list, so left cannot wrap.
    HRESULT Skip(ULONG count) override {
        const size_t left = entries_.size() - next_;
        next_ += std::min<size_t>(count, left);
        return count <= left ? S_OK : S_FALSE;
    }
    HRESULT Reset() override {
        next_ = 0;
        return S_OK;
    }

private:
    std::vector<Entry> entries_;
    size_t next_ = 0;
};

// A deep copy of a tree (nothing open).
std::shared_ptr<Node> cloneTree(const Node& node) {
    auto copy = std::make_shared<Node>();
    copy->storage = node.storage;
    copy->bytes = node.bytes;
    copy->clsid = node.clsid;
    for (const auto& [name, child] : node.children) copy->children.emplace(name, cloneTree(*child));
    return copy;
}

HRESULT writeTree(const Node& source, IStorage* destination);

class MemStorage final : public Element<IStorage> {
public:
    using Element::Element;

    HRESULT QueryInterface(REFIID iid, void** object) override {
        if (object == nullptr) return E_POINTER;
        *object = nullptr;
        if (iid != IID_IUnknown && iid != IID_IStorage) return E_NOINTERFACE;
        *object = static_cast<IStorage*>(this);
        AddRef();
        return S_OK;
    }
    HRESULT CreateStream(LPCOLESTR name, DWORD mode, DWORD, DWORD, IStream** stream) override {
        ++changes;
        return create(name, mode, false, reinterpret_cast<void**>(stream));
    }
    HRESULT OpenStream(LPCOLESTR name, void*, DWORD mode, DWORD, IStream** stream) override {
        return open(name, mode, false, reinterpret_cast<void**>(stream));
    }
    HRESULT CreateStorage(LPCOLESTR name, DWORD mode, DWORD, DWORD, IStorage** storage) override {
        ++changes;
        return create(name, mode, true, reinterpret_cast<void**>(storage));
    }
    HRESULT OpenStorage(LPCOLESTR name, IStorage* priority, DWORD mode, SNB exclude, DWORD,
                        IStorage** storage) override {
        // Priority storages and exclusion lists are not supported and are refused instead of
        // ignored.
        if (priority != nullptr || exclude != nullptr) return STG_E_INVALIDPARAMETER;
        return open(name, mode, true, reinterpret_cast<void**>(storage));
    }
    // Works in two steps: a deep copy under the lock, then writing it out without the lock, since
    // the destination's own methods may take it. The copy is fixed before writing starts, so
    // elements added to the destination are not copied in turn.
    HRESULT CopyTo(DWORD excludedCount, const IID*, SNB exclude, IStorage* destination) override {
        if (destination == nullptr) return STG_E_INVALIDPOINTER;
        if (excludedCount != 0 || exclude != nullptr) return STG_E_INVALIDPARAMETER;
        std::shared_ptr<Node> copy;
        {
            std::lock_guard guard(treeLock());
            if (FAILED(usable())) return usable();
            copy = cloneTree(*node_);  // so that copying into a descendant ends
        }
        return writeTree(*copy, destination);
    }
    HRESULT Commit(DWORD) override {
        std::lock_guard guard(treeLock());
        return usable();
    }
    HRESULT EnumElements(DWORD, void*, DWORD, IEnumSTATSTG** entries) override {
        if (entries == nullptr) return STG_E_INVALIDPOINTER;
        *entries = nullptr;
        std::lock_guard guard(treeLock());
        if (FAILED(usable())) return usable();
        std::vector<Entry> list;
        for (const auto& [name, child] : node_->children) list.push_back(entryOf(*child, name));
        *entries = new MemEnum(std::move(list));
        return S_OK;
    }
    // Works on open elements too: they keep their node alive but answer STG_E_REVERTED from then
    // on. The variable gone is declared before the guard and so is destroyed after it, which keeps
    // the freeing of a large subtree out of the lock.
    HRESULT DestroyElement(LPCOLESTR name) override {
        ++changes;
        std::u16string key;
        const HRESULT valid = checkName(name, key);
        if (FAILED(valid)) return valid;
        std::shared_ptr<Node> gone;  // released outside the lock
        std::lock_guard guard(treeLock());
        if (FAILED(usable())) return usable();
        if (!writable(mode_)) return STG_E_ACCESSDENIED;
        auto it = node_->children.find(key);
        if (it == node_->children.end()) return STG_E_FILENOTFOUND;
        gone = std::move(it->second);
        node_->children.erase(it);
        markDestroyed(*gone);
        return S_OK;
    }
    // Moves the same node to a new key, so contents and class stay. Renaming an element to its own
    // name finds that name taken and gives STG_E_FILEALREADYEXISTS.
    HRESULT RenameElement(LPCOLESTR oldName, LPCOLESTR newName) override {
        ++changes;
        std::u16string from, to;
        HRESULT valid = checkName(oldName, from);
        if (SUCCEEDED(valid)) valid = checkName(newName, to);
        if (FAILED(valid)) return valid;
        std::lock_guard guard(treeLock());
        if (FAILED(usable())) return usable();
        if (!writable(mode_)) return STG_E_ACCESSDENIED;
        auto it = node_->children.find(from);
        if (it == node_->children.end()) return STG_E_FILENOTFOUND;
        if (node_->children.count(to) != 0) return STG_E_FILEALREADYEXISTS;
        // An open Element holds its own copy of the name, which would go stale in Stat.
        if (it->second->open) return STG_E_ACCESSDENIED;
        auto node = std::move(it->second);
        node_->children.erase(it);
        node_->children.emplace(to, std::move(node));
        return S_OK;
    }
    HRESULT SetClass(REFCLSID clsid) override {
        ++changes;
        std::lock_guard guard(treeLock());
        if (FAILED(usable())) return usable();
        if (!writable(mode_)) return STG_E_ACCESSDENIED;
        node_->clsid = clsid;
        return S_OK;
    }
    HRESULT Stat(STATSTG* stat, DWORD flag) override {
        std::lock_guard guard(treeLock());
        if (FAILED(usable())) return usable();
        return fillStat(entryOf(*node_, name_), mode_, stat, flag);
    }

private:
    // Marks the whole subtree, since elements below the destroyed one may be open on their own.
    // The caller holds the lock.
    static void markDestroyed(Node& node) {
        node.destroyed = true;
        for (auto& [name, child] : node.children) markDestroyed(*child);
    }

    // Checks the mode asked for a child: exclusive sharing only, no transactions, no delete on
    // release, and no write access through a storage that is itself read-only.
    HRESULT checkMode(DWORD mode) const {
        if ((mode & 0x70) != STGM_SHARE_EXCLUSIVE) return STG_E_INVALIDFLAG;
        if ((mode & STGM_TRANSACTED) != 0 || (mode & STGM_DELETEONRELEASE) != 0) return STG_E_INVALIDFUNCTION;
        if (writable(mode) && !writable(mode_)) return STG_E_ACCESSDENIED;
        return S_OK;
    }

    // Casts to the exact interface before the pointer becomes void*, because the caller's
    // IStorage** or IStream** receives it unconverted. Call it with the lock held, as the Element
    // constructor relies on that.
    void* wrap(std::shared_ptr<Node> node, const std::u16string& name, DWORD mode, bool storage) {
        if (storage) return static_cast<IStorage*>(new MemStorage(std::move(node), name, mode));
        return static_cast<IStream*>(new MemStream(std::move(node), name, mode));
    }

    // Shared by CreateStream and CreateStorage. An existing element of either kind is replaced
    // only with STGM_CREATE and only when it is not open; without the flag the call fails and the
    // old element stays.
    HRESULT create(LPCOLESTR name, DWORD mode, bool storage, void** out) {
        if (out == nullptr) return STG_E_INVALIDPOINTER;
        *out = nullptr;
        std::u16string key;
        HRESULT hr = checkName(name, key);
        if (FAILED(hr)) return hr;
        std::shared_ptr<Node> replaced;  // released outside the lock
        std::lock_guard guard(treeLock());
        if (FAILED(usable())) return usable();
        if (FAILED(hr = checkMode(mode))) return hr;
        // The parent must be writable even if the new child is asked for read-only, since its list
        // of children changes.
        if (!writable(mode_)) return STG_E_ACCESSDENIED;
        auto it = node_->children.find(key);
        if (it != node_->children.end()) {
            if ((mode & STGM_CREATE) == 0) return STG_E_FILEALREADYEXISTS;
            if (it->second->open) return STG_E_ACCESSDENIED;
            replaced = std::move(it->second);
            node_->children.erase(it);
        }
        auto node = std::make_shared<Node>();
        node->storage = storage;
        node_->children.emplace(key, node);
        *out = wrap(std::move(node), key, mode, storage);
        return S_OK;
    }

    // Shared by OpenStream and OpenStorage. Nothing in the tree changes but the open flag, so a
    // read-only parent will do for a read-only child.
    HRESULT open(LPCOLESTR name, DWORD mode, bool storage, void** out) {
        if (out == nullptr) return STG_E_INVALIDPOINTER;
        *out = nullptr;
        std::u16string key;
        HRESULT hr = checkName(name, key);
        if (FAILED(hr)) return hr;
        std::lock_guard guard(treeLock());
        if (FAILED(usable())) return usable();
        if (FAILED(hr = checkMode(mode))) return hr;
        if ((mode & STGM_CREATE) != 0) return STG_E_INVALIDFLAG;
        auto it = node_->children.find(key);
        // An element of the other kind counts as not found, which also keeps wrap from putting the
        // wrong interface on a node.
        if (it == node_->children.end() || it->second->storage != storage) return STG_E_FILENOTFOUND;
        if (it->second->open) return STG_E_ACCESSDENIED;
        *out = wrap(it->second, key, mode, storage);
        return S_OK;
    }
};

// Writes through the public interface, so the destination may be any IStorage. Elements of the
// same name are replaced whole, not merged, and others stay. It stops at the first failure and
// leaves in place what was already written.
HRESULT writeTree(const Node& source, IStorage* destination) {
    HRESULT hr = destination->SetClass(source.clsid);
    for (const auto& [name, child] : source.children) {
        if (FAILED(hr)) break;
        const DWORD mode = STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE;
        if (child->storage) {
            IStorage* sub = nullptr;
            hr = destination->CreateStorage(name.c_str(), mode, 0, 0, &sub);
            if (SUCCEEDED(hr)) {
                hr = writeTree(*child, sub);
                sub->Release();
            }
        } else {
            IStream* stream = nullptr;
            hr = destination->CreateStream(name.c_str(), mode, 0, 0, &stream);
            if (SUCCEEDED(hr)) {
                // The size fits a ULONG because streams are held to maxStreamSize. An empty stream
                // may pass a null pointer, which MemStream::Write accepts for size 0.
                hr = stream->Write(child->bytes.data(), static_cast<ULONG>(child->bytes.size()), nullptr);
                stream->Release();
            }
        }
    }
    return hr;
}

}  // namespace

// Without a name the storage lives in memory only and is freed with its last reference; with a
// name the file form takes over. The mode must allow writing and must not be transacted.
HRESULT StgCreateDocfile(LPCOLESTR name, DWORD mode, DWORD, IStorage** storage) {
    if (storage == nullptr) return STG_E_INVALIDPOINTER;
    *storage = nullptr;
    if ((mode & STGM_TRANSACTED) != 0) return STG_E_INVALIDFUNCTION;
    if (!writable(mode)) return STG_E_INVALIDFLAG;
    if (name != nullptr) return olelite::createNamedDocfile(name, mode, storage);
    auto root = std::make_shared<Node>();
    std::lock_guard guard(treeLock());
    *storage = new MemStorage(std::move(root), std::u16string(), mode);
    return S_OK;
}

HRESULT ReadClassStg(IStorage* storage, CLSID* clsid) {
    if (storage == nullptr || clsid == nullptr) return E_INVALIDARG;
    // Asking for no name means that Stat allocates nothing to free here. On failure the caller's
    // clsid is left untouched.
    STATSTG stat;
    const HRESULT hr = storage->Stat(&stat, STATFLAG_NONAME);
    if (SUCCEEDED(hr)) *clsid = stat.clsid;
    return hr;
}

HRESULT WriteClassStg(IStorage* storage, REFCLSID clsid) {
    if (storage == nullptr) return E_INVALIDARG;
    return storage->SetClass(clsid);
}

namespace olelite {

size_t liveStorageObjects() { return liveObjects; }
uint64_t storageChanges() { return changes; }

}  // namespace olelite
