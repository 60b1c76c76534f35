// Whole .mdx images on their own: tags written at several block sizes
// (dBase IV writes 1024-byte blocks, other programs other multiples of 512)
// read back with the same entries in tag order, descending tags greatest
// key first; trees of one block up to several levels.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "../src/mdx_format.h"
#include "xbase/status.h"

using namespace xbase;

namespace {

TEST(XbaseMdxImage, TagsReadBackAtEveryBlockSize) {
  std::mt19937 rng(11);
  for (uint16_t blockPages : {uint16_t(1), uint16_t(2), uint16_t(4)}) {
    for (size_t count : {size_t(0), size_t(1), size_t(37), size_t(3000)}) {
      SCOPED_TRACE("blocks of " + std::to_string(blockPages) + " pages, " + std::to_string(count) + " entries");
      const size_t blockBytes = blockPages * kMdxPage;
      std::vector<MdxTagHeader> headers = {mdxLayout('C', 30, blockBytes), mdxLayout('N', 12, blockBytes),
                                           mdxLayout('D', 8, blockBytes)};
      headers[0].name = "TEXT";
      headers[1].name = "NUM";
      headers[1].descending = true;
      headers[1].filter = "NUM > 0";
      headers[2].name = "DAY";
      headers[2].unique = true;
      std::vector<std::vector<TagEntry>> entries(3);
      for (size_t i = 0; i < count; ++i) {
        int32_t recno = static_cast<int32_t>(i + 1);
        std::string text(30, ' ');
        for (size_t k = 0; k < 4; ++k) text[k] = static_cast<char>('a' + rng() % 26);
        entries[0].push_back({text, recno});
        entries[1].push_back({sortableDouble((static_cast<int>(rng() % 20001) - 10000) / 8.0), recno});
        entries[2].push_back({sortableDouble(2400000 + rng() % 100000), recno});
      }
      for (size_t i = 0; i < 3; ++i) {
        headers[i].expression = headers[i].name;
        std::sort(entries[i].begin(), entries[i].end(), entryLess);
      }
      MdxFileInfo info;
      info.tableName = "T";
      info.blockPages = blockPages;
      std::vector<uint8_t> image;
      mdxBuildImage(info, {&headers[0], &headers[1], &headers[2]}, {&entries[0], &entries[1], &entries[2]}, image);
      MdxFileInfo readInfo;
      std::vector<MdxTagImage> read;
      ASSERT_EQ(mdxReadImage(image.data(), image.size(), readInfo, read), kOk);
      EXPECT_EQ(readInfo.blockPages, blockPages);
      EXPECT_EQ(readInfo.tableName, "T");
      ASSERT_EQ(read.size(), 3u);
      for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(read[i].header.name, headers[i].name);
        EXPECT_EQ(read[i].header.keyType, headers[i].keyType);
        EXPECT_EQ(read[i].header.keysPerBlock, headers[i].keysPerBlock);
        EXPECT_EQ(read[i].header.descending, headers[i].descending);
        EXPECT_EQ(read[i].header.unique, headers[i].unique);
        EXPECT_EQ(read[i].header.filter, headers[i].filter);
        std::vector<TagEntry> want = entries[i];
        if (headers[i].descending) std::reverse(want.begin(), want.end());
        ASSERT_EQ(read[i].entries.size(), want.size());
        for (size_t k = 0; k < want.size(); ++k) {
          ASSERT_EQ(read[i].entries[k].key, want[k].key) << i << " " << k;
          ASSERT_EQ(read[i].entries[k].recno, want[k].recno) << i << " " << k;
        }
      }
    }
  }
}

}  // namespace
