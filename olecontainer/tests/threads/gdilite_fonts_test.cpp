// Fonts on several threads at once: one font object selected into a
// metafile context and into screen contexts of other threads, its face
// loaded by whichever thread comes first, outlines taken in parallel.
#include "gdi_test_font.h"
#include "gdilite.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

namespace {

// The number of outline points of text drawn into a fresh screen context's
// path; -1 on failure.
int outlinePoints(HFONT font, const char* text) {
    HDC dc = GetDC(nullptr);
    if (dc == nullptr) return -1;
    int n = -1;
    if (SelectObject(dc, font) == nullptr && BeginPath(dc) && TextOutA(dc, 0, 0, text, int(std::strlen(text))) &&
        EndPath(dc)) {
        n = GetPath(dc, nullptr, nullptr, 0);
    }
    ReleaseDC(nullptr, dc);
    return n;
}

TEST(GdiFontsOnThreads, OneFontServesContextsOfSeveralThreads) {
    HFONT font = oletest::createFont(-30, "Liberation Serif");
    ASSERT_NE(font, nullptr);
    HDC meta = CreateMetaFileA(nullptr);
    std::vector<int> counts(4, 0);
    std::vector<std::thread> threads;
    for (size_t t = 0; t < counts.size(); ++t) {
        threads.emplace_back([&, t] {
            for (int k = 0; k < 5; ++k) counts[t] = outlinePoints(font, "Sg");
        });
    }
    for (int k = 0; k < 20; ++k) SelectObject(meta, k % 2 == 0 ? font : GetStockObject(SYSTEM_FONT));
    for (std::thread& t : threads) t.join();
    const int alone = outlinePoints(font, "Sg");
    ASSERT_GT(alone, 0);
    for (int n : counts) EXPECT_EQ(n, alone);
    DeleteObject(font);
    DeleteMetaFile(CloseMetaFile(meta));
    EXPECT_EQ(gdilite::liveMetafileContexts(), 0u);
}

}  // namespace
