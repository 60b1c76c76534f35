// bramhold_buildElmdscrFromMetafile: a standard metafile's bits (from its
// handle or the file "c:\m.wmf"), the walk over its records with a fault
// guard per record and the completion bar for long ones, and the chain
// handed back (to the host application first with AddWhiteBackground).
#include "bramhold.h"
#include "bramhold_settings.h"
#include "wmfxlate_walk.h"

#include "gdilite.h"

#include <cinttypes>
#include <cstring>
#include <vector>

// Turns a standard metafile into an element chain: the bits are copied into memory,
// interpretRecord is called until the bytes or the records end, and the chain collected in the
// shared TranslatorState is detached and handed over. Faults are caught per record, so a damaged
// record does not cost the elements already made. The callback words held here are used when the
// white background setting is on, so they have to be filled in before such a translation.
DlmPublish publishToDlm{};

namespace wmfxlate {

namespace {

constexpr size_t kHeaderBytes = 18;
constexpr size_t kLongWords = 1024;
constexpr DWORD kMaxFileBytes = 500000;
constexpr uint32_t kPlaceableKey = 0x9AC6CDD7;
constexpr size_t kPlaceableBytes = 22;

// The bits of the file "c:\m.wmf" (at most 500000 bytes), without a
// placeable header.
std::vector<uint8_t> fileBits() {
    std::vector<uint8_t> bits;
    HANDLE file = CreateFileA("c:\\m.wmf", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        if (bramhold::setting(bramhold::settings().debugBreak) != 0) DebugBreak();
        return bits;
    }
    DWORD high = 0;
    // A longer file is cut, not refused: of 700000 bytes the first 500000 are read.
    const DWORD size = std::min(GetFileSize(file, &high), kMaxFileBytes);
    bits.resize(high != 0 || size == INVALID_FILE_SIZE ? kMaxFileBytes : size);
    DWORD read = 0;
    if (!ReadFile(file, bits.data(), DWORD(bits.size()), &read, nullptr)) read = 0;
    // Trims the buffer to what was really read. A failed read leaves it empty, which the caller
    // treats as a failed fetch.
    bits.resize(read);
    CloseHandle(file);
    // The length is tested first, so the key is read only when a whole placeable header is there
    // to be removed.
    if (bits.size() >= kPlaceableBytes && MetaRecordReader(bits.data(), bits.size()).u32(0) == kPlaceableKey) {
        bits.erase(bits.begin(), bits.begin() + kPlaceableBytes);
    }
    return bits;
}

// Takes over the handle: it is deleted even when no bits could be fetched, so the caller must not
// use it afterwards. The first call asks for the size and the second copies; the last resize drops
// the spare 32 bytes.
std::vector<uint8_t> handleBits(HMETAFILE metafile) {
    std::vector<uint8_t> bits;
    const UINT size = GetMetaFileBitsEx(metafile, 0, nullptr);
    if (size != 0) {
        bits.resize(size_t(size) + 32);
        bits.resize(GetMetaFileBitsEx(metafile, size, bits.data()));
    }
    DeleteMetaFile(metafile);
    return bits;
}

// Opens the bar on construction and closes it on destruction, so leaving the walk's block by any
// normal route closes it. When off, it does nothing.
class CompletionBar {
public:
    explicit CompletionBar(bool on) : on_(on) {
        if (!on_) return;
        char text[100];
        zelResource_loadFromStringList(text, 0, 2, 1, sizeof text);
        bramholdUtil_openCompletionBar(text);
    }
    ~CompletionBar() {
        if (on_) bramholdUtil_closeCompletionBar();
    }
    // Calls the host only when the whole percentage changes: 1500 of 6000 bytes gives 25, and 1510
    // gives 25 again and is dropped.
    void show(size_t done, size_t total) {
        if (!on_ || total == 0) return;
        const int percent = int(done * 100 / total);
        if (percent == last_) return;
        last_ = percent;
        bramholdUtil_updateCompletionBar(nullptr, percent);
    }

private:
    bool on_;
    // Lies outside the percentages, so the first one is shown even if it is 0.
    int last_ = -1;
};

}  // namespace

}  // namespace wmfxlate

extern "C" int bramhold_buildElmdscrFromMetafile(ZelElmdscr** out, void* metafile) {
    using namespace wmfxlate;
    TranslatorLog log("c:\\meta.txt");
    log_printf(2, "bramhold_buildElmdscrFromMetafile: Using hmfMem %#08" PRIxPTR "\n",
               reinterpret_cast<uintptr_t>(metafile));
    const std::vector<uint8_t> bits =
        metafile != nullptr ? handleBits(static_cast<HMETAFILE>(metafile)) : fileBits();
    if (bits.empty()) {
        hostPrint("Image fetch failure! (%d)\n", int(GetLastError()));
        return -1;
    }
    TranslatorState& s = translatorState();
    // Each metafile starts from a fresh state, whatever the last one left.
    setUpState(s);
    s.chain = nullptr;
    // Records start after the 18-byte metafile header. Shorter bits give start == end, so the loop
    // does not run and the result is -1.
    const size_t start = std::min(kHeaderBytes, bits.size());
    const size_t end = bits.size();
    int result = kGoOn;
    int32_t records = 0;
    {
        // The size is compared in 16-bit words, so the bar appears from 2050 bytes on.
        CompletionBar bar(bits.size() / 2 > kLongWords);
        size_t position = start;
        while (position < end) {
            log.printf("#%3d: ", records);
            // The loop has no step of its own: interpretRecord has to move position on, also for a
            // record that faults, or the walk would not end.
            const DWORD fault = w32lite::guardedCall([&] { result = interpretRecord(s, bits.data(), position, end, log); });
            if (fault != 0) {
                hostPrint("%s Error translating metafile record %d.\n", bramhold::hostTexts().messageFromLiveLinks,
                          records);
                result = kGoOn;
            }
            ++records;
            if (records % 25 == 0) bar.show(position - start, end - start);
            if (result != kGoOn) break;
        }
    }
    // Running out of bytes and reaching the end record both count as complete. After any other
    // result the elements made so far are still handed over.
    if (result != kGoOn && result != kEndRecord) {
        log.printf("Image is incomplete. processed %d records\n", records);
        log_printf(2, "Image is incomplete. processed %d records\n", records);
    }
    log.finish();
    tearDownState(s);
    ZelElmdscr* chain = s.chain;
    s.chain = nullptr;
    if (chain == nullptr) return -1;
    if (bramhold::setting(bramhold::settings().addWhiteBackground) != 0) {
        // Called before handChainOver, while this function still holds the chain.
        dlmSystem_callZelFunction(publishToDlm.callbackWord1, publishToDlm.callbackWord2, chain);
    }
    handChainOver(chain, out);
    return 0;
}
