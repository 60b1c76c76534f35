// olelite: an enumerator over a list of formats.
#include "olelite_data.h"

#include <algorithm>
#include <new>
#include <vector>

namespace {

// Hands out a private copy of a format list batch by batch through one cursor. newFormatEnumerator
// copies the caller's array and starts the cursor at 0; Next and Skip move it forward and Reset
// puts it back. The cursor stays between 0 and formats_.size(), which lets Skip subtract without
// wrapping.
class FormatList final : public olelite::Unknown<IEnumFORMATETC, IID_IEnumFORMATETC> {
public:
    FormatList(std::vector<FORMATETC> formats, size_t next) : formats_(std::move(formats)), next_(next) {}
    HRESULT Next(ULONG count, FORMATETC* formats, ULONG* fetched) override {
        if (formats == nullptr && count != 0) return E_POINTER;
        ULONG n = 0;
        for (; n < count && next_ < formats_.size(); ++n) formats[n] = formats_[next_++];
        if (fetched != nullptr) *fetched = n;
        return n == count ? S_OK : S_FALSE;
    }
    HRESULT Skip(ULONG count) override {
        const size_t left = formats_.size() - next_;
        // The step is clipped to what is left: with 3 formats and next_ at 2, Skip(5) moves to 3
        // and returns S_FALSE.
        next_ += std::min<size_t>(left, count);
        return count <= left ? S_OK : S_FALSE;
    }
    HRESULT Reset() override {
        next_ = 0;
        return S_OK;
    }
    // The copy starts at the current position, and the two cursors then move independently.
    HRESULT Clone(IEnumFORMATETC** copy) override {
        if (copy == nullptr) return E_POINTER;
        *copy = new (std::nothrow) FormatList(formats_, next_);
        return *copy == nullptr ? E_OUTOFMEMORY : S_OK;
    }

private:
    std::vector<FORMATETC> formats_;
    size_t next_;
};

}  // namespace

namespace olelite {

IEnumFORMATETC* newFormatEnumerator(const FORMATETC* formats, size_t count) {
    if (formats == nullptr && count != 0) return nullptr;
    return new (std::nothrow) FormatList(std::vector<FORMATETC>(formats, formats + count), 0);
}

}  // namespace olelite
