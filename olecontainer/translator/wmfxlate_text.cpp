// Text: fonts made from logical fonts (host font number with substitutes,
// height, width, weight class) and the text records as host text elements
// (position, justification, rotation, slant, one element per character
// with inter-character spacing, the opaque background box).
#include "wmfxlate_output.h"

#include "bramhold.h"
#include "bramhold_host_text.h"
#include "bramhold_settings.h"
#include "gdilite_codepage.h"
#include "wmfxlate_walk.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace wmfxlate {

namespace {

// A text record passes through readText, which unpacks it into a TextRecord, and then drawText,
// which paints the opaque box, moves the current position and creates the text. The text goes to
// strokeText if that is switched on and the font allows it, otherwise to host elements, as one run
// or character by character. drawText takes the font number, size, weight class and stroke font
// from the object entry, so makeFont must have filled that entry first. Host text is built in
// record coordinates and transformed afterwards, while the box is transformed corner by corner.
constexpr size_t kParams = 6;
constexpr uint16_t kUpdatePosition = 1;  // TA_UPDATECP
constexpr uint16_t kOpaque = 2;          // ETO_OPAQUE

// Both ends are covered: 400 gives 0, 401 gives 1, 700 gives 2 and 1000 gives 3, while negative
// weights and those above 1000 fall back to 0.
int32_t weightClass(int32_t weight) {
    if (weight >= 0 && weight <= 400) return 0;
    if (weight <= 600 && weight > 400) return 1;
    if (weight <= 800 && weight > 600) return 2;
    if (weight <= 1000 && weight > 800) return 3;
    return 0;
}

void substitutionMessage(const std::string& requested, const std::string& substitute) {
    const char* format = bramhold::hostTexts().substitutingFont;
    const std::string text = bramhold::formatHostText(format, {requested, substitute}, 513);
    const char* message = text.c_str();
    // An empty name and "System" are replaced without telling the user.
    if (requested.empty() || requested == "System") return;
    zelOutput_error(message);
    hostPrint("%s %s\n", bramhold::hostTexts().messageFromLiveLinks, message);
}

// Alignment 30 is baseline 24 plus centre 6, so column 2 of the baseline row gives 8. Bottom
// alignment gives 127 whatever the horizontal part is.
int32_t justificationOf(int32_t align) {
    const int horizontal = align & 6;  // 0 left, 2 right, 6 centre
    const int vertical = align & 24;   // 0 top, 8 bottom, 24 baseline
    const int column = horizontal == 2 ? 1 : horizontal == 6 ? 2 : 0;
    static constexpr int32_t kTop[] = {0, 12, 6}, kBaseline[] = {2, 14, 8};
    if (vertical == 8) return 127;
    return vertical == 24 ? kBaseline[column] : kTop[column];
}

struct TextRecord {
    int32_t x = 0, y = 0;
    uint16_t options = 0;
    bool hasBox = false;
    int32_t box[4] = {};  // left, top, right, bottom
    std::string text;
    std::vector<int16_t> spacing;
};

// Type 0x0521 stores count, string, y, x; the other layout stores y, x, count, options, an
// optional box, the string and optional spacing. In both, y comes before x.
TextRecord readText(uint16_t type, const MetaRecordReader& r) {
    TextRecord t;
    if (type == 0x0521) {
        const size_t count = r.u16(kParams);
        // The string is copied through the raw pointer, so its extent is checked against the
        // record first.
        r.check(kParams + 2, count);
        t.text.assign(reinterpret_cast<const char*>(r.data()) + kParams + 2, count);
        // Strings are padded to an even length: 5 characters take 6 bytes, which puts y at byte
        // 14.
        const size_t after = kParams + 2 + ((count + 1) & ~size_t(1));
        t.y = r.i16(after);
        t.x = r.i16(after + 2);
        return t;
    }
    t.y = r.i16(kParams);
    t.x = r.i16(kParams + 2);
    const size_t count = r.u16(kParams + 4);
    t.options = r.u16(kParams + 6);
    size_t at = kParams + 8;
    // Any option bit, not just the opaque one, means that a box of 8 bytes precedes the string.
    if (t.options != 0) {
        t.hasBox = true;
        for (int i = 0; i < 4; ++i) t.box[i] = r.i16(at + size_t(i) * 2);
        at += 8;
    }
    r.check(at, count);
    t.text.assign(reinterpret_cast<const char*>(r.data()) + at, count);
    at += (count + 1) & ~size_t(1);
    // The spacing array when the record holds one for every character.
    if (at + count * 2 <= r.size()) {
        // There is one entry per byte of text, so a two-byte character has two of them.
        for (size_t i = 0; i < count; ++i) t.spacing.push_back(r.i16(at + i * 2));
    }
    return t;
}

}  // namespace

void ElementDrawing::makeFont(TranslatorState&, ObjectEntry& font) {
    const LogFont& f = font.font;
    int32_t number = 0;
    if (bramholdUtil_fontNumberFromName(&number, f.name.c_str()) != 0) {
        double h = 0, w = 0;
        zelText_getFontInfo(&number, &h, &w);
        substitutionMessage(f.name, "");
    }
    font.fontNumber = number;
    // A LogFont height may be negative to choose another way of measuring; the sign is dropped, so
    // -24 and 24 both give 24.
    double height = std::abs(double(f.height));
    if (height == 0) {
        double cap = 0;
        if (zelFontMgr_getCapHeight(&cap, number) == 0) height = cap;
    }
    double width = std::abs(double(f.width));
    if (width == 0) zelFontMgr_getnWidth(&width, number, height);
    // This also catches a width that is still 0 after the query. With height 20, a width of 120 is
    // replaced by 14.
    if (width < 1 || width > 100) width = 0.7 * height;
    font.textHeight = height;
    font.textWidth = width;
    font.weight = weightClass(f.weight);
    // An entry that is filled again must not keep its former stroke font when the setting is now
    // off.
    font.strokeFont.reset();
    if (bramhold::setting(bramhold::settings().windowsToStrokeText) != 0) font.strokeFont = makeStrokeFont(f);
}

void ElementDrawing::drawText(TranslatorState& s, uint16_t type, const MetaRecordReader& r) {
    DrawingState& d = s.current();
    const TextRecord t = readText(type, r);
    const ObjectEntry& font = s.objects[size_t(d.font)];
    const int32_t h = int32_t(std::abs(font.textHeight));
    // With this flag the record's own coordinates are ignored and the text starts at the current
    // position.
    const bool update = (d.textAlign & kUpdatePosition) != 0;
    const int32_t startX = update ? d.x : t.x, startY = update ? d.y : t.y;  // before the position moves
    double x = startX;
    // Integer division: a height of 20 moves host text by 3. strokeText gets the unshifted start
    // instead.
    double y = startY + h / 6;
    if ((t.options & kOpaque) != 0 && t.hasBox) {
        if (bramhold::setting(bramhold::settings().allowFilledBackgroundText) != 0) {
            std::vector<ZelDPoint3d> box;
            // The fifth corner repeats the first to close the shape.
            const int32_t corners[5][2] = {{t.box[0], t.box[1]}, {t.box[2], t.box[1]}, {t.box[2], t.box[3]},
                                           {t.box[0], t.box[3]}, {t.box[0], t.box[1]}};
            for (const auto& c : corners) {
                ZelDPoint3d p{0, 0, 0};
                d.transform.apply(c[0], c[1], p.x, p.y);
                box.push_back(p);
            }
            if (ZelElmdscr* shape = createLines(nullptr, box, true, true)) {
                zelElmdscr_setSymbology(shape, d.backgroundColour, 0, 0);
                zelElmdscr_addFill(shape, d.backgroundColour);
                zelElmdscr_initOrAddToChain(&s.chain, shape);
            }
        } else {
            log_printf(2, " Supressing text fill by efAllowFilledBackgroundText, ");
        }
    }
    if (update) {
        // The position moves on character by character.
        const double startX = d.x;
        for (size_t i = 0; i < t.text.size(); ++i) {
            const char c = t.text[i];
            // The index skips the trail byte, so the pair advances the position once and the trail
            // byte is not tested as a line character.
            if (IsDBCSLeadByte(uint8_t(c)) && i + 1 < t.text.size()) ++i;  // one character of two bytes
            if (c == '\n') {
                // A line feed moves by four thirds of the height, 40 for a height of 30.
                d.y += h + h / 3;
            } else if (c == '\r') {
                d.x = int32_t(startX);
            } else {
                d.x += int32_t(font.textWidth);
            }
        }
    }
    // Blank text leaves only here, after its background has been drawn and the position moved.
    if (t.text.empty() || t.text == " ") return;
    if (bramhold::setting(bramhold::settings().windowsToStrokeText) != 0 &&
        strokeText(s, font, t.text, startX, startY)) {
        return;
    }
    const double height = font.textHeight * d.mirrorY, width = font.textWidth * d.mirrorX;
    const int32_t justification = justificationOf(d.textAlign);
    // Escapement counts tenths of a degree, so 900 becomes a rotation of -90.
    const double rotation = font.font.escapement == 0 ? 0.0 : -(font.font.escapement / 10.0);
    const double slant = font.font.italic != 0 ? -15.0 : 0.0;
    const int32_t colour = d.textColour;
    // Made in the record's coordinates and sizes, then transformed.
    const ZelTMatrix transform = d.transform.host();
    // The order matters: position and sizes are in record units until the transform is applied.
    // The result is null for an empty string or when creation fails.
    auto makeText = [&](const std::vector<uint16_t>& chars, double atX, double atY) -> ZelElmdscr* {
        const ZelDPoint3d origin{atX, atY, 0};
        ZelElmdscr* text = nullptr;
        if (chars.empty() || zelText_createWide(&text, nullptr, chars.data(), int32_t(chars.size()), &origin,
                                                font.fontNumber, height, width, justification, rotation, slant,
                                                font.weight) != 0) {
            return nullptr;
        }
        zelElement_transform(text, &transform);
        zelElmdscr_setSymbology(text, colour, 0, font.weight);
        return text;
    };
    const bool spaced = bramhold::setting(bramhold::settings().useInterCharacterSpacing) != 0 &&
                        (!t.spacing.empty() || d.charExtra != 0);
    if (!spaced) {
        // One text run of the whole string, cut to the clipping block.
        const int n = MultiByteToWideChar(CP_ACP, 0, t.text.data(), int(t.text.size()), nullptr, 0);
        // The first call only counts; a two-byte character becomes one wide character, so n can be
        // smaller than the byte count.
        std::vector<uint16_t> chars(size_t(std::max(n, 0)));
        if (n > 0) MultiByteToWideChar(CP_ACP, 0, t.text.data(), int(t.text.size()), chars.data(), n);
        addClipped(s, makeText(chars, x, y));
        return;
    }
    const double e = font.font.escapement / 10.0 * 3.14159265358979323846 / 180.0;
    // Positions without an entry count as 0, so the loop also works with charExtra alone.
    auto spacingAt = [&](size_t i) { return i < t.spacing.size() ? t.spacing[i] : 0; };
    for (size_t i = 0; i < t.text.size(); ++i) {
        // A lead byte and its trail byte are one character: lead x 256 + trail.
        const uint8_t byte = uint8_t(t.text[i]);
        double advance = spacingAt(i) + d.charExtra;
        uint16_t c = byte;
        if (IsDBCSLeadByte(byte) && i + 1 < t.text.size()) {
            c = uint16_t(byte << 8 | uint8_t(t.text[i + 1]));
            // The increment takes the trail byte's spacing and skips that byte in one step.
            // Entries 12 and 0 advance by 12 plus a single charExtra.
            advance += spacingAt(++i);
        }
        if (ZelElmdscr* text = makeText({c}, x, y)) zelElmdscr_initOrAddToChain(&s.chain, text);
        x += advance * std::cos(e);
        // The angle is negated because y grows downwards: an escapement of 900 and an advance of
        // 10 move y by -10 and leave x practically unchanged.
        y += advance * std::sin(-e);
    }
}

}  // namespace wmfxlate
