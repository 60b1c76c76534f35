// The image codecs against their peers in one run: GIF87a decoding of a
// 2048 x 2048 file against giflib's DGifSlurp with the palette expansion,
// TGA run-length decoding of 1920 x 1080 against Pillow (timed by a Python
// process in the same run), and the mip chain of a 2048 x 2048 texture
// against gluBuild2DMipmaps under OSMesa.
#include "support/bench_ratio.h"

#include "gif_decode.h"
#include "mipmap.h"
#include "pixel_convert.h"
#include "tga_rle.h"
#include "vennadok.h"

#include <GL/osmesa.h>
#include <GL/glu.h>
#include <gif_lib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace {

const std::filesystem::path& folder() {
    static const std::filesystem::path dir = [] {
        auto d = std::filesystem::temp_directory_path() / ("image_codec_bench_" + std::to_string(getpid()));
        std::filesystem::create_directories(d);
        return d;
    }();
    return dir;
}

std::vector<uint8_t> readAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A 2048 x 2048 GIF87a of 256 colours, runs and noise, written by giflib.
const std::filesystem::path& gifFile() {
    static const std::filesystem::path path = [] {
        const auto p = folder() / "big.gif";
        int error = 0;
        GifFileType* gif = EGifOpenFileName(p.c_str(), false, &error);
        EGifSetGifVersion(gif, false);
        std::vector<GifColorType> colours(256);
        for (int i = 0; i < 256; ++i) colours[i] = {static_cast<GifByteType>(i), static_cast<GifByteType>(255 - i),
                                                    static_cast<GifByteType>(i * 3)};
        ColorMapObject* map = GifMakeMapObject(256, colours.data());
        EGifPutScreenDesc(gif, 2048, 2048, 8, 0, map);
        EGifPutImageDesc(gif, 0, 0, 2048, 2048, false, nullptr);
        std::mt19937 rng(3);
        std::vector<GifPixelType> row(2048);
        for (int y = 0; y < 2048; ++y) {
            for (int x = 0; x < 2048; ++x) row[x] = static_cast<GifPixelType>(((x >> 4) + (y >> 3) + (rng() % 7 == 0)) & 255);
            EGifPutLine(gif, row.data(), 2048);
        }
        GifFreeMapObject(map);
        EGifCloseFile(gif, &error);
        return p;
    }();
    return path;
}

void BM_GifDecode(benchmark::State& state) {
    const std::vector<uint8_t> file = readAll(gifFile());
    // Header 13, table 768, descriptor 10: the image data follows.
    const size_t start = 13 + 768 + 10;
    std::vector<uint8_t> data;
    std::vector<uint32_t> out(2048u * 2048u);
    for (auto _ : state) {
        data.assign(file.begin() + static_cast<long>(start), file.end());
        if (gif_decode(data.data(), data.size(), file.data() + 13, 256, out.data(), 2048, 2048) != 0) {
            state.SkipWithError("decode failed");
            break;
        }
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_GifDecode)->Unit(benchmark::kMillisecond);

void BM_GiflibSlurp(benchmark::State& state) {
    std::vector<uint32_t> out(2048u * 2048u);
    for (auto _ : state) {
        int error = 0;
        GifFileType* gif = DGifOpenFileName(gifFile().c_str(), &error);
        DGifSlurp(gif);
        const SavedImage& image = gif->SavedImages[0];
        const GifColorType* colours = gif->SColorMap->Colors;
        for (size_t i = 0; i < out.size(); ++i) {
            const GifColorType& c = colours[image.RasterBits[i]];
            out[i] = pixelWord(c.Red, c.Green, c.Blue);
        }
        DGifCloseFile(gif, &error);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_GiflibSlurp)->Unit(benchmark::kMillisecond);

// A 1920 x 1080 run-length TGA made by Pillow, and Pillow's decode time.
const std::filesystem::path& tgaFile() {
    static const std::filesystem::path path = [] {
        const auto p = folder() / "frame.tga";
        const std::string script =
            "import random\nfrom PIL import Image\nr=random.Random(1)\nrow=[]\n"
            "while len(row)<1920*1080*3:\n n=r.choice([1,2,5,40,300]); v=[r.randrange(256) for _ in range(3)]; row+=v*n\n"
            "Image.frombytes('RGB',(1920,1080),bytes(row[:1920*1080*3])).save('" + p.string() +
            "',compression='tga_rle')\n";
        const std::string command = "/usr/bin/python3 -c \"" + script + "\"";
        if (std::system(command.c_str()) != 0) std::fprintf(stderr, "Pillow could not write the TGA\n");
        return p;
    }();
    return path;
}

void BM_TgaRleDecode(benchmark::State& state) {
    const std::vector<uint8_t> file = readAll(tgaFile());
    std::vector<uint32_t> out(1920u * 1080u);
    for (auto _ : state) {
        if (tga_decodeRle(file.data() + 18, file.size() - 18, 3, out.data(), out.size()) < 0) {
            state.SkipWithError("decode failed");
            break;
        }
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_TgaRleDecode)->Unit(benchmark::kMillisecond);

// Pillow's open and load of the same bytes in memory, timed inside Python
// (the process start is not counted): the best of a few rounds.
void BM_PillowTgaRle(benchmark::State& state) {
    const std::string script =
        "import io,time\nfrom PIL import Image\nd=open('" + tgaFile().string() +
        "','rb').read()\nbest=1e9\nfor _ in range(10):\n t=time.perf_counter(); Image.open(io.BytesIO(d)).load();"
        " best=min(best,time.perf_counter()-t)\nprint(best)\n";
    for (auto _ : state) {
        FILE* p = popen(("/usr/bin/python3 -c \"" + script + "\"").c_str(), "r");
        double seconds = 0;
        if (p == nullptr || std::fscanf(p, "%lf", &seconds) != 1) state.SkipWithError("Pillow did not run");
        if (p != nullptr) pclose(p);
        state.SetIterationTime(seconds);
    }
}
BENCHMARK(BM_PillowTgaRle)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

std::vector<uint32_t> texture() {
    std::vector<uint32_t> t(2048u * 2048u);
    std::mt19937 rng(5);
    for (auto& w : t) w = static_cast<uint32_t>(rng());
    return t;
}

void BM_MipChain(benchmark::State& state) {
    const std::vector<uint32_t> t = texture();
    for (auto _ : state) {
        uint8_t* chain = nullptr;
        if (mipmap_build(t.data(), &chain, 2047, 2047) != 0) {
            state.SkipWithError("build failed");
            break;
        }
        mipmap_free(chain);
    }
}
BENCHMARK(BM_MipChain)->Unit(benchmark::kMillisecond);

void BM_GluBuild2DMipmaps(benchmark::State& state) {
    std::vector<uint8_t> pixels(64 * 64 * 4);
    OSMesaContext context = OSMesaCreateContext(OSMESA_RGBA, nullptr);
    if (context == nullptr || !OSMesaMakeCurrent(context, pixels.data(), GL_UNSIGNED_BYTE, 64, 64)) {
        state.SkipWithError("OSMesa context not available");
        if (context != nullptr) OSMesaDestroyContext(context);
        return;
    }
    const std::vector<uint32_t> t = texture();
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    for (auto _ : state) {
        gluBuild2DMipmaps(GL_TEXTURE_2D, GL_RGBA, 2048, 2048, GL_RGBA, GL_UNSIGNED_BYTE, t.data());
        glFinish();
    }
    glDeleteTextures(1, &name);
    OSMesaDestroyContext(context);
}
BENCHMARK(BM_GluBuild2DMipmaps)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("BM_GifDecode", "BM_GiflibSlurp", "2048 x 2048 GIF87a with palette expansion", 16);
    reporter.printRatio("BM_TgaRleDecode", "BM_PillowTgaRle", "1920 x 1080 run-length TGA", 16);
    reporter.printRatio("BM_MipChain", "BM_GluBuild2DMipmaps", "2048 x 2048 mip chain", 16);
    benchmark::Shutdown();
    std::error_code ignored;
    std::filesystem::remove_all(folder(), ignored);
    return 0;
}
