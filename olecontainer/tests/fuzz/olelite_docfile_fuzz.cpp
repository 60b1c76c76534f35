// Fuzz target: a storage file over arbitrary bytes, opened from a file and
// from a byte array, every element of the tree walked and read.
#include "bramhold_storage_lockbytes.h"
#include "olelite.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Visits the elements of one storage, recursing into sub-storages and reading streams to their
// end. The root is depth 0, so levels 0 to 8 are listed and a storage at depth 9 is opened but not
// enumerated; this bounds the recursion on deeply nested input. An element that fails to open is
// skipped and the walk goes on.
void walk(IStorage* s, int depth) {
    IEnumSTATSTG* e = nullptr;
    if (depth > 8 || FAILED(s->EnumElements(0, nullptr, 0, &e))) return;
    STATSTG st{};
    ULONG n = 0;
    while (e->Next(1, &st, &n) == S_OK && n == 1) {
        if (st.type == STGTY_STORAGE) {
            IStorage* sub = nullptr;
            if (SUCCEEDED(s->OpenStorage(st.pwcsName, nullptr, STGM_SHARE_EXCLUSIVE | STGM_READ, nullptr, 0, &sub))) {
                walk(sub, depth + 1);
                sub->Release();
            }
        } else {
            IStream* stream = nullptr;
            if (SUCCEEDED(s->OpenStream(st.pwcsName, nullptr, STGM_SHARE_EXCLUSIVE | STGM_READ, 0, &stream))) {
                char buffer[4096];
                ULONG read = 0;
                // The data is discarded; a successful read of zero bytes marks the end of the
                // stream.
                while (SUCCEEDED(stream->Read(buffer, sizeof buffer, &read)) && read != 0) {
                }
                stream->Release();
            }
        }
        // The enumerator allocates each name for the caller, so it is freed here, after the opens
        // above have used it.
        CoTaskMemFree(st.pwcsName);
    }
    e->Release();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The process id keeps fuzzers running side by side from overwriting each other's file. The
    // path is built once, and each input truncates and rewrites the file.
    static const std::string path = [] {
        const char* tmp = std::getenv("TMPDIR");
        return std::string(tmp != nullptr ? tmp : "/tmp") + "/olelite-docfile-fuzz-" + std::to_string(::getpid());
    }();
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    IStorage* root = nullptr;
    const std::u16string name = olelite::wide(path);
    if (SUCCEEDED(StgOpenStorage(name.c_str(), nullptr, STGM_SHARE_EXCLUSIVE | STGM_READ, nullptr, 0, &root))) {
        walk(root, 0);
        root->Release();
    }
    std::remove(path.c_str());
    bramhold::ByteArray bytes;
    ULONG written = 0;
    // The array is sized before the bytes go in. Empty input skips the write, but opening a
    // storage over the empty array is still tried.
    if (SUCCEEDED(bytes.SetSize(size)) && size != 0) bytes.WriteAt(0, data, ULONG(size), &written);
    if (SUCCEEDED(StgOpenStorageOnILockBytes(&bytes, nullptr, STGM_SHARE_EXCLUSIVE | STGM_READ, nullptr, 0, &root))) {
        walk(root, 0);
        // The storage reads through the local byte array, so it must be released before that array
        // goes out of scope.
        root->Release();
    }
    return 0;
}
