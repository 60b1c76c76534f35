// olelite: task memory and wide-string helpers.
#include "olelite_com.h"
#include "olelite_malloc.h"

#include <cstring>

// Gives out and frees task memory through the IMalloc that CoGetMalloc returns, and converts
// between byte and wide strings. Each call fetches the allocator and releases it again; taskCopy
// builds on CoTaskMemAlloc, so its result goes back through CoTaskMemFree.
void* CoTaskMemAlloc(SIZE_T size) {
    IMalloc* malloc = nullptr;
    if (FAILED(CoGetMalloc(MEMCTX_TASK, &malloc))) return nullptr;
    void* block = malloc->Alloc(size);
    malloc->Release();
    return block;
}

void CoTaskMemFree(void* block) {
    IMalloc* malloc = nullptr;
    if (FAILED(CoGetMalloc(MEMCTX_TASK, &malloc))) return;
    malloc->Free(block);
    malloc->Release();
}

namespace olelite {

// Widens through unsigned char, so byte 0xE9 becomes U+00E9 and not a sign-extended 0xFFE9.
std::u16string wide(const std::string& text) {
    std::u16string out;
    out.reserve(text.size());
    for (char c : text) out.push_back(static_cast<char16_t>(static_cast<unsigned char>(c)));
    return out;
}

// Code units above 0xFF become '?', so such text does not survive a round trip.
std::string narrow(const std::u16string& text) {
    std::string out;
    out.reserve(text.size());
    for (char16_t c : text) out.push_back(c <= 0xFF ? static_cast<char>(c) : '?');
    return out;
}

// A null text counts as length 0.
size_t wideLength(LPCOLESTR text) {
    size_t n = 0;
    if (text != nullptr)
        while (text[n] != 0) ++n;
    return n;
}

// Allocates one unit more for the closing zero; returns null when memory runs out.
LPOLESTR taskCopy(const std::u16string& text) {
    auto* copy = static_cast<LPOLESTR>(CoTaskMemAlloc((text.size() + 1) * sizeof(OLECHAR)));
    if (copy == nullptr) return nullptr;
    std::memcpy(copy, text.data(), text.size() * sizeof(OLECHAR));
    copy[text.size()] = 0;
    return copy;
}

}  // namespace olelite
