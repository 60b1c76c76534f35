// gdilite: fonts through fontconfig and FreeType, the screen context and
// paths of text outlines (conic outline points become cubic Bezier
// triples).
#include "gdilite_textpath.h"

#include "gdilite_codepage.h"

#include <cmath>
#include <cstring>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include <map>
#include <mutex>
#include <tuple>
#include <string>
#include <vector>

namespace {

// FreeType's library is not safe across threads: one lock for all of it.
std::mutex& freetypeLock() {
    static std::mutex* const m = new std::mutex;
    return *m;
}

FT_Library freetype() {
    static FT_Library library = [] {
        FT_Library l = nullptr;
        return FT_Init_FreeType(&l) == 0 ? l : nullptr;
    }();
    return library;
}

// The font file fontconfig matches best to a face, weight and slant.
std::string askFontconfig(const LOGFONTA& f) {
    std::string file;
    FcPattern* pattern = FcPatternCreate();
    if (pattern == nullptr) return file;
    char face[33] = {};
    std::memcpy(face, f.lfFaceName, 32);
    if (face[0] != '\0') FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(face));
    FcPatternAddInteger(pattern, FC_WEIGHT, f.lfWeight >= 600 ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, f.lfItalic != 0 ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    if (FcPattern* match = FcFontMatch(nullptr, pattern, &result)) {
        FcChar8* name = nullptr;
        if (FcPatternGetString(match, FC_FILE, 0, &name) == FcResultMatch) file = reinterpret_cast<char*>(name);
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    return file;
}

// Matches are remembered: fontconfig's are slow and the fonts do not
// change while the process runs.
std::string matchFont(const LOGFONTA& f) {
    static std::mutex* const lock = new std::mutex;
    static auto* const known = new std::map<std::tuple<std::string, bool, bool>, std::string>;
    char face[33] = {};
    std::memcpy(face, f.lfFaceName, 32);
    const auto key = std::make_tuple(std::string(face), f.lfWeight >= 600, f.lfItalic != 0);
    std::lock_guard guard(*lock);
    auto at = known->find(key);
    if (at == known->end()) at = known->emplace(key, askFontconfig(f)).first;
    return at->second;
}

struct PathPoint {
    POINT at;
    uint8_t kind;
};

// Receives FreeType's outline walk as path points (26.6 units, y up) about
// an origin on the screen (y down).
struct OutlineSink {
    std::vector<PathPoint>* path;
    double originX, originY;
    FT_Vector last{};
    size_t figureStart = 0;

    POINT screen(const FT_Vector& v) const {
        return {int32_t(std::lround(originX + v.x / 64.0)), int32_t(std::lround(originY - v.y / 64.0))};
    }
    void add(const FT_Vector& v, uint8_t kind) {
        path->push_back({screen(v), kind});
        last = v;
    }
    void closeFigure() {
        if (path->size() > figureStart) path->back().kind |= PT_CLOSEFIGURE;
    }
};

int moveTo(const FT_Vector* to, void* user) {
    auto* s = static_cast<OutlineSink*>(user);
    s->closeFigure();
    s->figureStart = s->path->size();
    s->add(*to, PT_MOVETO);
    return 0;
}

int lineTo(const FT_Vector* to, void* user) {
    static_cast<OutlineSink*>(user)->add(*to, PT_LINETO);
    return 0;
}

int conicTo(const FT_Vector* control, const FT_Vector* to, void* user) {
    auto* s = static_cast<OutlineSink*>(user);
    // The quadratic's cubic: controls at 2/3 of the way to its control.
    const FT_Vector from = s->last;
    const FT_Vector c1{from.x + 2 * (control->x - from.x) / 3, from.y + 2 * (control->y - from.y) / 3};
    const FT_Vector c2{to->x + 2 * (control->x - to->x) / 3, to->y + 2 * (control->y - to->y) / 3};
    s->add(c1, PT_BEZIERTO);
    s->add(c2, PT_BEZIERTO);
    s->add(*to, PT_BEZIERTO);
    return 0;
}

int cubicTo(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
    auto* s = static_cast<OutlineSink*>(user);
    s->add(*c1, PT_BEZIERTO);
    s->add(*c2, PT_BEZIERTO);
    s->add(*to, PT_BEZIERTO);
    return 0;
}

}  // namespace

struct GdiFont : W32Object {
    LOGFONTA logical{};
    FT_Face face = nullptr;
    ~GdiFont() override {
        std::lock_guard guard(freetypeLock());
        if (face != nullptr) FT_Done_Face(face);
    }
};

struct GdiDc : W32Object {
    std::shared_ptr<GdiFont> font;
    HGDIOBJ selected = nullptr;
    int backgroundMode = OPAQUE;
    bool pathOpen = false, pathClosed = false;
    std::vector<PathPoint> path;
};

HFONT CreateFontIndirectA(const LOGFONTA* font) {
    if (font == nullptr) return nullptr;
    const std::string file = matchFont(*font);
    if (file.empty()) return nullptr;
    auto f = std::make_shared<GdiFont>();
    f->logical = *font;
    {
        std::lock_guard guard(freetypeLock());
        if (freetype() == nullptr || FT_New_Face(freetype(), file.c_str(), 0, &f->face) != 0) {
            f->face = nullptr;
            return nullptr;
        }
        const int64_t height = font->lfHeight == 0 ? 12 : std::llabs(int64_t(font->lfHeight));
        const FT_UInt pixels = FT_UInt(std::min<int64_t>(height, 32767));
        // A positive height is the cell (ascent and descent); a negative one
        // the em.
        FT_UInt em = pixels;
        if (font->lfHeight > 0 && f->face->units_per_EM != 0) {
            const double cell = double(f->face->ascender - f->face->descender) / f->face->units_per_EM;
            if (cell > 0) em = FT_UInt(std::max(1.0, std::round(pixels / cell)));
        }
        if (FT_Set_Pixel_Sizes(f->face, 0, std::max<FT_UInt>(em, 1)) != 0) return nullptr;
    }
    HFONT raw = f.get();
    w32lite::addHandle(std::move(f));
    return raw;
}

HDC GetDC(void* window) {
    if (window != nullptr) return nullptr;
    auto dc = std::make_shared<GdiDc>();
    HDC raw = static_cast<W32Object*>(dc.get());
    w32lite::addHandle(std::move(dc));
    return raw;
}

int ReleaseDC(void*, HDC dc) { return CloseHandle(static_cast<HANDLE>(dc)) ? 1 : 0; }

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
    auto d = w32lite::findHandleOf<GdiDc>(static_cast<HANDLE>(dc));
    auto f = w32lite::findHandleOf<GdiFont>(static_cast<HANDLE>(object));
    if (!d || !f) return nullptr;
    HGDIOBJ previous = d->selected;
    d->font = f;
    d->selected = object;
    return previous;
}

BOOL GetTextMetricsA(HDC dc, TEXTMETRICA* metrics) {
    auto d = w32lite::findHandleOf<GdiDc>(static_cast<HANDLE>(dc));
    if (!d || !d->font || metrics == nullptr) return FALSE;
    std::lock_guard guard(freetypeLock());
    const FT_Size_Metrics& m = d->font->face->size->metrics;
    *metrics = TEXTMETRICA{};
    metrics->tmAscent = int32_t(m.ascender / 64);
    metrics->tmDescent = int32_t(-m.descender / 64);
    metrics->tmHeight = metrics->tmAscent + metrics->tmDescent;
    metrics->tmInternalLeading = metrics->tmHeight - int32_t(m.y_ppem);
    metrics->tmMaxCharWidth = int32_t(m.max_advance / 64);
    metrics->tmAveCharWidth = FT_Load_Char(d->font->face, 'x', FT_LOAD_NO_BITMAP) == 0
                                  ? int32_t(d->font->face->glyph->advance.x / 64)
                                  : metrics->tmMaxCharWidth / 2;
    metrics->tmWeight = d->font->logical.lfWeight;
    return TRUE;
}

int SetBkMode(HDC dc, int mode) {
    auto d = w32lite::findHandleOf<GdiDc>(static_cast<HANDLE>(dc));
    if (!d || (mode != TRANSPARENT && mode != OPAQUE)) return 0;
    const int previous = d->backgroundMode;
    d->backgroundMode = mode;
    return previous;
}

BOOL BeginPath(HDC dc) {
    auto d = w32lite::findHandleOf<GdiDc>(static_cast<HANDLE>(dc));
    if (!d) return FALSE;
    d->path.clear();
    d->pathOpen = true;
    d->pathClosed = false;
    return TRUE;
}

namespace {

// The text's characters in the ANSI code page; false when it has bytes the
// code page does not know.
bool wideText(const char* text, int count, std::vector<uint16_t>& wide) {
    wide.assign(size_t(count) + 1, 0);
    const int n = count == 0 ? 0 : MultiByteToWideChar(CP_ACP, 0, text, count, wide.data(), int(wide.size()));
    if (count != 0 && n == 0) return false;
    wide.resize(size_t(n));
    return true;
}

}  // namespace

BOOL GetTextExtentPoint32A(HDC dc, const char* text, int count, SIZE* size) {
    auto d = w32lite::findHandleOf<GdiDc>(static_cast<HANDLE>(dc));
    std::vector<uint16_t> wide;
    if (!d || !d->font || text == nullptr || count < 0 || size == nullptr || !wideText(text, count, wide)) {
        return FALSE;
    }
    std::lock_guard guard(freetypeLock());
    FT_Face face = d->font->face;
    double advance = 0;
    for (uint16_t c : wide) {
        if (FT_Load_Char(face, c, FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING) == 0) advance += face->glyph->advance.x / 64.0;
    }
    size->cx = int32_t(std::lround(advance));
    size->cy = int32_t((face->size->metrics.ascender - face->size->metrics.descender) / 64);
    return TRUE;
}

BOOL TextOutA(HDC dc, int x, int y, const char* text, int count) {
    auto d = w32lite::findHandleOf<GdiDc>(static_cast<HANDLE>(dc));
    if (!d || !d->font || text == nullptr || count < 0) return FALSE;
    if (!d->pathOpen) return TRUE;  // nothing is drawn on the screen itself
    std::vector<uint16_t> wide;
    if (!wideText(text, count, wide)) return FALSE;
    const int n = int(wide.size());
    std::lock_guard guard(freetypeLock());
    FT_Face face = d->font->face;
    const double ascent = face->size->metrics.ascender / 64.0;
    double penX = x;
    const FT_Outline_Funcs funcs{moveTo, lineTo, conicTo, cubicTo, 0, 0};
    for (int i = 0; i < n; ++i) {
        if (FT_Load_Char(face, wide[size_t(i)], FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING) != 0) continue;
        if (face->glyph->format != FT_GLYPH_FORMAT_OUTLINE) continue;
        OutlineSink sink{&d->path, penX, y + ascent};
        sink.figureStart = d->path.size();
        FT_Outline_Decompose(&face->glyph->outline, &funcs, &sink);
        sink.closeFigure();
        penX += face->glyph->advance.x / 64.0;
    }
    return TRUE;
}

BOOL EndPath(HDC dc) {
    auto d = w32lite::findHandleOf<GdiDc>(static_cast<HANDLE>(dc));
    if (!d || !d->pathOpen) return FALSE;
    d->pathOpen = false;
    d->pathClosed = true;
    return TRUE;
}

int GetPath(HDC dc, POINT* points, uint8_t* kinds, int count) {
    auto d = w32lite::findHandleOf<GdiDc>(static_cast<HANDLE>(dc));
    if (!d || !d->pathClosed || count < 0) return -1;
    const int n = int(d->path.size());
    if (count == 0) return n;
    if (count < n || points == nullptr || kinds == nullptr) return -1;
    for (int i = 0; i < n; ++i) {
        points[i] = d->path[size_t(i)].at;
        kinds[i] = d->path[size_t(i)].kind;
    }
    return n;
}
