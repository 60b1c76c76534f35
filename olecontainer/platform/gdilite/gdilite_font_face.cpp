// gdilite: fonts through fontconfig and FreeType: the face of a logical
// font, its metrics and advances, and glyph outlines as path points
// (conic outline points become cubic Bezier triples).
#include "gdilite_font_face.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include <map>
#include <mutex>
#include <string>
#include <tuple>

namespace gdilite::detail {

// Turns a logical font into a sized FreeType face and answers metrics, text extents and outlines
// from it. loadFace must succeed first: it gets a file name through the remembered fontconfig
// match, then opens and sizes the face and keeps it in the GdiFont. Outlines flow from FreeType's
// decomposition through the four callbacks into OutlineSink, which converts them to screen points
// and marks where figures end. One non-recursive mutex covers the FreeType work, so code that
// holds it must not destroy a FontFace whose face is still set.
struct FontFace {
    FT_Face face = nullptr;
    ~FontFace();
};

}  // namespace gdilite::detail

using gdilite::detail::FontFace;
using gdilite::detail::PathPoint;

namespace {

// Allocated once and not freed, so a face destroyed during static teardown can still lock it.
std::mutex& freetypeLock() {
    static std::mutex* const m = new std::mutex;
    return *m;
}

FT_Library freetype() {
    // The initialiser runs once: if FreeType fails to start, the library stays null for the life
    // of the process and openFace fails each time.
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
    // The name may fill all LF_FACESIZE bytes without a terminator; the extra zeroed byte ends the
    // string.
    char face[LF_FACESIZE + 1] = {};
    std::memcpy(face, f.lfFaceName, LF_FACESIZE);
    if (face[0] != '\0') FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(face));
    FcPatternAddInteger(pattern, FC_WEIGHT, f.lfWeight >= 600 ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, f.lfItalic != 0 ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    // FcFontMatch expects a pattern that has been through both substitutions: the configuration's
    // rules first, then defaults for what is still unset.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    if (FcPattern* match = FcFontMatch(nullptr, pattern, &result)) {
        FcChar8* name = nullptr;
        // The string belongs to match, so it is copied into file before that pattern is destroyed.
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
    char face[LF_FACESIZE + 1] = {};
    std::memcpy(face, f.lfFaceName, LF_FACESIZE);
    // The key holds just what askFontconfig reads, so all heights of a face share one entry, and
    // weights 600 and 700 count as the same. An empty result is remembered too.
    const auto key = std::make_tuple(std::string(face), f.lfWeight >= 600, f.lfItalic != 0);
    std::lock_guard guard(*lock);
    auto at = known->find(key);
    if (at == known->end()) at = known->emplace(key, askFontconfig(f)).first;
    return at->second;
}

// A face of the file at the logical font's height (under the lock), or
// null.
std::shared_ptr<FontFace> openFace(const std::string& file, const LOGFONTA& font) {
    auto f = std::make_shared<FontFace>();
    if (freetype() == nullptr || FT_New_Face(freetype(), file.c_str(), 0, &f->face) != 0) {
        // A null face keeps the destructor from locking the mutex that loadFace already holds,
        // which would deadlock.
        f->face = nullptr;
        return nullptr;
    }
    // Height 0 means 12 pixels of em. Widening before taking the absolute value keeps the lowest
    // LONG from overflowing.
    const int64_t height = font.lfHeight == 0 ? 12 : std::llabs(int64_t(font.lfHeight));
    const FT_UInt pixels = FT_UInt(std::min<int64_t>(height, 32767));
    // A positive height is the cell (ascent and descent); a negative one
    // the em.
    FT_UInt em = pixels;
    // With 1000 units per em, ascender 900 and descender -300, the cell is 1.2 em: lfHeight 24
    // gives an em of 20 pixels, while -24 gives 24.
    if (font.lfHeight > 0 && f->face->units_per_EM != 0) {
        const double cell = double(f->face->ascender - f->face->descender) / f->face->units_per_EM;
        if (cell > 0) em = FT_UInt(std::max(1.0, std::round(pixels / cell)));
    }
    if (FT_Set_Pixel_Sizes(f->face, 0, std::max<FT_UInt>(em, 1)) != 0) {
        FT_Done_Face(f->face);
        f->face = nullptr;  // its destructor need not take the lock
        return nullptr;
    }
    return f;
}

// Receives FreeType's outline walk as path points (26.6 units, y up) about
// an origin on the screen (y down).
struct OutlineSink {
    std::vector<PathPoint>* path;
    double originX, originY;
    FT_Vector last{};
    size_t figureStart = 0;

    // With the origin at 10, 30, the vector 64, 128 is one pixel right and two up, so it lands at
    // 11, 28.
    POINT screen(const FT_Vector& v) const {
        return {LONG(std::lround(originX + v.x / 64.0)), LONG(std::lround(originY - v.y / 64.0))};
    }
    void add(const FT_Vector& v, uint8_t kind) {
        path->push_back({screen(v), kind});
        last = v;
    }
    // Flags the last point of the current figure; a figure without points is left alone, so no
    // earlier figure's point is touched.
    void closeFigure() {
        if (path->size() > figureStart) path->back().kind |= PT_CLOSEFIGURE;
    }
};

// FreeType reports no contour ends, so the start of the next contour closes the previous one;
// faceOutlines closes the last. Returning 0 lets the walk go on.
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
    // On one axis, from 0, control 96 and to 192 give c1 = 64 and c2 = 128. The start comes from
    // last, which is kept in unrounded font units so that rounding does not build up.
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

// The font's loaded face (under the lock), or null.
FT_Face faceOf(const GdiFont& font) { return font.face ? font.face->face : nullptr; }

}  // namespace

namespace gdilite::detail {

// Takes the lock itself, so the last reference to a loaded face must be dropped outside it.
FontFace::~FontFace() {
    if (face == nullptr) return;
    std::lock_guard guard(freetypeLock());
    FT_Done_Face(face);
}

// The lock is released during the slow match, so two threads may both match; the second check
// keeps the first face opened.
bool loadFace(GdiFont& font) {
    {
        std::lock_guard guard(freetypeLock());
        if (font.face) return true;
    }
    const std::string file = matchFont(font.logical);  // fontconfig, outside FreeType's lock
    if (file.empty()) return false;
    std::lock_guard guard(freetypeLock());
    if (!font.face) font.face = openFace(file, font.logical);  // unless another thread was first
    return font.face != nullptr;
}

bool faceMetrics(GdiFont& font, TEXTMETRICA& metrics) {
    std::lock_guard guard(freetypeLock());
    FT_Face face = faceOf(font);
    if (face == nullptr) return false;
    const FT_Size_Metrics& m = face->size->metrics;
    metrics = TEXTMETRICA{};
    // The values are in 64ths of a pixel and the descender is negative below the baseline: 1216
    // and -320 give ascent 19, descent 5 and height 24; with an em of 20 the internal leading is
    // 4.
    metrics.tmAscent = LONG(m.ascender / 64);
    metrics.tmDescent = LONG(-m.descender / 64);
    metrics.tmHeight = metrics.tmAscent + metrics.tmDescent;
    metrics.tmInternalLeading = metrics.tmHeight - LONG(m.y_ppem);
    metrics.tmMaxCharWidth = LONG(m.max_advance / 64);
    // The advance of x stands for the average width; if it cannot be loaded, half the widest
    // advance is used.
    metrics.tmAveCharWidth = FT_Load_Char(face, 'x', FT_LOAD_NO_BITMAP) == 0 ? LONG(face->glyph->advance.x / 64)
                                                                               : metrics.tmMaxCharWidth / 2;
    metrics.tmWeight = font.logical.lfWeight;
    return true;
}

bool faceExtent(GdiFont& font, const std::vector<uint16_t>& text, SIZE& size) {
    std::lock_guard guard(freetypeLock());
    FT_Face face = faceOf(font);
    if (face == nullptr) return false;
    double advance = 0;
    for (uint16_t c : text) {
        // Unhinted advances keep their fractions and are rounded once at the end: ten of 6.4
        // pixels make 64, not 60. A character that fails to load adds nothing.
        if (FT_Load_Char(face, c, FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING) == 0) advance += face->glyph->advance.x / 64.0;
    }
    size.cx = LONG(std::lround(advance));
    size.cy = LONG((face->size->metrics.ascender - face->size->metrics.descender) / 64);
    return true;
}

bool faceOutlines(GdiFont& font, const std::vector<uint16_t>& text, int x, int y, std::vector<PathPoint>& path) {
    std::lock_guard guard(freetypeLock());
    FT_Face face = faceOf(font);
    if (face == nullptr) return false;
    // The caller's y is the top of the text but outlines are measured from the baseline: y 100
    // with ascent 19 puts the baseline at 119.
    const double ascent = face->size->metrics.ascender / 64.0;
    double penX = x;
    const FT_Outline_Funcs funcs{moveTo, lineTo, conicTo, cubicTo, 0, 0};
    for (uint16_t c : text) {
        if (FT_Load_Char(face, c, FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING) != 0) continue;
        if (face->glyph->format != FT_GLYPH_FORMAT_OUTLINE) continue;
        OutlineSink sink{&path, penX, y + ascent};
        // Points are appended to what path already holds, so the figure must start at its present
        // end, or the first moveTo would close a figure that is not this glyph's.
        sink.figureStart = path.size();
        FT_Outline_Decompose(&face->glyph->outline, &funcs, &sink);
        sink.closeFigure();
        penX += face->glyph->advance.x / 64.0;
    }
    return true;
}

}  // namespace gdilite::detail
