// olelite: storage media and metafile pictures in global blocks.
#include "olelite_data.h"

#include <vector>

// Frees what a storage medium holds according to its tymed, and builds the global block that
// carries a metafile picture. The two fit together: a block from newMetafilePict, put in a medium
// as TYMED_MFPICT, is freed here along with its metafile. The medium is emptied at the end, so a
// second call finds nothing to free.
void ReleaseStgMedium(STGMEDIUM* medium) {
    if (medium == nullptr) return;
    switch (medium->tymed) {
        case TYMED_HGLOBAL:
            GlobalFree(medium->hGlobal);
            break;
        case TYMED_MFPICT:
            if (auto* pict = static_cast<METAFILEPICT*>(GlobalLock(medium->hMetaFilePict))) {
                // The block holds the metafile's handle, so the metafile must be deleted before
                // the block is freed.
                DeleteMetaFile(pict->hMF);
                GlobalUnlock(medium->hMetaFilePict);
            }
            GlobalFree(medium->hMetaFilePict);
            break;
        case TYMED_ISTREAM:
            if (medium->pstm != nullptr) medium->pstm->Release();
            break;
        case TYMED_ISTORAGE:
            if (medium->pstg != nullptr) medium->pstg->Release();
            break;
        default:
            break;
    }
    if (medium->pUnkForRelease != nullptr) medium->pUnkForRelease->Release();
    *medium = STGMEDIUM{};
}

namespace olelite {

// The metafile's bits are copied into a new metafile, so the caller keeps its own and the returned
// block can be freed independently. The first GetMetaFileBitsEx call asks for the size alone; 0
// means there is no usable metafile and yields null.
HGLOBAL newMetafilePict(HMETAFILE metafile, LONG width, LONG height) {
    const UINT size = GetMetaFileBitsEx(metafile, 0, nullptr);
    if (size == 0) return nullptr;
    std::vector<BYTE> bits(size);
    GetMetaFileBitsEx(metafile, size, bits.data());
    HGLOBAL block = GlobalAlloc(GHND, sizeof(METAFILEPICT));
    auto* pict = static_cast<METAFILEPICT*>(GlobalLock(block));
    if (pict == nullptr) return nullptr;
    *pict = METAFILEPICT{8, width, height, SetMetaFileBitsEx(size, bits.data())};
    GlobalUnlock(block);
    return block;
}

}  // namespace olelite
