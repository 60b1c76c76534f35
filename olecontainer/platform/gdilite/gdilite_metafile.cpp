// gdilite: standard and enhanced metafile handles over copies of their bits.
#include "gdilite_metafile.h"

#include <cstring>
#include <vector>

// Keeps a copy of a metafile's bytes behind a handle and gives them back in bulk or record by
// record. The standard and enhanced functions share three templates, and the separate struct types
// tell the two kinds of handle apart. Bytes are not checked when stored; EnumEnhMetaFile tests
// record sizes as it walks.
struct GdiMetafile : W32Object {
    std::vector<BYTE> bits;
};
struct GdiEnhMetafile : W32Object {
    std::vector<BYTE> bits;
};

namespace {

template <class Kind>
Kind* makeMetafile(UINT size, const BYTE* bits) {
    // Null bits with size 0 are accepted and make an empty metafile.
    if (bits == nullptr && size != 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto m = std::make_shared<Kind>();
    if (size != 0) m->bits.assign(bits, bits + size);
    Kind* raw = m.get();
    w32lite::addHandle(std::move(m));
    return raw;
}

template <class Kind>
UINT copyBits(Kind* metafile, UINT size, void* buffer) {
    auto m = w32lite::findHandleOf<Kind>(metafile);
    if (!m) return 0;
    // A null buffer asks for the size; otherwise a short buffer gets the leading bytes and the
    // count copied.
    if (buffer == nullptr) return static_cast<UINT>(m->bits.size());
    const UINT n = std::min<UINT>(size, static_cast<UINT>(m->bits.size()));
    if (n != 0) std::memcpy(buffer, m->bits.data(), n);
    return n;
}

template <class Kind>
BOOL deleteMetafile(Kind* metafile) {
    // The kind is checked first, so a handle of another kind is refused and not closed.
    if (!w32lite::findHandleOf<Kind>(metafile)) return FALSE;
    return CloseHandle(metafile);
}

// Reads four bytes, lowest first; the caller must have checked that offset + 4 is within b.
uint32_t wordAt(const std::vector<BYTE>& b, size_t offset) {
    return uint32_t(b[offset]) | uint32_t(b[offset + 1]) << 8 | uint32_t(b[offset + 2]) << 16 |
           uint32_t(b[offset + 3]) << 24;
}

}  // namespace

HMETAFILE SetMetaFileBitsEx(UINT size, const BYTE* bits) { return makeMetafile<GdiMetafile>(size, bits); }
UINT GetMetaFileBitsEx(HMETAFILE metafile, UINT size, void* buffer) { return copyBits(metafile, size, buffer); }
BOOL DeleteMetaFile(HMETAFILE metafile) { return deleteMetafile(metafile); }

HENHMETAFILE SetEnhMetaFileBits(UINT size, const BYTE* bits) { return makeMetafile<GdiEnhMetafile>(size, bits); }
UINT GetEnhMetaFileBits(HENHMETAFILE metafile, UINT size, BYTE* buffer) { return copyBits(metafile, size, buffer); }
BOOL DeleteEnhMetaFile(HENHMETAFILE metafile) { return deleteMetafile(metafile); }

BOOL EnumEnhMetaFile(HDC dc, HENHMETAFILE metafile, ENHMFENUMPROC proc, void* data, const RECT*) {
    // m shares ownership, so the bytes handed to proc outlast a callback that deletes the
    // metafile.
    auto m = w32lite::findHandleOf<GdiEnhMetafile>(metafile);
    if (!m || proc == nullptr) return FALSE;
    const std::vector<BYTE>& b = m->bits;
    // The header gives the handle count (16 bits at byte 56).
    const int objects = b.size() >= 60 ? static_cast<int>(wordAt(b, 56) & 0xFFFF) : 0;
    size_t at = 0;
    while (at + 8 <= b.size()) {
        const uint32_t type = wordAt(b, at);
        const uint32_t size = wordAt(b, at + 4);
        // The minimum of 8 makes the walk advance, the multiple of 4 keeps offsets aligned, and
        // the last test keeps the record inside the bytes; at + 8 <= b.size() means the
        // subtraction cannot wrap.
        if (size < 8 || size % 4 != 0 || size > b.size() - at) return FALSE;
        const auto* record = reinterpret_cast<const ENHMETARECORD*>(b.data() + at);
        if (proc(dc, nullptr, record, objects, reinterpret_cast<LPARAM>(data)) == 0) return FALSE;
        if (type == 14) return TRUE;
        at += size;
    }
    // The bytes ran out before a record of type 14, so the walk counts as failed even though proc
    // saw the earlier records.
    return FALSE;
}
