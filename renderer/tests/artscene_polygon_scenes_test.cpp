// The polygon scenes of tests/scenes (flat, Gouraud, depth-tested,
// textured) run by artscene through glistova.so, each drawn again by
// OSMesa from the same script's statements: covered pixels alike except
// on edges where the fill rules part, colours within 2 (texels equal).
// ImageMagick's compare counts the pixels that differ.
#include "board_fixture.h"
#include "gl_oracle.h"

#include "artscene_script.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace renderertest {
namespace {

constexpr int kW = 64, kH = 48;
// Board image header: nine 8-character numbers, width and height 6th and 7th.
constexpr size_t kImageHeader = 72;

struct Texture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
};

Texture readBoardImage(const std::string& bytes) {
    Texture t;
    if (bytes.size() < kImageHeader) return t;
    t.width = std::stoi(bytes.substr(40, 8));
    t.height = std::stoi(bytes.substr(48, 8));
    t.rgba.assign(bytes.begin() + kImageHeader, bytes.end());
    if (t.rgba.size() != static_cast<size_t>(t.width) * t.height * 4) t = Texture{};
    return t;
}

float real(uint32_t word) { return std::bit_cast<float>(word); }

// Draws the script's polygons with OSMesa: colour (115), flat polygons
// (29: x y z), coloured polygons (33: x y z r g b), textured polygons
// (31: x y z s t) with the texture of the load statement (76), the depth
// bit of mode word 124 (111).  Gives the image top row first, RGB.
std::vector<uint8_t> drawWithGl(const std::vector<artscene::Statement>& statements, const std::string& dir) {
    glViewport(0, 0, kW, kH);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, kW, kH, 0, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_TEXTURE_2D);
    glShadeModel(GL_SMOOTH);
    glClearColor(0, 0, 0, 0);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    GLuint name = 0;
    Texture texture;
    for (const artscene::Statement& s : statements) {
        if (s.kind != artscene::Statement::SLOT) continue;
        const auto& a = s.args;
        if (s.slot == 115) {
            glColor3f(static_cast<float>(a[0].real), static_cast<float>(a[1].real), static_cast<float>(a[2].real));
        } else if (s.slot == 111) {
            if ((a[0].integer & 4) != 0) glEnable(GL_DEPTH_TEST);
            glDepthFunc(GL_LESS);
        } else if (s.slot == 76) {
            std::ifstream in(dir + "/" + a[0].text, std::ios::binary);
            texture = readBoardImage(std::string(std::istreambuf_iterator<char>(in), {}));
            glGenTextures(1, &name);
            glBindTexture(GL_TEXTURE_2D, name);
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, texture.width, texture.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                         texture.rgba.data());
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
        } else if (s.slot == 29 || s.slot == 31 || s.slot == 33) {
            const int words = s.slot == 29 ? 3 : s.slot == 31 ? 5 : 6;
            const std::vector<uint32_t>& v = a[1].words;
            if (s.slot == 31) glEnable(GL_TEXTURE_2D);
            glBegin(GL_POLYGON);
            for (size_t i = 0; i + words <= v.size(); i += words) {
                if (s.slot == 33) glColor3f(real(v[i + 3]), real(v[i + 4]), real(v[i + 5]));
                // Nearest texels agree after s' = (s (W - 1) + 0.5) / W.
                if (s.slot == 31) {
                    glTexCoord2f((real(v[i + 3]) * (texture.width - 1) + 0.5f) / texture.width,
                                 (real(v[i + 4]) * (texture.height - 1) + 0.5f) / texture.height);
                }
                glVertex3f(real(v[i]), real(v[i + 1]), real(v[i + 2]));
            }
            glEnd();
            glDisable(GL_TEXTURE_2D);
        }
    }
    glFinish();
    std::vector<uint8_t> bottomUp(kW * kH * 4);
    glReadPixels(0, 0, kW, kH, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    if (name != 0) glDeleteTextures(1, &name);
    glDisable(GL_DEPTH_TEST);
    std::vector<uint8_t> rgb(kW * kH * 3);
    for (int k = 0; k < kH; ++k) {
        for (int x = 0; x < kW; ++x) {
            for (int c = 0; c < 3; ++c) rgb[(k * kW + x) * 3 + c] = bottomUp[((kH - 1 - k) * kW + x) * 4 + c];
        }
    }
    return rgb;
}

class ArtscenePolygonScenes : public BoardFixture, public testing::WithParamInterface<const char*> {};

TEST_P(ArtscenePolygonScenes, MatchOsmesaByCoverageAndColour) {
    if (!glOracle_ready()) GTEST_SKIP() << "no OSMesa context";
    const std::string scene = GetParam();
    const std::string scenes = RENDERER_TEST_SCENES;
    std::ifstream script(scenes + "/" + scene + ".art");
    std::vector<artscene::Statement> statements;
    int line = 0;
    std::string reason;
    ASSERT_TRUE(artscene::readScript(script, statements, line, reason)) << line << ": " << reason;
    std::filesystem::copy_file(scenes + "/checker4.img", dir / "checker4.img");

    // Ours: artscene writes the host view as PNG; Pillow gives its bytes.
    const std::string command = "cd '" + dir.string() + "' && PPMCONFIG=none.ppm '" ARTSCENE_PATH "' --size 64x48 '" +
                                scenes + "/" + scene + ".art' >out.txt 2>err.txt && /usr/bin/python3 -c \"from PIL "
                                "import Image; open('ours.rgb', 'wb').write(Image.open('" + scene +
                                ".png').convert('RGB').tobytes())\"";
    ASSERT_EQ(std::system(command.c_str()), 0) << readFile((dir / "err.txt").string());
    EXPECT_EQ(readFile((dir / "err.txt").string()), "");
    const std::string ours = readFile((dir / "ours.rgb").string());
    ASSERT_EQ(ours.size(), static_cast<size_t>(kW * kH * 3));

    const std::vector<uint8_t> gl = drawWithGl(statements, scenes);
    int covered = 0, coverageDiffers = 0, colourOff = 0;
    for (int i = 0; i < kW * kH; ++i) {
        const auto* o = reinterpret_cast<const uint8_t*>(ours.data()) + 3 * i;
        const uint8_t* g = gl.data() + 3 * i;
        const bool ourCover = o[0] || o[1] || o[2], glCover = g[0] || g[1] || g[2];
        if (ourCover != glCover) {
            ++coverageDiffers;
            continue;
        }
        if (!ourCover) continue;
        ++covered;
        const int d = std::max({std::abs(o[0] - g[0]), std::abs(o[1] - g[1]), std::abs(o[2] - g[2])});
        colourOff += d > 2;
    }
    // ImageMagick's count of pixels differing by more than 1 %.
    std::string ppm = "P6\n64 48\n255\n";
    ppm.append(gl.begin(), gl.end());
    writeFile("gl.ppm", ppm);
    const std::string compare = "cd '" + dir.string() + "' && compare -metric AE -fuzz 1% " + scene +
                                ".png gl.ppm null: 2> ae.txt";
    const int status = std::system(compare.c_str());
    std::printf("%s: covered %d, coverage differing %d, colours off by more than 2: %d, compare AE %s\n",
                scene.c_str(), covered, coverageDiffers, colourOff,
                WIFEXITED(status) ? readFile((dir / "ae.txt").string()).c_str() : "(not run)");
    if (scene == "flat") {
        // Inside the first triangle: the current colour 0.8 0.4 0.2.
        const auto* o = reinterpret_cast<const uint8_t*>(ours.data()) + 3 * (15 * kW + 20);
        EXPECT_EQ((std::vector<int>{o[0], o[1], o[2]}), (std::vector<int>{204, 102, 51}));
    }
    EXPECT_GT(covered, 800);
    // Only edge pixels may differ in coverage.
    EXPECT_LT(coverageDiffers, covered / 25);
    // Colours only where a texel boundary or a depth tie crosses a pixel.
    EXPECT_LT(colourOff, covered / 50);
}

INSTANTIATE_TEST_SUITE_P(Polygons, ArtscenePolygonScenes, testing::Values("flat", "gouraud", "depth", "textured"));

}  // namespace
}  // namespace renderertest
