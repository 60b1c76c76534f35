// The debug information: per object input a 24-byte record of its place in
// the application, its debug block header rewritten for the sections kept,
// and those sections. Without -g the sections 2 to 4 are left out; an object
// without a debug block gets a header of zeros.
#include <cstring>

#include "exports_write.h"
#include "objfile_read.h"
#include "output_stream.h"
#include "toollib/fileutil.h"

namespace {

const LinkOutFailure kWriteFailure{"File IO error writing to output file"};
const LinkOutFailure kCopyFailure{"File IO error on output file"};

void writeInput(LinkState& s, const LinkInput& input, bool last) {
  std::vector<uint8_t> block(input.debug.size);
  if (!block.empty())
    fileUtil_readAt(block.data(), block.size(), s.work, static_cast<int64_t>(input.workOffset + input.debug.offset));
  ObjSection original[OBJ_DEBUG_SECTIONS] = {};
  if (block.size() >= OBJ_DEBUG_HEADER_SIZE)
    for (int k = 0; k < OBJ_DEBUG_SECTIONS; ++k)
      original[k] = ObjSection{leWord_getU32(&block[8 * k]), leWord_getU32(&block[8 * k + 4])};
  ObjSection kept[OBJ_DEBUG_SECTIONS];
  kept[0] = original[0];
  kept[1] = original[1];
  for (int k = 2; k < OBJ_DEBUG_SECTIONS; ++k) {
    bool dropped = k <= 4 && s.options.debugLevel != LINKDEBUG_FULL;
    kept[k] = ObjSection{kept[k - 1].offset + kept[k - 1].size, dropped ? 0u : original[k].size};
  }
  uint32_t blockSize = OBJ_DEBUG_HEADER_SIZE;
  for (int k = 1; k < OBJ_DEBUG_SECTIONS; ++k) blockSize += kept[k].size;
  std::vector<uint8_t> head(4, 0);
  head[0] = last ? 1 : 0;
  for (int32_t w : {input.codeBase, input.codeEnd, input.dataBase, linkAdd(input.bssBase, s.dataSize)})
    linkOut_word(head, static_cast<uint32_t>(w));
  linkOut_word(head, blockSize);
  for (const ObjSection& k : kept) {
    linkOut_word(head, k.offset);
    linkOut_word(head, k.size);
  }
  linkOut_write(s, head, kWriteFailure);
  for (int k = 1; k < OBJ_DEBUG_SECTIONS; ++k)
    linkOut_write(s, block.data() + original[k].offset, kept[k].size, kCopyFailure);
}

}  // namespace

AppSection linkWriteDebugInfo(LinkState& s) {
  AppSection section{linkOut_tell(s, kCopyFailure), 0};
  const LinkInput* lastObject = nullptr;
  for (const LinkInput& input : s.inputs)
    if (input.tag == OBJ_TAG) lastObject = &input;
  for (const LinkInput& input : s.inputs)
    if (input.tag == OBJ_TAG) writeInput(s, input, &input == lastObject);
  section.size = linkOut_tell(s, kCopyFailure) - section.offset;
  return section;
}
