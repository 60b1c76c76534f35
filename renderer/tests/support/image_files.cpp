// Image fixtures (see image_files.h).
#include "image_files.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace renderertest {

// Fixtures come from two sources: a Python script fills a temporary directory, and boardImage and
// celImage build file contents in memory. The directory is made by the initializer of a static, so
// the script runs at most once per process. A failure leaves the path empty for good, and each
// call then reports it again.
const std::string& pillowImages() {
    static const std::string dir = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "rimgXXXXXX").string();
        // Replaces the X characters in place, so pattern then names the directory.
        if (mkdtemp(pattern.data()) == nullptr) return std::string();
        const std::string command =
            std::string("/usr/bin/python3 ") + RENDERER_TEST_SCRIPTS "/make_images.py " + pattern;
        if (std::system(command.c_str()) != 0) return std::string();
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(pillowImages(), ignored);
        });
        return pattern;
    }();
    EXPECT_FALSE(dir.empty()) << "the Pillow fixtures could not be made";
    return dir;
}

std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

std::string boardImage(uint32_t mode, uint32_t width, uint32_t height, const std::string& pixels) {
    char text[73];
    // Nine fields of eight columns make 72 characters; the 73rd byte holds the terminator, which
    // is not copied. A number above 99999999 would shift the later fields.
    std::snprintf(text, sizeof text, "%8u%8u%8u%8u%8u%8u%8u%8u%8u", 9642916u, 0u, mode, mode == 1 ? 4u : 3u, 0u,
                  width, height, 0u, 0u);
    return std::string(text, 72) + pixels;
}

std::string celImage(uint16_t width, uint16_t height, const std::vector<uint8_t>& palette6,
                     const std::vector<uint8_t>& indices) {
    std::string b(800, '\0');
    // Low byte first: 320 is stored as 0x40, 0x01.
    auto put16 = [&](size_t at, uint32_t v) {
        b[at] = static_cast<char>(v & 0xFF);
        b[at + 1] = static_cast<char>(v >> 8);
    };
    b[0] = static_cast<char>(0x19);
    b[1] = static_cast<char>(0x91);
    put16(2, width);
    put16(4, height);
    b[10] = 8;
    const uint32_t length = static_cast<uint32_t>(indices.size());
    // The length is split into 16-bit halves: 70000 becomes 4464 and 1.
    put16(12, length & 0xFFFF);
    put16(14, length >> 16);
    // Extra palette bytes are ignored and absent ones stay 0; 768 bytes from 32 end exactly at
    // 800.
    for (size_t i = 0; i < palette6.size() && i < 768; ++i) b[32 + i] = static_cast<char>(palette6[i]);
    b.append(indices.begin(), indices.end());
    return b;
}

}  // namespace renderertest
