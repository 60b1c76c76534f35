// The paste strategy the host's clipboard code calls on its own thread:
// paste-special and option entries for a metafile picture, and for an
// object on the clipboard that can be embedded or linked; the block `cma`
// shared with the host.
#include "bramhold.h"
#include "bramhold_host_text.h"
#include "bramhold_settings.h"

#include "olelite.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>

int32_t cma[BRAMHOLD_CMA_WORDS];

namespace {

constexpr int kStrategyWord = 4, kFormatWord = 5, kMetafileId = 18, kEmbeddedId = 19, kLinkedId = 20;
// The entries' text fields: 80 bytes, always terminated.
constexpr size_t kTextField = 80;

void putWord(unsigned char* at, int32_t value) {
    const uint32_t v = uint32_t(value);
    for (int k = 0; k < 4; ++k) at[k] = static_cast<unsigned char>(v >> (8 * k));
}

int32_t cmaWord(int index) { return std::atomic_ref<int32_t>(cma[index]).load(std::memory_order_relaxed); }
void setCmaWord(int index, int32_t value) { std::atomic_ref<int32_t>(cma[index]).store(value, std::memory_order_relaxed); }

struct Lists {
    int32_t* entryCount;
    unsigned char** entries;
    unsigned char** options;
    int32_t* optionCount;
};

// One paste entry and one option entry for format with text and the host's
// identifier.
void writeEntries(Lists& l, int32_t format, const std::string& text, int32_t id) {
    const size_t n = std::min(text.size(), kTextField - 1);
    unsigned char* e = *l.entries;
    std::memset(e, 0, BRAMHOLD_PASTE_ENTRY);
    putWord(e, format);
    putWord(e + 4, 2);
    std::memcpy(e + 12, text.data(), n);
    putWord(e + 92, id);
    putWord(e + 96, 2);
    *l.entries += BRAMHOLD_PASTE_ENTRY;
    ++*l.entryCount;
    unsigned char* o = *l.options;
    std::memset(o, 0, BRAMHOLD_PASTE_OPTION);
    putWord(o, format);
    putWord(o + 4, 2);
    putWord(o + 8, 1);
    putWord(o + 12, id);
    std::memcpy(o + 16, text.data(), n);
    *l.options += BRAMHOLD_PASTE_OPTION;
    ++*l.optionCount;
}

bool offers(IDataObject* data, CLIPFORMAT format, DWORD tymed) {
    FORMATETC f{format, nullptr, DVASPECT_CONTENT, -1, tymed};
    return data->QueryGetData(&f) == S_OK;
}

CLSID classFromBytes(const uint8_t* b) {
    CLSID c{};
    c.Data1 = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
    c.Data2 = uint16_t(b[4] | b[5] << 8);
    c.Data3 = uint16_t(b[6] | b[7] << 8);
    for (int k = 0; k < 8; ++k) c.Data4[k] = b[8 + k];
    return c;
}

// What an object descriptor of the clipboard's object would say: the
// format the object is offered in (its storage, else its link source) and
// its class's full user type name.
struct Descriptor {
    UINT format = 0;
    std::string userType;
};
bool readDescriptor(IDataObject* data, Descriptor& d) {
    CLSID clsid{};
    STGMEDIUM medium{};
    const UINT embedded = olelite::embeddedObjectFormat(), link = olelite::linkSourceFormat();
    FORMATETC f{CLIPFORMAT(embedded), nullptr, DVASPECT_CONTENT, -1, TYMED_ISTORAGE};
    if (offers(data, f.cfFormat, f.tymed) && SUCCEEDED(data->GetData(&f, &medium))) {
        const bool ok = medium.tymed == TYMED_ISTORAGE && SUCCEEDED(ReadClassStg(medium.pstg, &clsid));
        ReleaseStgMedium(&medium);
        if (!ok) return false;
        d.format = embedded;
    } else {
        f = FORMATETC{CLIPFORMAT(link), nullptr, DVASPECT_CONTENT, -1, TYMED_ISTREAM};
        if (!offers(data, f.cfFormat, f.tymed) || FAILED(data->GetData(&f, &medium))) return false;
        uint8_t bytes[16]{};
        ULONG read = 0;
        const bool ok = medium.tymed == TYMED_ISTREAM && SUCCEEDED(medium.pstm->Read(bytes, 16, &read)) && read == 16;
        ReleaseStgMedium(&medium);
        if (!ok) return false;
        clsid = classFromBytes(bytes);
        d.format = link;
    }
    d.userType = olelite::narrow(olelite::classUserType(clsid)).substr(0, 79);
    return true;
}

// Entries for the clipboard's object when it is offered in format.
bool objectEntries(Lists& l, int32_t format) {
    IDataObject* data = nullptr;
    if (FAILED(OleGetClipboard(&data)) || data == nullptr) return false;
    bool written = false;
    const bool pictures = offers(data, CF_ENHMETAFILE, TYMED_ENHMF) || offers(data, CF_METAFILEPICT, TYMED_MFPICT);
    Descriptor d;
    if (pictures && readDescriptor(data, d) && int32_t(d.format) == format) {
        const bramhold::HostTexts& texts = bramhold::hostTexts();
        if (OleQueryCreateFromData(data) == S_OK) {
            writeEntries(l, format, bramhold::formatHostText(texts.pasteSpecialEmbedded, {d.userType}, kTextField),
                         cmaWord(kEmbeddedId));
            setCmaWord(kFormatWord, format);
            written = true;
        }
        if (OleQueryLinkFromData(data) == S_OK) {
            writeEntries(l, format, bramhold::formatHostText(texts.pasteSpecialLinked, {d.userType}, kTextField),
                         cmaWord(kLinkedId));
            setCmaWord(kFormatWord, format);
            written = true;
        }
    }
    data->Release();
    return written;
}

}  // namespace

extern "C" int bramholdClipboardNative_pasteStrategyAlternate(int32_t* entryCount, unsigned char** entries,
                                                               const int32_t* format, int32_t enable,
                                                               unsigned char** options, int32_t* optionCount) {
    if (enable == 0) return BRAMHOLD_PASTE_NONE;
    if (entryCount == nullptr || entries == nullptr || *entries == nullptr || format == nullptr ||
        options == nullptr || *options == nullptr || optionCount == nullptr)
        return BRAMHOLD_PASTE_NONE;
    Lists lists{entryCount, entries, options, optionCount};
    if (*format == CF_METAFILEPICT) {
        const char* text = bramhold::hostTexts().pasteSpecialMetafilePicture;
        writeEntries(lists, *format, std::string(text, strnlen(text, sizeof bramhold::hostTexts().pasteSpecialMetafilePicture)),
                     cmaWord(kMetafileId));
        setCmaWord(kStrategyWord, 3);
        return 0;
    }
    if (bramhold::setting(bramhold::settings().objectsOnPasteSpecialMenu) == 0) return BRAMHOLD_PASTE_NONE;
    OleInitialize(nullptr);
    const bool written = objectEntries(lists, *format);
    OleUninitialize();
    return written ? 0 : BRAMHOLD_PASTE_NONE;
}
