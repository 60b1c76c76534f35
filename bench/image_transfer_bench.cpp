// Image transfers against their peers in one run: saving a 1920 x 1080
// frame as TGA (get_image, format 19) and as run-length TGA (format 20)
// into tmpfs against Pillow saving the same pixels there (timed inside
// Python), drawing a 1920 x 1080 board image (put_image) against reading
// the file from the page cache, and clearing a 1280 x 1024 window with host
// output off against memset of the same bytes.
#include <benchmark/benchmark.h>

#include "art_table.h"
#include "image_header.h"
#include "node_link.h"
#include "pixel_frame.h"
#include "support/bench_ratio.h"
#include "vennadok_test.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 1920, kHeight = 1080;

const std::filesystem::path& folder() {
    static const std::filesystem::path dir = [] {
        const std::filesystem::path base = std::filesystem::exists("/dev/shm") ? "/dev/shm" : "/tmp";
        auto d = base / ("image_transfer_bench_" + std::to_string(getpid()));
        std::filesystem::create_directories(d);
        return d;
    }();
    return dir;
}

// Red-green-blue bytes of runs of random lengths (the same for both sides).
const std::vector<uint8_t>& pixels() {
    static const std::vector<uint8_t> bytes = [] {
        std::vector<uint8_t> b;
        std::mt19937 rng(1);
        while (b.size() < static_cast<size_t>(kWidth) * kHeight * 3) {
            const int runs[] = {1, 2, 5, 40, 300};
            const int n = runs[rng() % 5];
            const uint8_t v[3] = {static_cast<uint8_t>(rng()), static_cast<uint8_t>(rng()), static_cast<uint8_t>(rng())};
            for (int i = 0; i < n; ++i) b.insert(b.end(), v, v + 3);
        }
        b.resize(static_cast<size_t>(kWidth) * kHeight * 3);
        return b;
    }();
    return bytes;
}

void startBoard(int width, int height) {
    vennadokTest_reset();
    vennadokTest_setCallLog(0);
    vennadokTest_setConfig("PPMCONFIG", "/nonexistent/config.ppm");
    artTable_build();
    artCall<1>(0);
    artCall<131>(width, height);
    nodeLink.hostOutput = 0;
}

void fillFrame() {
    const uint8_t* p = pixels().data();
    for (int k = 0; k < kHeight; ++k) {
        uint32_t* row = frameRow(k);
        for (int x = 0; x < kWidth; ++x, p += 3) row[x] = p[0] | p[1] << 8 | p[2] << 16;
    }
}

void saveTga(benchmark::State& state, int format) {
    startBoard(kWidth, kHeight);
    fillFrame();
    const std::string path = (folder() / "ours.tga").string();
    for (auto _ : state) {
        if (artCall<109>(format, path.c_str(), 0, 0, kWidth, kHeight) != 0) state.SkipWithError("get_image failed");
    }
    artCall<0>();
}
void BM_GetImageTga(benchmark::State& state) { saveTga(state, 19); }
void BM_GetImageTgaRle(benchmark::State& state) { saveTga(state, 20); }

// Pillow's save of the same pixels to tmpfs, the best of a few rounds.
void pillowSave(benchmark::State& state, const char* options) {
    const std::string raw = (folder() / "pixels.rgb").string();
    if (!std::filesystem::exists(raw)) {
        FILE* f = std::fopen(raw.c_str(), "wb");
        std::fwrite(pixels().data(), 1, pixels().size(), f);
        std::fclose(f);
    }
    const std::string script = "import time\nfrom PIL import Image\nim=Image.frombytes('RGB',(1920,1080),open('" + raw +
                               "','rb').read())\nbest=1e9\nfor _ in range(10):\n t=time.perf_counter(); im.save('" +
                               (folder() / "pillow.tga").string() + "'" + options +
                               "); best=min(best,time.perf_counter()-t)\nprint(best)\n";
    for (auto _ : state) {
        FILE* p = popen(("/usr/bin/python3 -c \"" + script + "\"").c_str(), "r");
        double seconds = 0;
        if (p == nullptr || std::fscanf(p, "%lf", &seconds) != 1) state.SkipWithError("Pillow did not run");
        if (p != nullptr) pclose(p);
        state.SetIterationTime(seconds);
    }
}
void BM_PillowSaveTga(benchmark::State& state) { pillowSave(state, ""); }
void BM_PillowSaveTgaRle(benchmark::State& state) { pillowSave(state, ",compression='tga_rle'"); }

const std::string& boardFile() {
    static const std::string path = [] {
        const std::string p = (folder() / "board.img").string();
        FILE* f = std::fopen(p.c_str(), "wb");
        ImageHeader h{};
        h.mode = 2;
        h.bytesPerPixel = 3;
        h.width = kWidth;
        h.height = kHeight;
        imageHeader_write(f, &h, nullptr);
        std::fwrite(pixels().data(), 1, pixels().size(), f);
        std::fclose(f);
        return p;
    }();
    return path;
}

void BM_PutImage(benchmark::State& state) {
    startBoard(kWidth, kHeight);
    for (auto _ : state) {
        if (artCall<107>(boardFile().c_str(), 0, 0, -1, -1, 0, 0, 0) != 0) state.SkipWithError("put_image failed");
    }
    artCall<0>();
}

void BM_ReadFile(benchmark::State& state) {
    std::vector<uint8_t> buffer(pixels().size() + 1024);
    for (auto _ : state) {
        FILE* f = std::fopen(boardFile().c_str(), "rb");
        const size_t got = std::fread(buffer.data(), 1, buffer.size(), f);
        std::fclose(f);
        benchmark::DoNotOptimize(got);
        benchmark::DoNotOptimize(buffer.data());
    }
}

void BM_ClearWindow(benchmark::State& state) {
    startBoard(1280, 1024);
    artCall<134>(0, 1279, 0, 1023);
    for (auto _ : state) {
        artCall<77>();
        benchmark::DoNotOptimize(frameStore.frame);
    }
    artCall<0>();
}

void BM_Memset(benchmark::State& state) {
    std::vector<uint32_t> frame(1280u * 1024u);
    for (auto _ : state) {
        std::memset(frame.data(), 0x5A, frame.size() * 4);
        benchmark::DoNotOptimize(frame.data());
    }
}

BENCHMARK(BM_GetImageTga)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PillowSaveTga)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GetImageTgaRle)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PillowSaveTgaRle)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PutImage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClearWindow)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Memset)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("BM_GetImageTga", "BM_PillowSaveTga", "1920 x 1080 TGA to tmpfs", 18);
    reporter.printRatio("BM_GetImageTgaRle", "BM_PillowSaveTgaRle", "1920 x 1080 run-length TGA to tmpfs", 18);
    reporter.printRatio("BM_PutImage", "BM_ReadFile", "1920 x 1080 board image from the page cache", 18);
    reporter.printRatio("BM_ClearWindow", "BM_Memset", "1280 x 1024 clear, host output off", 18);
    std::filesystem::remove_all(folder());
    benchmark::Shutdown();
    return 0;
}
