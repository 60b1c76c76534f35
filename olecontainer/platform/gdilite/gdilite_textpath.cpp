// gdilite: the screen context: the selected font's metrics and extents,
// and paths of text outlines.
#include "gdilite_textpath.h"

#include "gdilite_codepage.h"
#include "gdilite_context.h"
#include "gdilite_font_face.h"

#include <memory>
#include <vector>

using gdilite::detail::PathPoint;

namespace {

// Implements the screen context, which measures text and collects glyph outlines but paints
// nothing. GetDC makes a context without a font, and one must be selected before metrics, extents
// or textOut succeed. A path goes through BeginPath, text output, EndPath and GetPath in that
// order, tracked by pathOpen and pathClosed. Text is first turned into 16-bit characters by
// wideText, then handed to the face functions.
struct GdiScreenDc : GdiDc {
    std::shared_ptr<GdiFont> font;
    HGDIOBJ selected[3] = {};  // pen, brush, font
    int backgroundMode = OPAQUE;
    bool pathOpen = false, pathClosed = false;
    std::vector<PathPoint> path;

    // A font is selected once its face loads; pens and brushes are only
    // remembered (the context draws nothing but text into paths).
    HGDIOBJ select(HGDIOBJ handle, const std::shared_ptr<GdiDrawObject>& object) override {
        if (object->kind == GdiDrawObject::font) {
            auto f = std::static_pointer_cast<GdiFont>(object);
            // Loading comes first, so a font that fails leaves the earlier font and selection in
            // place.
            if (!gdilite::detail::loadFace(*f)) return nullptr;
            font = std::move(f);
        }
        // The kind is the index, so its values must follow the order pen, brush, font.
        HGDIOBJ previous = selected[object->kind];
        selected[object->kind] = handle;
        return previous;
    }
    int setBackgroundMode(int mode) override {
        if (mode != TRANSPARENT && mode != OPAQUE) return 0;
        const int previous = backgroundMode;
        backgroundMode = mode;
        return previous;
    }
    BOOL textOut(int x, int y, const char* text, int length) override;
};

// Null for a handle of another type. The shared pointer keeps the context alive during the call
// even if its handle is closed meanwhile.
std::shared_ptr<GdiScreenDc> screenOf(HDC dc) {
    return w32lite::findHandleOf<GdiScreenDc>(static_cast<HANDLE>(dc));
}

// The text's characters in the ANSI code page; false when it has bytes the
// code page does not know.
bool wideText(const char* text, int count, std::vector<uint16_t>& wide) {
    wide.assign(size_t(count) + 1, 0);
    // A result of 0 means failure, so empty text skips the call and succeeds with no characters.
    const int n = count == 0 ? 0 : MultiByteToWideChar(CP_ACP, 0, text, count, wide.data(), int(wide.size()));
    if (count != 0 && n == 0) return false;
    wide.resize(size_t(n));
    return true;
}

BOOL GdiScreenDc::textOut(int x, int y, const char* text, int length) {
    if (!font) return FALSE;
    if (!pathOpen) return TRUE;  // nothing is drawn on the screen itself
    std::vector<uint16_t> wide;
    if (!wideText(text, length, wide)) return FALSE;
    return gdilite::detail::faceOutlines(*font, wide, x, y, path) ? TRUE : FALSE;
}

}  // namespace

HDC GetDC(void* window) {
    if (window != nullptr) return nullptr;
    return w32lite::addHandle(std::make_shared<GdiScreenDc>());
}

// The type check keeps another kind of handle from being closed here.
int ReleaseDC(void*, HDC dc) { return screenOf(dc) && CloseHandle(static_cast<HANDLE>(dc)) ? 1 : 0; }

BOOL GetTextMetricsA(HDC dc, TEXTMETRICA* metrics) {
    auto d = screenOf(dc);
    if (!d || !d->font || metrics == nullptr) return FALSE;
    return gdilite::detail::faceMetrics(*d->font, *metrics) ? TRUE : FALSE;
}

BOOL GetTextExtentPoint32A(HDC dc, const char* text, int count, SIZE* size) {
    auto d = screenOf(dc);
    std::vector<uint16_t> wide;
    // wideText runs last because it relies on a non-null text and a count of at least 0.
    if (!d || !d->font || text == nullptr || count < 0 || size == nullptr || !wideText(text, count, wide)) {
        return FALSE;
    }
    return gdilite::detail::faceExtent(*d->font, wide, *size) ? TRUE : FALSE;
}

BOOL BeginPath(HDC dc) {
    auto d = screenOf(dc);
    if (!d) return FALSE;
    d->path.clear();
    d->pathOpen = true;
    d->pathClosed = false;
    return TRUE;
}

BOOL EndPath(HDC dc) {
    auto d = screenOf(dc);
    if (!d || !d->pathOpen) return FALSE;
    d->pathOpen = false;
    d->pathClosed = true;
    return TRUE;
}

int GetPath(HDC dc, POINT* points, uint8_t* kinds, int count) {
    auto d = screenOf(dc);
    if (!d || !d->pathClosed || count < 0) return -1;
    const int n = int(d->path.size());
    // Answered before the buffers are checked, so a first call with null buffers can ask for the
    // size.
    if (count == 0) return n;
    // There is no partial copy: 12 points with count 10 give -1 and write nothing.
    if (count < n || points == nullptr || kinds == nullptr) return -1;
    for (int i = 0; i < n; ++i) {
        points[i] = d->path[size_t(i)].at;
        kinds[i] = d->path[size_t(i)].kind;
    }
    return n;
}
