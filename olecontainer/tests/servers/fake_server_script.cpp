// Test servers: playing a FakeShapes script into a device context.
#include "fake_servers.h"

#include <cstdlib>
#include <cstring>
#include <sstream>

namespace fakeserver {

namespace {

// Plays a drawing script by cutting it into lines and reading each with its own string stream:
// first the operation's name, then its arguments. Pens, brushes and fonts are selected into the
// device context and stay in force for the lines after them, so the order of the script matters.
// Missing numbers leave zeros, and an unknown operation draws nothing.
COLORREF colourOf(std::istringstream& in) {
    std::string text;
    in >> text;
    return static_cast<COLORREF>(std::strtoul(text.c_str(), nullptr, 16));
}

// Reads whole pairs until one fails, so an odd number at the end is dropped: "0 0 10 5 7" gives
// two points.
std::vector<POINT> pointsOf(std::istringstream& in) {
    std::vector<POINT> points;
    LONG x = 0, y = 0;
    while (in >> x >> y) points.push_back({x, y});
    return points;
}

}  // namespace

void drawScript(HDC dc, const std::string& script) {
    std::vector<HGDIOBJ> made;
    std::string text = script;
    // The split comes before any parsing, so the words of a text line cannot hold a semicolon.
    for (char& c : text)
        if (c == ';') c = '\n';
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream in(line);
        std::string op;
        if (!(in >> op)) continue;
        HGDIOBJ object = nullptr;
        if (op == "pen") {
            int style = 0, width = 0;
            in >> style >> width;
            object = CreatePen(style, width, colourOf(in));
        } else if (op == "brush") {
            object = CreateSolidBrush(colourOf(in));
        } else if (op == "nobrush") {
            // A stock object is not ours to delete, so it is selected here and kept out of the
            // list.
            SelectObject(dc, GetStockObject(NULL_BRUSH));
        } else if (op == "font") {
            LOGFONTA f{};
            std::string face;
            in >> f.lfHeight >> face;
            f.lfWeight = 400;
            // The structure starts zeroed and the last byte is never written, so a long face name
            // stays terminated.
            std::strncpy(f.lfFaceName, face.c_str(), LF_FACESIZE - 1);
            object = CreateFontIndirectA(&f);
        } else if (op == "line") {
            int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
            in >> x1 >> y1 >> x2 >> y2;
            MoveToEx(dc, x1, y1, nullptr);
            LineTo(dc, x2, y2);
        } else if (op == "poly" || op == "shape") {
            const auto p = pointsOf(in);
            op == "poly" ? Polyline(dc, p.data(), int(p.size())) : Polygon(dc, p.data(), int(p.size()));
        } else if (op == "rect" || op == "ellipse") {
            int l = 0, t = 0, r = 0, b = 0;
            in >> l >> t >> r >> b;
            op == "rect" ? Rectangle(dc, l, t, r, b) : Ellipse(dc, l, t, r, b);
        } else if (op == "text") {
            int x = 0, y = 0;
            in >> x >> y;
            std::string words;
            // Skips the blanks after Y, then takes the rest of the line with its inner spaces.
            std::getline(in >> std::ws, words);
            TextOutA(dc, x, y, words.c_str(), int(words.size()));
        }
        if (object != nullptr) {
            SelectObject(dc, object);
            made.push_back(object);
        }
    }
    for (HGDIOBJ object : made) DeleteObject(object);
}

}  // namespace fakeserver
