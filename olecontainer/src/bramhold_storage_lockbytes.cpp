// The byte array of the working storage in memory (UseILockBytes).
#include "bramhold_storage_lockbytes.h"

#include "bramhold.h"
#include "w32lite.h"

#include <algorithm>
#include <cstring>

namespace bramhold {

namespace {

// Implements ILockBytes over one vector in memory, so that a compound file can live without a disk
// file. Reads and writes are clipped to the current size, which only SetSize changes, and Flush
// dumps the whole buffer to a fixed file. The reference count is kept but destroys nothing, and
// moduleByteArray gives its callers the same instance, so they share its contents.
constexpr uint32_t kTraceLockBytes = 0x80000000;
constexpr HRESULT kInvalidHandle = static_cast<HRESULT>(0x80030006);  // STG_E_INVALIDHANDLE

// The count of bytes between offset and size, at most wanted.
size_t within(uint64_t offset, uint64_t size, ULONG wanted) {
    // The comparison comes first because size - offset is unsigned and would wrap. With size 100,
    // offset 90 and wanted 20 the result is 10; at offset 100 it is 0.
    return offset >= size ? 0 : size_t(std::min<uint64_t>(wanted, size - offset));
}

}  // namespace

HRESULT ByteArray::QueryInterface(REFIID iid, void** object) {
    log_printf(kTraceLockBytes, "iLockBytes_queryInterface:\n");
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    if (!(iid == IID_IUnknown) && !(iid == IID_ILockBytes)) return E_NOINTERFACE;
    *object = static_cast<ILockBytes*>(this);
    AddRef();
    return S_OK;
}

ULONG ByteArray::AddRef() {
    log_printf(kTraceLockBytes, "iLockBytes_addRef: %u\n", unsigned(references_ + 1));
    return ++references_;
}

ULONG ByteArray::Release() {
    log_printf(kTraceLockBytes, "iLockBytes_release: %u\n", unsigned(references_ == 0 ? 0 : references_ - 1));
    // Stops at zero so that surplus releases cannot wrap the count.
    if (references_ > 0) --references_;
    return references_;
}

HRESULT ByteArray::ReadAt(uint64_t offset, void* buffer, ULONG size, ULONG* read) {
    log_printf(kTraceLockBytes, "iLockBytes_readAt: offset %llu, %u bytes\n", (unsigned long long)offset, unsigned(size));
    // Reading at or past the end still succeeds, with a count of 0, so a caller must look at the
    // count and not only the result.
    const size_t n = within(offset, buffer_.size(), size);
    if (n != 0) std::memcpy(buffer, buffer_.data() + offset, n);
    if (read != nullptr) *read = ULONG(n);
    return S_OK;
}

HRESULT ByteArray::WriteAt(uint64_t offset, const void* buffer, ULONG size, ULONG* written) {
    log_printf(kTraceLockBytes, "iLockBytes_writeAt: offset %llu, %u bytes\n", (unsigned long long)offset, unsigned(size));
    const size_t n = within(offset, buffer_.size(), size);
    if (n != 0) std::memcpy(buffer_.data() + offset, buffer, n);
    if (written != nullptr) *written = ULONG(n);
    return S_OK;
}

HRESULT ByteArray::Flush() {
    log_printf(kTraceLockBytes, "iLockBytes_flush: %u bytes\n", unsigned(buffer_.size()));
    // CREATE_ALWAYS empties an existing file, so a buffer that has shrunk leaves no tail from an
    // earlier flush.
    HANDLE file = CreateFileA("C:\\ole.ole", GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        log_printf(kTraceLockBytes, "iLockBytes_flush: Can't open file.\n");
        return kInvalidHandle;
    }
    DWORD written = 0;
    const BOOL ok = WriteFile(file, buffer_.data(), DWORD(buffer_.size()), &written, nullptr);
    CloseHandle(file);
    // WriteFile can succeed with fewer bytes than asked, so the count is checked too.
    if (!ok || written != buffer_.size()) {
        log_printf(kTraceLockBytes, "iLockBytes_flush: write failed %d %d.\n", int(buffer_.size()), int(written));
        return STG_E_MEDIUMFULL;
    }
    return S_OK;
}

HRESULT ByteArray::SetSize(uint64_t size) {
    if (size == buffer_.size()) {
        log_printf(kTraceLockBytes, "iLockBytes_setSize: sizes are the same...optimized to nothing\n");
        return S_OK;
    }
    log_printf(kTraceLockBytes, "iLockBytes_setSize: %llu to %llu\n", (unsigned long long)buffer_.size(),
               (unsigned long long)size);
    // Refused before the buffer is touched. The default limit, 1 << 30, also keeps the size within
    // the DWORD that Flush passes to WriteFile.
    if (size > limit_) return STG_E_MEDIUMFULL;
    try {
        // Growth fills the new bytes with zeros; shrinking drops the tail.
        buffer_.resize(size_t(size));
    } catch (const std::bad_alloc&) {
        return STG_E_MEDIUMFULL;  // the buffer is as it was
    }
    return S_OK;
}

HRESULT ByteArray::LockRegion(uint64_t, uint64_t, DWORD) {
    log_printf(kTraceLockBytes, "iLockBytes_lockRegion:\n");
    return E_NOTIMPL;
}

HRESULT ByteArray::UnlockRegion(uint64_t, uint64_t, DWORD) {
    log_printf(kTraceLockBytes, "iLockBytes_unlockRegion:\n");
    return E_NOTIMPL;
}

HRESULT ByteArray::Stat(STATSTG* stat, DWORD) {
    log_printf(kTraceLockBytes, "iLockBytes_stat:\n");
    if (stat == nullptr) return STG_E_INVALIDPOINTER;
    *stat = STATSTG{};
    // The other fields stay zero, and a zero grfLocksSupported agrees with LockRegion and
    // UnlockRegion returning E_NOTIMPL.
    stat->type = STGTY_LOCKBYTES;
    stat->cbSize = buffer_.size();
    return S_OK;
}

ByteArray& moduleByteArray() {
    // Built on the first call.
    static ByteArray bytes;
    return bytes;
}

}  // namespace bramhold
