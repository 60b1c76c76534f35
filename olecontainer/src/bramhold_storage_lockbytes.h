// The byte array in memory that holds the working storage with
// UseILockBytes: an ILockBytes over a growing buffer, flushed whole to the
// file "C:\ole.ole".  It lives as long as the module (its count frees
// nothing).
#pragma once

#include "olelite.h"

#include <cstdint>
#include <vector>

namespace bramhold {

class ByteArray final : public ILockBytes {
public:
    // limit: the largest size a resize may reach (a failed resize keeps the
    // buffer as it was).
    explicit ByteArray(uint64_t limit = uint64_t(1) << 30) : limit_(limit) {}

    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT ReadAt(uint64_t offset, void* buffer, ULONG size, ULONG* read) override;
    HRESULT WriteAt(uint64_t offset, const void* buffer, ULONG size, ULONG* written) override;
    HRESULT Flush() override;
    HRESULT SetSize(uint64_t size) override;
    HRESULT LockRegion(uint64_t, uint64_t, DWORD) override;
    HRESULT UnlockRegion(uint64_t, uint64_t, DWORD) override;
    HRESULT Stat(STATSTG* stat, DWORD flag) override;

    const std::vector<uint8_t>& bytes() const { return buffer_; }
    ULONG references() const { return references_; }

private:
    uint64_t limit_;
    ULONG references_ = 0;
    std::vector<uint8_t> buffer_;
};

// The module's byte array.
ByteArray& moduleByteArray();

}  // namespace bramhold
