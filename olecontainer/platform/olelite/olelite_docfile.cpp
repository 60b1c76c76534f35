// olelite: storage files, read and written with libgsf's compound-file
// reader and writer.  The tree lives in a storage in memory; the file is
// its image.
#include "olelite_docfile.h"

#include "w32lite.h"

#include <gsf/gsf.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace {

// Bounds the recursion of readTree and writeTree. The root is depth 0, so a storage at depth 64 is
// still handled and one at depth 65 makes the whole read or write fail.
constexpr int kMaxDepth = 64;
// The eight bytes a compound file begins with.
constexpr uint8_t kSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};

// A one-shot failure for tests: the next writeFile or writeBytes takes it with exchange, which
// also resets it to S_OK.
std::atomic<HRESULT> g_failNextCommit{S_OK};

void initGsf() {
    // The static initializer runs once, also with several threads, so the writers and openers can
    // call this each time before they touch libgsf.
    static const bool done = [] {
        gsf_init();
        // A damaged file is answered with a failing result; libgsf's own
        // complaints about it are not for the user's terminal.
        g_log_set_handler("libgsf:msole", GLogLevelFlags(G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING),
                          [](const gchar*, GLogLevelFlags, const gchar*, gpointer) {}, nullptr);
        return true;
    }();
    (void)done;
}

// The file's form of a class: the three numbers low byte first, then Data4 in order. Data1 =
// 0x12345678 becomes 78 56 34 12, Data2 = 0xABCD becomes CD AB. clsidOf is the exact inverse, and
// the two have to change together.
void clsidBytes(const CLSID& c, uint8_t out[16]) {
    for (int i = 0; i < 4; ++i) out[i] = uint8_t(c.Data1 >> (8 * i));
    out[4] = uint8_t(c.Data2), out[5] = uint8_t(c.Data2 >> 8);
    out[6] = uint8_t(c.Data3), out[7] = uint8_t(c.Data3 >> 8);
    for (int i = 0; i < 8; ++i) out[8 + i] = c.Data4[i];
}

CLSID clsidOf(const uint8_t b[16]) {
    CLSID c{};
    c.Data1 = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
    c.Data2 = uint16_t(b[4] | b[5] << 8);
    c.Data3 = uint16_t(b[6] | b[7] << 8);
    for (int i = 0; i < 8; ++i) c.Data4[i] = b[8 + i];
    return c;
}

// Elements made while reading are opened exclusively, so each is released before its parent goes
// on to the next.
constexpr DWORD kChildMode = STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE;

// ---- file to memory

HRESULT readStream(GsfInput* in, IStream* out) {
    std::vector<uint8_t> chunk(1 << 16);
    // Copies in chunks of at most 65536 bytes: a stream of 150000 goes as 65536, 65536 and 18928.
    // An empty stream skips the loop and succeeds.
    for (gsf_off_t left = gsf_input_size(in); left > 0;) {
        const size_t n = size_t(std::min<gsf_off_t>(left, gsf_off_t(chunk.size())));
        if (gsf_input_read(in, n, chunk.data()) == nullptr) return STG_E_READFAULT;
        ULONG written = 0;
        const HRESULT hr = out->Write(chunk.data(), ULONG(n), &written);
        if (FAILED(hr)) return hr;
        left -= gsf_off_t(n);
    }
    return S_OK;
}

// Fills out from dir, depth first. It stops at the first failure and leaves out partly filled;
// readImage then throws the whole tree away.
HRESULT readTree(GsfInfile* dir, IStorage* out, int depth) {
    if (depth > kMaxDepth) return STG_E_READFAULT;
    if (GSF_IS_INFILE_MSOLE(dir)) {
        uint8_t id[16] = {};
        // A directory without a readable class keeps the one its new storage started with.
        if (gsf_infile_msole_get_class_id(GSF_INFILE_MSOLE(dir), id)) out->SetClass(clsidOf(id));
    }
    const int children = gsf_infile_num_children(dir);
    for (int i = 0; i < children; ++i) {
        // The name belongs to dir, but the child comes with a reference that has to be dropped on
        // each way out of the loop body.
        const char* name = gsf_infile_name_by_index(dir, i);
        GsfInput* child = gsf_infile_child_by_index(dir, i);
        if (child == nullptr || name == nullptr) {
            if (child != nullptr) g_object_unref(child);
            return STG_E_READFAULT;
        }
        const std::u16string wname = olelite::wide(name);
        HRESULT hr;
        // In libgsf's compound reader streams are infiles too, so the type alone does not tell
        // them apart. A stream answers -1 for its number of children, while an empty storage
        // answers 0 and is still made as a storage.
        if (GSF_IS_INFILE(child) && gsf_infile_num_children(GSF_INFILE(child)) >= 0) {
            IStorage* sub = nullptr;
            hr = out->CreateStorage(wname.c_str(), kChildMode, 0, 0, &sub);
            if (SUCCEEDED(hr)) {
                hr = readTree(GSF_INFILE(child), sub, depth + 1);
                sub->Release();
            }
        } else {
            IStream* stream = nullptr;
            hr = out->CreateStream(wname.c_str(), kChildMode, 0, 0, &stream);
            if (SUCCEEDED(hr)) {
                hr = readStream(child, stream);
                stream->Release();
            }
        }
        // Dropped before hr is tested, so a failure does not leak the child.
        g_object_unref(child);
        if (FAILED(hr)) return hr;
    }
    return S_OK;
}

// ---- memory to file

bool writeStream(IStream* in, GsfOutput* out) {
    std::vector<uint8_t> chunk(1 << 16);
    for (;;) {
        ULONG read = 0;
        if (FAILED(in->Read(chunk.data(), ULONG(chunk.size()), &read))) return false;
        // A read of zero bytes is the end of the stream; a short read before that is written as it
        // is and the loop goes on.
        if (read == 0) return true;
        if (!gsf_output_write(out, read, chunk.data())) return false;
    }
}

// The counterpart of readTree: writes the class, then each element, into dir. It opens elements
// exclusively, so it fails when one of them is open elsewhere; writeTreeOrCopy relies on that to
// try a copy.
bool writeTree(IStorage* in, GsfOutfile* dir, int depth) {
    if (depth > kMaxDepth) return false;
    STATSTG self{};
    if (FAILED(in->Stat(&self, STATFLAG_NONAME))) return false;
    uint8_t id[16];
    clsidBytes(self.clsid, id);
    // Set before the children are added; each nested call does the same for its own directory.
    gsf_outfile_msole_set_class_id(GSF_OUTFILE_MSOLE(dir), id);
    IEnumSTATSTG* elements = nullptr;
    if (FAILED(in->EnumElements(0, nullptr, 0, &elements))) return false;
    bool ok = true;
    STATSTG e{};
    ULONG fetched = 0;
    // ok is tested before Next, so after a failure no further entry is fetched whose name would
    // need freeing.
    while (ok && elements->Next(1, &e, &fetched) == S_OK && fetched == 1) {
        const std::string name = olelite::narrow(std::u16string(e.pwcsName, olelite::wideLength(e.pwcsName)));
        const bool isStorage = e.type == STGTY_STORAGE;
        GsfOutput* child = gsf_outfile_new_child(dir, name.c_str(), isStorage);
        if (child == nullptr) {
            ok = false;
        } else if (isStorage) {
            IStorage* sub = nullptr;
            // The name from the enumeration is used to open the element, not the narrowed one, so
            // no conversion can make the lookup miss.
            ok = SUCCEEDED(in->OpenStorage(e.pwcsName, nullptr, STGM_SHARE_EXCLUSIVE | STGM_READ, nullptr, 0, &sub)) &&
                 writeTree(sub, GSF_OUTFILE(child), depth + 1);
            if (sub != nullptr) sub->Release();
        } else {
            IStream* stream = nullptr;
            ok = SUCCEEDED(in->OpenStream(e.pwcsName, nullptr, STGM_SHARE_EXCLUSIVE | STGM_READ, 0, &stream)) &&
                 writeStream(stream, child);
            if (stream != nullptr) stream->Release();
        }
        if (child != nullptr) {
            // The close stands on the left of && so that it runs even after a failure; a child has
            // to be closed before its parent can be. The same holds for the close in writeImage.
            ok = gsf_output_close(child) && ok;
            g_object_unref(child);
        }
        // Each entry's name is task memory owned by this loop, and it is needed until the element
        // has been opened.
        CoTaskMemFree(e.pwcsName);
    }
    elements->Release();
    return ok;
}

HRESULT newTree(IStorage** tree) {
    return StgCreateDocfile(nullptr, STGM_CREATE | STGM_DELETEONRELEASE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE, 0,
                            tree);
}

// Writes the tree as a compound file into out (closed here).
bool writeImage(IStorage* tree, GsfOutput* out) {
    GsfOutfile* ole = gsf_outfile_msole_new(out);
    // A failed writeTree still goes on to the closes below, and the false result is kept through
    // them.
    bool ok = ole != nullptr && writeTree(tree, ole, 0);
    if (ole != nullptr) {
        ok = gsf_output_close(GSF_OUTPUT(ole)) && ok;
        g_object_unref(ole);
    }
    // Closes out unless it is closed already. A failing close fails the image, even when each
    // write before it went through.
    return (gsf_output_is_closed(out) || gsf_output_close(out)) && ok;
}

// write(tree) with the tree, or, when that fails (an element of it may be
// open elsewhere: each opens once at a time), with a copy of it.
template <class Write>
bool writeTreeOrCopy(IStorage* tree, Write write) {
    if (write(tree)) return true;
    IStorage* copy = nullptr;
    // Each step runs only if the one before succeeded. The copy has no open elements, so the
    // exclusive opens in writeTree can succeed on it.
    const bool ok = SUCCEEDED(newTree(&copy)) && SUCCEEDED(tree->CopyTo(0, nullptr, nullptr, copy)) && write(copy);
    if (copy != nullptr) copy->Release();
    return ok;
}

// Writes the tree to path through a temporary file beside it.
HRESULT writeFile(IStorage* tree, const std::string& path) {
    initGsf();
    const HRESULT injected = g_failNextCommit.exchange(S_OK);
    // Returned before anything is written, so the existing file keeps its contents.
    if (injected != S_OK) return injected;
    // Beside the target, so that the rename stays on one file system and replaces the old file in
    // one step: a reader sees the old image or the new one, not half of one. The process id keeps
    // two processes off each other's temporary file.
    const std::string temporary = path + ".tmp-" + std::to_string(::getpid());
    const bool ok = writeTreeOrCopy(tree, [&](IStorage* t) {
        GError* error = nullptr;
        // The second try with a copy opens the same temporary name again and begins from nothing.
        GsfOutput* out = gsf_output_stdio_new(temporary.c_str(), &error);
        if (out == nullptr) {
            if (error != nullptr) g_error_free(error);
            return false;
        }
        const bool written = writeImage(t, out);
        g_object_unref(out);
        return written;
    });
    if (!ok || std::rename(temporary.c_str(), path.c_str()) != 0) {
        // The target has not been touched on this path; only the leftover temporary file goes.
        // Failures of any kind come out as STG_E_MEDIUMFULL.
        std::remove(temporary.c_str());
        return STG_E_MEDIUMFULL;
    }
    return S_OK;
}

// Writes the tree over the byte array's contents.
HRESULT writeBytes(IStorage* tree, ILockBytes* bytes) {
    initGsf();
    const HRESULT injected = g_failNextCommit.exchange(S_OK);
    if (injected != S_OK) return injected;
    // Stays when no image could be made at all, neither from the tree nor from its copy.
    HRESULT hr = STG_E_MEDIUMFULL;
    writeTreeOrCopy(tree, [&](IStorage* t) {
        // The image is built in memory first, so the caller's bytes are not touched until it is
        // complete.
        GsfOutput* out = gsf_output_memory_new();
        const bool written = writeImage(t, out);
        if (written) {
            const gsf_off_t size = gsf_output_size(out);
            const guint8* image = gsf_output_memory_get_bytes(GSF_OUTPUT_MEMORY(out));
            // Sets the exact size first, so that a shorter image leaves no tail of the previous
            // one behind.
            hr = bytes->SetSize(uint64_t(size));
            ULONG count = 0;
            if (SUCCEEDED(hr)) hr = bytes->WriteAt(0, image, ULONG(size), &count);
            // A successful call that took fewer bytes than the image has is still a failure.
            if (SUCCEEDED(hr) && count != ULONG(size)) hr = STG_E_MEDIUMFULL;
        }
        g_object_unref(out);
        // Only a tree that could not be written is tried again as a copy.
        return written;
    });
    return hr;
}

// Reads a compound file into a new tree in memory.
HRESULT readImage(GsfInput* input, IStorage** tree) {
    *tree = nullptr;
    GError* error = nullptr;
    GsfInfile* ole = gsf_infile_msole_new(input, &error);
    // Reached when libgsf does not accept the input as a compound file; *tree is still null then.
    if (ole == nullptr) {
        if (error != nullptr) g_error_free(error);
        return STG_E_READFAULT;
    }
    HRESULT hr = newTree(tree);
    if (SUCCEEDED(hr)) hr = readTree(ole, *tree, 0);
    g_object_unref(ole);
    if (FAILED(hr) && *tree != nullptr) {
        (*tree)->Release();
        *tree = nullptr;
    }
    // On failure *tree is null and the caller has nothing to release. A memory stream that ran
    // full is reported as lack of memory, everything else as a read fault.
    return FAILED(hr) ? (hr == STG_E_MEDIUMFULL ? STG_E_INSUFFICIENTMEMORY : STG_E_READFAULT) : S_OK;
}

// A lock on the file (exclusive: one holder); -1 when another holds it.
int lockFile(const std::string& path, bool exclusive) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    // A file that cannot be opened gives -1 and a refused lock gives -2; StgOpenStorage turns them
    // into STG_E_FILENOTFOUND and STG_E_SHAREVIOLATION.
    if (fd < 0) return -1;
    // LOCK_NB makes a conflict answer at once instead of waiting for the holder.
    if (::flock(fd, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0) {
        ::close(fd);
        return -2;
    }
    // The open descriptor is the lock: whoever receives it has to keep it open as long as the
    // storage lives and close it once.
    return fd;
}

// A named docfile: the tree in memory, written to its file at Commit and at
// the last release.
class FileStorage final : public olelite::Unknown<IStorage, IID_IStorage> {
public:
    // Takes over the caller's reference to tree and the lock descriptor; neither is duplicated
    // here.
    FileStorage(IStorage* tree, std::string path, DWORD mode, int lock)
        : tree_(tree), path_(std::move(path)), mode_(mode), lock_(lock) {}
    FileStorage(IStorage* tree, ILockBytes* bytes, DWORD mode) : tree_(tree), bytes_(bytes), mode_(mode) {
        // Unlike tree, the byte array remains the caller's, so this object takes a reference of
        // its own.
        bytes_->AddRef();
    }
    // The change count covers all storages in memory, so a change elsewhere can cause a write that
    // was not needed, but a change to this tree is not missed. The result of this last save
    // reaches nobody; a caller that has to know calls Commit.
    ~FileStorage() override {
        // Written at the last release unless nothing changed since the
        // last write.
        if ((mode_ & (STGM_WRITE | STGM_READWRITE)) != 0 && olelite::storageChanges() != written_) save();
        // The save above still needs the byte array and the tree, so both references are dropped
        // after it.
        if (bytes_ != nullptr) bytes_->Release();
        if (bytes_ == nullptr && (mode_ & STGM_DELETEONRELEASE) != 0) std::remove(path_.c_str());
        if (lock_ >= 0) ::close(lock_);
        tree_->Release();
    }
    FileStorage(const FileStorage&) = delete;
    FileStorage& operator=(const FileStorage&) = delete;

    HRESULT CreateStream(LPCOLESTR name, DWORD mode, DWORD r1, DWORD r2, IStream** stream) override {
        // Elements come straight from the tree in memory and do not know of this object: writing
        // to them changes the tree, and the file follows at the next save.
        return tree_->CreateStream(name, mode, r1, r2, stream);
    }
    HRESULT OpenStream(LPCOLESTR name, void* r1, DWORD mode, DWORD r2, IStream** stream) override {
        return tree_->OpenStream(name, r1, mode, r2, stream);
    }
    HRESULT CreateStorage(LPCOLESTR name, DWORD mode, DWORD r1, DWORD r2, IStorage** storage) override {
        return tree_->CreateStorage(name, mode, r1, r2, storage);
    }
    HRESULT OpenStorage(LPCOLESTR name, IStorage* priority, DWORD mode, SNB exclude, DWORD r,
                        IStorage** storage) override {
        return tree_->OpenStorage(name, priority, mode, exclude, r, storage);
    }
    HRESULT CopyTo(DWORD count, const IID* excluded, SNB exclude, IStorage* destination) override {
        return tree_->CopyTo(count, excluded, exclude, destination);
    }
    HRESULT Commit(DWORD) override {
        // STGM_READ is 0 and cannot be tested as a bit, so read-only means that neither writing
        // bit is set.
        if ((mode_ & (STGM_WRITE | STGM_READWRITE)) == 0) return STG_E_ACCESSDENIED;
        const HRESULT hr = save();
        // Only a successful save has replaced the file, so only then is there a new one to lock.
        if (SUCCEEDED(hr)) relock();
        return hr;
    }
    HRESULT EnumElements(DWORD r1, void* r2, DWORD r3, IEnumSTATSTG** entries) override {
        return tree_->EnumElements(r1, r2, r3, entries);
    }
    HRESULT DestroyElement(LPCOLESTR name) override { return tree_->DestroyElement(name); }
    HRESULT RenameElement(LPCOLESTR from, LPCOLESTR to) override { return tree_->RenameElement(from, to); }
    HRESULT SetClass(REFCLSID clsid) override { return tree_->SetClass(clsid); }
    HRESULT Stat(STATSTG* stat, DWORD flag) override {
        // The tree is a temporary storage, so it is asked without a name, and the file's path is
        // put in afterwards. Over a byte array there is no path, and pwcsName stays as the tree
        // left it.
        const HRESULT hr = tree_->Stat(stat, STATFLAG_NONAME);
        if (SUCCEEDED(hr) && flag != STATFLAG_NONAME && bytes_ == nullptr) {
            stat->pwcsName = olelite::taskCopy(olelite::wide(path_));
            if (stat->pwcsName == nullptr) return STG_E_INSUFFICIENTMEMORY;
        }
        // Reports the mode the caller opened with; the tree beneath has the mode newTree gave it.
        if (SUCCEEDED(hr)) stat->grfMode = mode_;
        return hr;
    }

private:
    HRESULT save() {
        const HRESULT hr = bytes_ != nullptr ? writeBytes(tree_, bytes_) : writeFile(tree_, path_);
        // Taken after the write, because writing may have gone through a copy, and filling the
        // copy raises the count; a value from before would make the destructor write again.
        if (SUCCEEDED(hr)) written_ = olelite::storageChanges();  // the copy written counts too
        return hr;
    }
    // The renamed file is a new one: the lock moves to it.
    void relock() {
        // Storages over a byte array have no lock file.
        if (lock_ < 0) return;
        // flock holds the file itself and not its name, so after the rename the old descriptor
        // locks a file that path_ no longer names. The old one is closed only once the new lock is
        // held.
        const int fd = lockFile(path_, true);
        if (fd >= 0) {
            ::close(lock_);
            lock_ = fd;
        }
    }

    IStorage* tree_;
    std::string path_;
    ILockBytes* bytes_ = nullptr;
    DWORD mode_;
    int lock_ = -1;
    // The change count when the file last matched the tree.
    uint64_t written_ = olelite::storageChanges();
};

// The local path of a Win32 name ("" when it has none).
std::string pathOf(LPCOLESTR name) {
    const std::optional<std::string> path =
        w32lite::localPath(olelite::narrow(std::u16string(name, olelite::wideLength(name))).c_str());
    // An empty result stands for a name without a local path; the functions that open or create by
    // name answer it with STG_E_INVALIDNAME.
    return path ? *path : std::string();
}

}  // namespace

HRESULT StgIsStorageFile(LPCOLESTR name) {
    if (name == nullptr) return STG_E_INVALIDPOINTER;
    std::FILE* f = std::fopen(pathOf(name).c_str(), "rb");
    if (f == nullptr) return STG_E_FILENOTFOUND;
    uint8_t head[8] = {};
    const size_t n = std::fread(head, 1, sizeof head, f);
    std::fclose(f);
    // A file shorter than eight bytes is S_FALSE, not an error, so callers have to compare with
    // S_OK.
    return n == sizeof head && std::equal(head, head + 8, kSignature) ? S_OK : S_FALSE;
}

HRESULT StgOpenStorage(LPCOLESTR name, IStorage*, DWORD mode, SNB, DWORD, IStorage** storage) {
    if (storage == nullptr || name == nullptr) return STG_E_INVALIDPOINTER;
    *storage = nullptr;
    const std::string path = pathOf(name);
    if (path.empty()) return STG_E_INVALIDNAME;
    const HRESULT kind = StgIsStorageFile(name);
    if (kind == STG_E_FILENOTFOUND) return kind;
    // The file exists but is not a storage.
    if (kind != S_OK) return STG_E_FILEALREADYEXISTS;
    // 0x70 masks the sharing bits, which are one value and not separate flags:
    // STGM_SHARE_DENY_READ (0x30) contains the bits of both STGM_SHARE_EXCLUSIVE (0x10) and
    // STGM_SHARE_DENY_WRITE (0x20).
    const bool exclusive = (mode & 0x70) == STGM_SHARE_EXCLUSIVE || (mode & 0x70) == STGM_SHARE_DENY_WRITE;
    // Any writing mode also takes the exclusive lock, so several openers can share a file only
    // when all of them read.
    const int lock = lockFile(path, exclusive || (mode & (STGM_WRITE | STGM_READWRITE)) != 0);
    if (lock == -1) return STG_E_FILENOTFOUND;
    if (lock == -2) return STG_E_SHAREVIOLATION;
    initGsf();
    GError* error = nullptr;
    GsfInput* input = gsf_input_stdio_new(path.c_str(), &error);
    if (input == nullptr) {
        if (error != nullptr) g_error_free(error);
        ::close(lock);
        return STG_E_FILENOTFOUND;
    }
    IStorage* tree = nullptr;
    const HRESULT hr = readImage(input, &tree);
    // The tree is a full copy in memory, so the input is not needed after this; the lock stays for
    // the life of the FileStorage.
    g_object_unref(input);
    if (FAILED(hr)) {
        ::close(lock);
        return hr;
    }
    *storage = new FileStorage(tree, path, mode, lock);
    return S_OK;
}

HRESULT StgCreateDocfileOnILockBytes(ILockBytes* bytes, DWORD mode, DWORD, IStorage** storage) {
    if (storage == nullptr || bytes == nullptr) return STG_E_INVALIDPOINTER;
    *storage = nullptr;
    // Creation writes at once, so a read-only mode makes no sense here.
    if ((mode & (STGM_WRITE | STGM_READWRITE)) == 0) return STG_E_INVALIDFLAG;
    IStorage* tree = nullptr;
    HRESULT hr = newTree(&tree);
    // Writes the image of an empty storage, so the bytes already hold a valid compound file before
    // the first Commit.
    if (SUCCEEDED(hr)) hr = writeBytes(tree, bytes);
    if (FAILED(hr)) {
        if (tree != nullptr) tree->Release();
        return hr;
    }
    *storage = new FileStorage(tree, bytes, mode);
    return S_OK;
}

HRESULT StgOpenStorageOnILockBytes(ILockBytes* bytes, IStorage*, DWORD mode, SNB, DWORD, IStorage** storage) {
    if (storage == nullptr || bytes == nullptr) return STG_E_INVALIDPOINTER;
    *storage = nullptr;
    STATSTG stat{};
    HRESULT hr = bytes->Stat(&stat, STATFLAG_NONAME);
    if (FAILED(hr)) return hr;
    // The image is copied out whole; a size beyond what a stream may hold is
    // no storage of ours.
    if (stat.cbSize > (uint64_t(1) << 30)) return STG_E_INSUFFICIENTMEMORY;
    std::vector<uint8_t> image(size_t(stat.cbSize));
    ULONG read = 0;
    hr = bytes->ReadAt(0, image.data(), ULONG(image.size()), &read);
    if (FAILED(hr)) return hr;
    // ReadAt may succeed with fewer bytes than Stat promised; the checks below then see only what
    // came.
    image.resize(read);
    if (image.size() < sizeof kSignature || !std::equal(kSignature, kSignature + 8, image.begin())) {
        return STG_E_FILEALREADYEXISTS;
    }
    initGsf();
    // FALSE leaves the buffer with the vector, which therefore has to outlive input.
    GsfInput* input = gsf_input_memory_new(image.data(), gsf_off_t(image.size()), FALSE);
    IStorage* tree = nullptr;
    hr = readImage(input, &tree);
    g_object_unref(input);
    if (FAILED(hr)) return hr;
    *storage = new FileStorage(tree, bytes, mode);
    return S_OK;
}

namespace olelite {

HRESULT createNamedDocfile(LPCOLESTR name, DWORD mode, IStorage** storage) {
    *storage = nullptr;
    const std::string path = pathOf(name);
    if (path.empty()) return STG_E_INVALIDNAME;
    // Without STGM_CREATE an existing file is refused; with it, the write below replaces the file.
    if ((mode & STGM_CREATE) == 0 && ::access(path.c_str(), F_OK) == 0) return STG_E_FILEALREADYEXISTS;
    IStorage* tree = nullptr;
    HRESULT hr = newTree(&tree);
    if (FAILED(hr)) return hr;
    // The empty storage is written first because lockFile opens an existing file, and because the
    // rename would leave an earlier lock on the replaced one.
    hr = writeFile(tree, path);
    const int lock = SUCCEEDED(hr) ? lockFile(path, true) : -1;
    if (FAILED(hr) || lock < 0) {
        tree->Release();
        // A failed write, an injected one included, becomes STG_E_WRITEFAULT; a lock that could
        // not be had becomes STG_E_SHAREVIOLATION.
        return FAILED(hr) ? STG_E_WRITEFAULT : STG_E_SHAREVIOLATION;
    }
    *storage = new FileStorage(tree, path, mode, lock);
    return S_OK;
}

// Hits the next write of any docfile, be it a Commit, the write at creation or the one at a last
// release. Passing S_OK disarms it.
void failNextDocfileCommit(HRESULT result) { g_failNextCommit = result; }

}  // namespace olelite
