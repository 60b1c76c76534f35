// gdilite: playing a standard metafile into a metafile context.
#include "gdilite_drawing_object.h"
#include "gdilite_metafile_dc.h"

#include <memory>

using namespace gdilite::detail;

// Copies a metafile's records into a recording context, renumbering the objects they refer to. The
// bits are fetched whole, then walked record by record under the context's lock: creations take a
// context slot, selections are rewritten through slots, deletions free the slot, and the rest is
// copied unchanged. TRUE needs an end record; records copied before a bad one stay in the context.
BOOL PlayMetaFile(HDC dc, HMETAFILE metafile) {
    const UINT size = GetMetaFileBitsEx(metafile, 0, nullptr);
    auto c = w32lite::findHandleOf<GdiMetaDc>(static_cast<HANDLE>(dc));
    if (size < 18 || !c) return FALSE;
    std::vector<uint8_t> b(size);
    GetMetaFileBitsEx(metafile, size, b.data());
    auto word = [&](size_t at) { return static_cast<uint16_t>(b[at] | b[at + 1] << 8); };
    const size_t headerWords = word(2);
    if (headerWords < 9 || headerWords * 2 > b.size()) return FALSE;

    std::lock_guard guard(c->lock);
    // Slots of the played metafile's own table in the context's table; each
    // played object owns its slot through a token of this call.
    std::vector<std::unique_ptr<char>> owners;
    std::vector<int> slots;
    auto release = [&](size_t source) {
        if (source < slots.size() && slots[source] >= 0) {
            c->freeSlot(static_cast<uint16_t>(slots[source]));
            slots[source] = -1;
        }
    };
    BOOL ok = FALSE;
    for (size_t at = headerWords * 2; at + 6 <= b.size();) {
        const uint32_t words = uint32_t(word(at)) | uint32_t(word(at + 2)) << 16;
        // Two size words and the function make 3 the least; a size of 0 would never advance.
        // Dividing the bytes left by 2 avoids overflow in doubling words.
        if (words < 3 || words > (b.size() - at) / 2) break;
        const uint16_t function = word(at + 4);
        std::vector<uint16_t> params;
        for (size_t k = 3; k < words; ++k) params.push_back(word(at + 2 * k));
        at += size_t(words) * 2;
        if (function == 0x0000) {
            ok = TRUE;
            break;
        }
        if (createsObject(function)) {
            // Repeats the file's own numbering, lowest free slot first: after creating 0 and 1 and
            // deleting 0, the next object is 0 again, whatever slot the context gives it.
            size_t source = 0;
            while (source < slots.size() && slots[source] >= 0) ++source;
            if (source == slots.size()) slots.push_back(-1);
            owners.push_back(std::make_unique<char>());
            slots[source] = c->takeSlot(owners.back().get());
            c->emit(function, params);
        } else if (function == 0x01F0) {
            if (!params.empty()) release(params[0]);
        } else if (function == 0x012D || function == 0x0234) {
            if (params.empty() || params[0] >= slots.size() || slots[params[0]] < 0) continue;
            params[0] = static_cast<uint16_t>(slots[params[0]]);
            c->emit(function, params);
        } else {
            c->emit(function, params);
        }
    }
    // Objects the metafile left undeleted are freed before their tokens in owners go away, also
    // after a malformed record.
    for (size_t source = 0; source < slots.size(); ++source) release(source);
    return ok;
}
