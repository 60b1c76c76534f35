// olecvt: options, the module's configuration, the input metafile.
#include "olecvt_run.h"

#include "bramhold.h"
#include "gdilite.h"
#include "loaded_module.h"
#include "olecvt_design.h"
#include "olecvt_sha256.h"
#include "vennadok_design_text.h"
#include "vennadok_test.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <sstream>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>

namespace bramhold {

namespace {

// Turns one command line into one conversion: INPUT is read, bramhold is loaded and configured,
// and the metafile goes to a translator export, either as a handle or through c:\m.wmf. The chain
// that comes back is walked by index, once into JSON lines and, when asked for, once more into an
// SVG picture, and it is freed before either text is written. Design options leave this path after
// the configuration and go on in runDesignSteps. Both texts are built whole in memory first, so a
// result file is never opened for a translation that was refused.
constexpr const char* kUsage =
    "usage: olecvt [--set SECTION_KEY=VALUE]... [--config TEXT]... [--via-file] [--out FILE]"
    " [--svg FILE] [--cdir DIR] [--trace] [INPUT]\n"
    "       [--design FILE] [--add-new] [--update TEXT] [--design-out FILE]\n";

// wordAt reads the key in little-endian order, so a placeable file begins with the bytes D7 CD C6
// 9A.
constexpr uint32_t kPlaceableKey = 0x9AC6CDD7;
constexpr size_t kPlaceableSize = 22;

// The caller must have checked that offset + 3 lies inside b. Each byte is widened to uint32_t
// before its shift, since a promoted int shifted by 24 could run into the sign bit.
uint32_t wordAt(const std::vector<uint8_t>& b, size_t offset) {
    return uint32_t(b[offset]) | uint32_t(b[offset + 1]) << 8 | uint32_t(b[offset + 2]) << 16 |
           uint32_t(b[offset + 3]) << 24;
}

}  // namespace

bool readFile(const std::string& path, std::vector<uint8_t>& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    // Stream-buffer iterators copy every byte without skipping white space, and assign replaces
    // whatever bytes held before.
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // Reaching the end is normal, so only bad() counts as a failure; an empty file gives true and
    // no bytes.
    return !in.bad();
}

namespace {

// The module's exports olecvt calls.
struct Exports {
    // The pointers stay null until runOlecvt has looked them up, and it tests them before the
    // first call. The signatures here must match the module's, as the lookup goes by name.
    int (*getConfiguration)(const char*) = nullptr;
    int (*buildFromMetafile)(ZelElmdscr**, void*) = nullptr;
    int (*translateEnhanced)(ZelElmdscr**, void*) = nullptr;
};

}  // namespace

// Writes the bytes to the c-directory's "c:\m.wmf"; false on failure.
bool writeViaFile(const std::vector<uint8_t>& bytes, std::ostream& err) {
    // CREATE_ALWAYS cuts an older m.wmf to nothing, so no tail of a longer metafile stays behind
    // the new bytes.
    HANDLE file = CreateFileA("c:\\m.wmf", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD written = 0;
    // The tests run from left to right, so WriteFile is not called with an invalid handle. A short
    // write counts as a failure too, which is why written is compared with the size.
    const bool ok = file != INVALID_HANDLE_VALUE &&
                    WriteFile(file, bytes.data(), DWORD(bytes.size()), &written, nullptr) && written == bytes.size();
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
    if (!ok) err << "olecvt: cannot write c:\\m.wmf\n";
    return ok;
}

namespace {

// The shortest text that reads back as the same double.
std::string number(double v) {
    // The shortest form of a double takes at most 24 characters, so the buffer suffices and r
    // needs no error check. The form does not depend on the locale: 0.5 gives "0.5" and 2.0 gives
    // "2".
    char text[32];
    const auto r = std::to_chars(text, text + sizeof text, v);
    return std::string(text, r.ptr);
}

const char* typeName(const VennadokTestElement& e) {
    // A cell has two possible names, so it is settled before the switch, which looks at the type
    // alone.
    if (e.type == ZEL_ELEMENT_CELL) return e.groupedHole ? "holes" : "cell";
    switch (e.type) {
        case ZEL_ELEMENT_LINE: return "line";
        case ZEL_ELEMENT_LINE_STRING: return "lstr";
        case ZEL_ELEMENT_SHAPE: return "shape";
        case ZEL_ELEMENT_COMPLEX_CHAIN: return "cchain";
        case ZEL_ELEMENT_COMPLEX_SHAPE: return "cshape";
        case ZEL_ELEMENT_ELLIPSE: return "ellipse";
        case ZEL_ELEMENT_TEXT: return "text";
        case ZEL_ELEMENT_ARC: return "arc";
        case ZEL_ELEMENT_BSPLINE: return "bspline";
        case ZEL_ELEMENT_RASTER: return "raster";
        // Null is an answer, not an error: writeChain then prints the bare type number in place of
        // a quoted name.
        default: return nullptr;
    }
}


// One JSON line per element of the chain, in chain order, components after
// their header one "d" deeper.
void writeChain(const ZelElmdscr* chain, std::ostream& out) {
    const size_t n = vennadokTest_chainLength(chain);
    for (size_t i = 0; i < n; ++i) {
        VennadokTestElement e{};
        // A non-zero answer ends the walk, and the lines written so far stay.
        if (vennadokTest_chainElement(chain, i, &e) != 0) break;
        const char* name = typeName(e);
        out << "{\"d\":" << e.depth << ",\"t\":";
        if (name != nullptr) {
            out << '"' << name << '"';
        } else {
            out << e.type;
        }
        out << ",\"c\":" << e.colour << ",\"w\":" << e.weight << ",\"s\":" << e.style << ",\"fill\":";
        // A negative fill means none and must stay distinct from 0, which is a fill colour and is
        // printed as such.
        if (e.fill < 0) {
            out << "null";
        } else {
            out << e.fill;
        }
        // These two values are constants here; nothing is read from the chain for them.
        out << ",\"gg\":0,\"lk\":null";
        if (e.type == ZEL_ELEMENT_COMPLEX_CHAIN || e.type == ZEL_ELEMENT_COMPLEX_SHAPE || e.type == ZEL_ELEMENT_CELL) {
            out << ",\"n\":" << e.components;
        } else if (e.type == ZEL_ELEMENT_ELLIPSE || e.type == ZEL_ELEMENT_ARC) {
            // An ellipse is written with the keys of an arc, starting at 0 and sweeping 2 pi, so a
            // reader can treat both alike.
            const bool arc = e.type == ZEL_ELEMENT_ARC;
            out << ",\"o\":[" << number(e.origin.x) << ',' << number(e.origin.y) << "],\"a\":" << number(e.primary)
                << ",\"b\":" << number(e.secondary) << ",\"rot\":" << number(e.rotation) << ",\"start\":"
                << number(arc ? e.start : 0.0) << ",\"sweep\":" << number(arc ? e.sweep : 2 * 3.14159265358979323846);
        } else if (e.type == ZEL_ELEMENT_TEXT) {
            out << ",\"o\":[" << number(e.origin.x) << ',' << number(e.origin.y) << "],\"font\":" << e.font
                << ",\"h\":" << number(e.height) << ",\"w\":" << number(e.width) << ",\"just\":" << e.justification
                << ",\"rot\":" << number(e.rotation) << ",\"slant\":" << number(e.slant) << ",\"lw\":" << e.lineWeight
                << ",\"text\":" << vennadokDesign_jsonText(e.text, e.textLength);
        } else if (e.type == ZEL_ELEMENT_RASTER) {
            // The hash covers three bytes per pixel. Both sizes are widened first so that the
            // product is formed in size_t; a raster of 4 by 2 pixels hashes 4 * 2 * 3 = 24 bytes.
            out << ",\"o\":[" << number(e.origin.x) << ',' << number(e.origin.y) << "],\"size\":[" << e.pixelsWide
                << ',' << e.pixelsHigh << "],\"sha256\":\""
                << sha256Hex(e.rgb, size_t(e.pixelsWide) * size_t(e.pixelsHigh) * 3) << '"';
        } else if (e.type == ZEL_ELEMENT_BSPLINE) {
            out << ",\"order\":" << e.order << ",\"p\":[";
            for (size_t k = 0; k < e.pointCount; ++k) {
                out << (k == 0 ? "" : ",") << '[' << number(e.points[k].x) << ',' << number(e.points[k].y) << ']';
            }
            out << "],\"knots\":[";
            for (size_t k = 0; k < e.knotCount; ++k) out << (k == 0 ? "" : ",") << number(e.knots[k]);
            out << ']';
        } else if (e.pointCount != 0) {
            out << ",\"p\":[";
            for (size_t k = 0; k < e.pointCount; ++k) {
                out << (k == 0 ? "" : ",") << '[' << number(e.points[k].x) << ',' << number(e.points[k].y) << ']';
            }
            out << ']';
            // The key is written only when the mark is set, so a reader takes its absence as
            // false.
            if (e.hole) out << ",\"hole\":true";
        }
        out << "}\n";
    }
}
// A picture of the chain for people: SVG with y up, lines, line strings
// and shapes as polylines and polygons, shapes with holes and complex
// shapes as paths filled by parity, ellipses and arcs as ellipses, texts
// as text; colours are grey levels of the element colour.
std::string greyOf(int32_t colour) {
    // The colour number itself serves as the level of all three channels: 40 gives rgb(40,40,40).
    const std::string level = std::to_string(colour);
    return "rgb(" + level + "," + level + "," + level + ")";
}

// The body is built first while grow collects the extent, because the viewBox in the opening tag
// is known only after the last element.
std::string svgOf(const ZelElmdscr* chain) {
    std::ostringstream body;
    // The bounds start inverted, so the first point replaces both ends. If they are still inverted
    // after the loop, nothing was drawn.
    double low[2] = {1e300, 1e300}, high[2] = {-1e300, -1e300};
    // Works in SVG coordinates: callers pass y already negated, or the viewBox would miss the
    // picture.
    auto grow = [&](double x, double y) {
        low[0] = std::min(low[0], x), low[1] = std::min(low[1], y);
        high[0] = std::max(high[0], x), high[1] = std::max(high[1], y);
    };
    const size_t n = vennadokTest_chainLength(chain);
    for (size_t i = 0; i < n; ++i) {
        VennadokTestElement e{};
        if (vennadokTest_chainElement(chain, i, &e) != 0) break;
        const std::string stroke = greyOf(e.colour);
        const std::string fill = e.fill < 0 ? "none" : greyOf(e.fill);
        if ((e.type == ZEL_ELEMENT_CELL && e.groupedHole != 0) || e.type == ZEL_ELEMENT_COMPLEX_SHAPE) {
            // One path of the outlines below it (holes by parity): shapes
            // and complex shapes each a figure, lines, line strings and
            // Bezier B-splines continuing the figure.
            std::ostringstream d;
            // A header with a fill of its own keeps it; otherwise the first filled component
            // decides for the whole path.
            std::string areaFill = fill;
            bool open = false;
            size_t k = i + 1;
            // Components follow their header at a greater depth, so the first element at the
            // header's depth or above it ends the run.
            for (; k < n; ++k) {
                VennadokTestElement c{};
                if (vennadokTest_chainElement(chain, k, &c) != 0 || c.depth <= e.depth) break;
                if (areaFill == "none" && c.fill >= 0) areaFill = greyOf(c.fill);  // a cell's from its shapes
                // A shape begins a figure of its own, so a figure left open by the lines before it
                // is closed first.
                if (c.type == ZEL_ELEMENT_SHAPE || c.type == ZEL_ELEMENT_COMPLEX_SHAPE) {
                    if (open) d << "Z";
                    open = false;
                }
                // Order 4 with 3n + 1 points is a run of cubic pieces sharing their end points: 7
                // points make two pieces. Other B-splines are drawn as straight lines from point
                // to point.
                const bool bezier = c.type == ZEL_ELEMENT_BSPLINE && c.order == 4 && c.pointCount % 3 == 1;
                for (size_t m = 0; m < c.pointCount; ++m) {
                    // A Bezier of 4 points that opens a figure gives M p0, C p1, p2, p3. When it
                    // continues a figure its first point is dropped, so the null chosen for that
                    // case is never printed.
                    const char* command = !open ? "M" : m == 0 ? nullptr : bezier ? (m % 3 == 1 ? "C" : " ") : "L";
                    if (open && m == 0) continue;  // the figure's current point
                    d << command << number(c.points[m].x) << ',' << number(-c.points[m].y);
                    grow(c.points[m].x, -c.points[m].y);
                    open = true;
                }
                // A shape is closed at once, so the next outline starts with a new M and parity
                // can cut it out of the one around it.
                if (c.type == ZEL_ELEMENT_SHAPE) {
                    d << "Z";
                    open = false;
                }
            }
            if (open) d << "Z";
            body << "<path d=\"" << d.str() << "\" fill-rule=\"evenodd\" stroke=\"" << stroke << "\" fill=\"" << areaFill
                 << "\"/>\n";
            // The components are already drawn; after the loop's own ++i the walk goes on at
            // element k, the first one not below this header.
            i = k - 1;
        } else if (e.pointCount != 0 && e.type != ZEL_ELEMENT_BSPLINE) {
            // SVG closes a polygon by itself, while a polyline stays open and therefore gets no
            // fill. Each y is negated because SVG counts y downwards.
            body << (e.type == ZEL_ELEMENT_SHAPE ? "<polygon" : "<polyline") << " points=\"";
            for (size_t k = 0; k < e.pointCount; ++k) {
                body << (k == 0 ? "" : " ") << number(e.points[k].x) << ',' << number(-e.points[k].y);
                grow(e.points[k].x, -e.points[k].y);
            }
            body << "\" stroke=\"" << stroke << "\" fill=\"" << (e.type == ZEL_ELEMENT_SHAPE ? fill : "none")
                 << "\"/>\n";
        } else if (e.type == ZEL_ELEMENT_ELLIPSE || e.type == ZEL_ELEMENT_ARC) {
            body << "<ellipse cx=\"" << number(e.origin.x) << "\" cy=\"" << number(-e.origin.y) << "\" rx=\""
                 << number(e.primary) << "\" ry=\"" << number(e.secondary) << "\" stroke=\"" << stroke
                 << "\" fill=\"" << (e.type == ZEL_ELEMENT_ELLIPSE ? fill : "none") << "\"/>\n";
            // Two opposite corners are enough, since grow treats each axis by itself.
            grow(e.origin.x - e.primary, -e.origin.y - e.secondary);
            grow(e.origin.x + e.primary, -e.origin.y + e.secondary);
        } else if (e.type == ZEL_ELEMENT_TEXT) {
            std::string text;
            for (size_t k = 0; k < e.textLength; ++k) {
                const uint16_t c = e.text[k];
                // Characters with a meaning in markup are replaced, and code units outside
                // printable ASCII are dropped, so an element's text cannot break the picture's
                // syntax.
                if (c == '<') text += "&lt;";
                else if (c == '>') text += "&gt;";
                else if (c == '&') text += "&amp;";
                else if (c >= 0x20 && c < 0x7F) text += char(c);
            }
            body << "<text x=\"" << number(e.origin.x) << "\" y=\"" << number(-e.origin.y) << "\" font-size=\""
                 << number(std::abs(e.height)) << "\" fill=\"" << stroke << "\">" << text << "</text>\n";
            // The origin alone counts towards the extent, as the width of the drawn text is not
            // known here.
            grow(e.origin.x, -e.origin.y);
        }
    }
    // With nothing drawn, the inverted bounds would give a negative size; a unit square takes
    // their place.
    if (low[0] > high[0]) low[0] = low[1] = 0, high[0] = high[1] = 1;
    std::ostringstream svg;
    // A viewBox side of 0 would keep the picture from being rendered, so each side is at least 1:
    // a vertical line at x = 5 has the extent 5 to 5 and gets width 1.
    svg << "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"" << number(low[0]) << ' ' << number(low[1]) << ' '
        << number(std::max(high[0] - low[0], 1.0)) << ' ' << number(std::max(high[1] - low[1], 1.0)) << "\">\n"
        // Outlines of weight 0 are one pixel wide at any scale, as on the
        // host's screen.
        << "<style>*{vector-effect:non-scaling-stroke;stroke-width:1px}</style>\n"
        << body.str() << "</svg>\n";
    return svg.str();
}

// Writes text to path through a temporary name beside it, renamed at the
// end; a failure removes the temporary file and says why.
bool writeOutput(const std::string& path, const std::string& text, std::ostream& err) {
    // The process number keeps two runs with the same target apart, and a name in the same
    // directory lets the rename replace the target in one step.
    const std::string temporary = path + ".tmp" + std::to_string(::getpid());
    // The x mode fails when the name already exists. f is then null, and the file, which this call
    // did not create, is left alone below.
    std::FILE* f = std::fopen(temporary.c_str(), "wbx");
    bool ok = f != nullptr && std::fwrite(text.data(), 1, text.size(), f) == text.size();
    // Buffered bytes may fail to reach the file only at fclose, so its answer has to be known
    // before the rename.
    if (f != nullptr && std::fclose(f) != 0) ok = false;
    if (ok && std::rename(temporary.c_str(), path.c_str()) != 0) ok = false;
    if (!ok) {
        if (f != nullptr) std::remove(temporary.c_str());
        err << "olecvt: cannot write " << path << "\n";
    }
    return ok;
}

}  // namespace

// An option takes the next word as its value even if that word begins with a dash, and a repeated
// option with a single value keeps the last one. An option at the end without its value matches no
// branch of its own and is reported as incomplete.
std::optional<OlecvtArgs> parseOlecvtArgs(const std::vector<std::string>& args, std::ostream& err) {
    OlecvtArgs p;
    bool haveInput = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool hasValue = i + 1 < args.size();
        if (a == "--set" && hasValue) {
            const std::string& s = args[++i];
            // The first "=" splits the word, so A_B=x=y sets A_B to x=y. The value may be empty,
            // the key may not.
            const size_t eq = s.find('=');
            if (eq == std::string::npos || eq == 0) {
                err << "olecvt: bad setting " << s << " (SECTION_KEY=VALUE)\n" << kUsage;
                return std::nullopt;
            }
            p.settings.emplace_back(s.substr(0, eq), s.substr(eq + 1));
        } else if (a == "--config" && hasValue) {
            p.configTexts.push_back(args[++i]);
        } else if (a == "--out" && hasValue) {
            p.outFile = args[++i];
        } else if (a == "--svg" && hasValue) {
            p.svgFile = args[++i];
        } else if (a == "--cdir" && hasValue) {
            p.cDirectory = args[++i];
        } else if (a == "--design" && hasValue) {
            p.designFile = args[++i];
        } else if (a == "--design-out" && hasValue) {
            p.designOutFile = args[++i];
        } else if (a == "--update" && hasValue) {
            p.updateText = args[++i];
        } else if (a == "--add-new") {
            p.addNew = true;
        } else if (a == "--via-file") {
            p.viaFile = true;
        } else if (a == "--trace") {
            p.trace = true;
        } else if (a.size() > 1 && a[0] == '-') {
            err << "olecvt: unknown or incomplete option " << a << "\n" << kUsage;
            return std::nullopt;
        } else if (!haveInput) {
            // A lone "-" also arrives here and is used as a file name.
            p.input = a;
            haveInput = true;
        } else {
            err << "olecvt: more than one INPUT\n" << kUsage;
            return std::nullopt;
        }
    }
    return p;
}

MetafileInput classifyMetafile(std::vector<uint8_t> bytes) {
    MetafileInput m;
    // The size is tested first so that the reads up to byte 43 stay inside the data. Both the
    // record type 1 at the start and the signature at byte 40 must match; anything else is handed
    // on as standard.
    m.enhanced = bytes.size() >= 44 && wordAt(bytes, 0) == 1 && bytes[40] == ' ' && bytes[41] == 'E' &&
                 bytes[42] == 'M' && bytes[43] == 'F';
    if (!m.enhanced && bytes.size() >= kPlaceableSize && wordAt(bytes, 0) == kPlaceableKey) {
        // SetMetaFileBitsEx expects the data to begin with the standard header, so the 22 bytes
        // before it must go.
        bytes.erase(bytes.begin(), bytes.begin() + kPlaceableSize);
    }
    m.bytes = std::move(bytes);
    return m;
}

int runOlecvt(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    const std::optional<OlecvtArgs> p = parseOlecvtArgs(args, err);
    if (!p) return 2;
    // Both are read by the module's platform layer when it first needs them.
    if (!p->cDirectory.empty()) ::setenv("BRAMHOLD_C_DIR", p->cDirectory.c_str(), 1);
    if (p->trace) ::setenv("W32LITE_DEBUGGER_FD", "2", 1);

    std::vector<uint8_t> bytes;
    if (!p->input.empty() && !readFile(p->input, bytes)) {
        err << "olecvt: cannot read " << p->input << "\n";
        return 2;
    }

    std::string error;
    std::unique_ptr<vennadok::LoadedModule> module = vennadok::LoadedModule::load("bramhold", error);
    int initialized = -1;
    // Two answers are kept apart: initialize returning false means the call itself did not come
    // about, while initialized carries the module's own verdict on the host version.
    if (!module || !module->initialize(ZEL_HOST_VERSION, initialized, error)) {
        err << "olecvt: cannot load bramhold: " << error << "\n";
        return 2;
    }
    if (initialized != 0) {
        err << "olecvt: bramhold refused the host (" << initialized << ")\n";
        return 2;
    }
    Exports x;
    x.getConfiguration = module->function<int(const char*)>("bramholdUtil_getConfiguration");
    if (x.getConfiguration == nullptr) {
        err << "olecvt: bramhold has no export bramholdUtil_getConfiguration\n";
        return 2;
    }
    // The settings must be in place before the call with null below, which makes the module read
    // them. --set A_B=1 is stored under KV_BRAMHOLD_A_B.
    for (const auto& [name, value] : p->settings) {
        vennadokTest_setConfig(("KV_BRAMHOLD_" + name).c_str(), value.c_str());
    }
    x.getConfiguration(nullptr);
    // The --config texts come after the settings and in command-line order.
    for (const std::string& text : p->configTexts) x.getConfiguration(text.c_str());
    // This leaves before the translator exports are looked up, so the design steps do not depend
    // on them.
    if (p->designSteps()) return runDesignSteps(*p, bytes, *module, err);
    if (p->input.empty()) return 0;

    x.buildFromMetafile = module->function<int(ZelElmdscr**, void*)>("bramhold_buildElmdscrFromMetafile");
    x.translateEnhanced = module->function<int(ZelElmdscr**, void*)>("wmfxlate_translateEnhanced");
    if (x.buildFromMetafile == nullptr || x.translateEnhanced == nullptr) {
        err << "olecvt: bramhold has no metafile translator\n";
        return 2;
    }
    ZelElmdscr* chain = nullptr;
    int result = -1;
    if (p->viaFile) {
        // The bytes go to the file unclassified, with their placeable header if they have one, and
        // the export gets a null handle instead of a metafile.
        if (!writeViaFile(bytes, err)) return 2;
        result = x.buildFromMetafile(&chain, nullptr);
    } else {
        const MetafileInput metafile = classifyMetafile(std::move(bytes));
        if (metafile.enhanced) {
            HENHMETAFILE handle = SetEnhMetaFileBits(UINT(metafile.bytes.size()), metafile.bytes.data());
            result = x.translateEnhanced(&chain, handle);
            // The enhanced handle stays this function's own, so it is deleted right after the
            // translation. The standard one below is given up to the translator and must not be
            // deleted here.
            DeleteEnhMetaFile(handle);
        } else {
            HMETAFILE handle = SetMetaFileBitsEx(UINT(metafile.bytes.size()), metafile.bytes.data());
            result = x.buildFromMetafile(&chain, handle);
        }
    }
    if (result != 0 || chain == nullptr) return 1;
    std::ostringstream lines;
    writeChain(chain, lines);
    // The picture is read from the chain, so it has to be made before the chain is freed.
    const std::string svg = p->svgFile.empty() ? std::string() : svgOf(chain);
    zelElmdscr_freeAll(&chain);
    // The picture is written first; if that fails, the JSON lines are not put out either.
    if (!p->svgFile.empty() && !writeOutput(p->svgFile, svg, err)) return 2;
    if (p->outFile.empty()) {
        out << lines.str();
        return 0;
    }
    return writeOutput(p->outFile, lines.str(), err) ? 0 : 2;
}

}  // namespace bramhold
