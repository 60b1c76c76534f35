// The translator output tests' fixture: a standard metafile made of
// records, translated into a chain read back element by element, and the
// records and readings several tests share.
#pragma once

#include "bramhold.h"
#include "gdilite.h"
#include "host_fixture.h"
#include "ole_test_support.h"
#include "vennadok_test.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace oletest {

inline std::vector<VennadokTestElement> elementsOf(const ZelElmdscr* chain) {
    std::vector<VennadokTestElement> out(vennadokTest_chainLength(chain));
    for (size_t i = 0; i < out.size(); ++i) vennadokTest_chainElement(chain, i, &out[i]);
    return out;
}

class TranslatorOutput : public vennadok::HostFixture {
protected:
    void SetUp() override {
        HostFixture::SetUp();
        initialize(0, 0, nullptr, 0x500);
        bramholdUtil_getConfiguration(nullptr);
    }
    // Translates records (each a type and its 16-bit parameters) after a
    // standard header; the chain's elements.
    std::vector<VennadokTestElement> translate(const std::vector<std::pair<uint16_t, std::vector<uint16_t>>>& records) {
        std::vector<uint16_t> words = {1, 9, 0x300, 0, 0, 0, 0, 0, 0};
        for (const auto& [type, params] : records) {
            words.push_back(uint16_t(3 + params.size()));
            words.push_back(0);
            words.push_back(type);
            words.insert(words.end(), params.begin(), params.end());
        }
        words.insert(words.end(), {3, 0, 0});
        std::vector<uint8_t> bytes;
        for (uint16_t w : words) bytes.push_back(uint8_t(w)), bytes.push_back(uint8_t(w >> 8));
        HMETAFILE h = SetMetaFileBitsEx(UINT(bytes.size()), bytes.data());
        zelElmdscr_freeAll(&chain_);
        bramhold_buildElmdscrFromMetafile(&chain_, h);
        return elementsOf(chain_);
    }
    void TearDown() override {
        zelElmdscr_freeAll(&chain_);
        HostFixture::TearDown();
    }
    ZelElmdscr* chain_ = nullptr;
    oletest::ScratchDir dir_;
};

// A pen (style 0, width 8, colour 0xFF00) and a solid brush of 0xFF0000,
// selected.
inline const std::vector<std::pair<uint16_t, std::vector<uint16_t>>> kPenAndBrush = {
    {0x02FA, {0, 8, 0, 0x00FF, 0}}, {0x012D, {0}}, {0x02FC, {0, 0, 0xFF, 0}}, {0x012D, {1}}};

inline std::pair<uint16_t, std::vector<uint16_t>> textRecord(const std::string& text, int16_t x, int16_t y) {
    std::vector<uint16_t> p = {uint16_t(text.size())};
    std::string padded = text;
    if (padded.size() % 2 != 0) padded += '\0';
    for (size_t i = 0; i < padded.size(); i += 2) p.push_back(uint16_t(uint8_t(padded[i]) | uint8_t(padded[i + 1]) << 8));
    p.push_back(uint16_t(y));
    p.push_back(uint16_t(x));
    return {0x0521, p};
}

inline std::string textOf(const VennadokTestElement& e) {
    std::string t;
    for (size_t i = 0; i < e.textLength; ++i) t += char(e.text[i]);
    return t;
}

}  // namespace oletest
