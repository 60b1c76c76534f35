// Platform data layouts and the table of named platforms with their ids,
// with the look-ups by name and by id.
#pragma once
#include <cstdint>

// How each scalar kind is aligned and in which byte order it is stored: nine
// signed 32-bit words in this order (a file stores them as nine little-endian
// words, 36 bytes).
struct DataLayout {
  int32_t charAlign;    // 1, 2, 4 or 8 bytes
  int32_t shortAlign;
  int32_t longAlign;
  int32_t intAlign;
  int32_t floatAlign;
  int32_t doubleAlign;
  int32_t shortOrder;   // BYTEORDER_LITTLE or BYTEORDER_BIG_SHORT
  int32_t longOrder;    // BYTEORDER_LITTLE, BYTEORDER_MIDDLE or BYTEORDER_BIG_LONG
  int32_t doubleOrder;  // BYTEORDER_LITTLE, BYTEORDER_BIG_DOUBLE or BYTEORDER_VAXD
};
static_assert(sizeof(DataLayout) == 36);
constexpr int DATALAYOUT_WORDS = 9;

// Byte-order codes (their meaning depends on the word).
constexpr int32_t BYTEORDER_LITTLE = 0;      // every word
constexpr int32_t BYTEORDER_BIG_SHORT = 1;   // shortOrder
constexpr int32_t BYTEORDER_MIDDLE = 1;      // longOrder: 16-bit halves exchanged
constexpr int32_t BYTEORDER_BIG_LONG = 2;    // longOrder
constexpr int32_t BYTEORDER_BIG_DOUBLE = 1;  // doubleOrder
constexpr int32_t BYTEORDER_VAXD = 2;        // doubleOrder: VAX D floating point

// Word i (0..8) of a layout, in the order above.
int32_t dataLayout_word(const DataLayout& layout, int i);

// A platform: its layout and its id.
struct PlatformDescriptor {
  const DataLayout* layout;
  int32_t platformId;
};

// The action of every row is the program's toolHook_selectPlatform.
using PlatformAction = int (*)(const char* restOfOption, const PlatformDescriptor* platform);

struct PlatformEntry {
  const char* name;
  PlatformAction action;
  const PlatformDescriptor* descriptor;
};

// Platform ids.
constexpr int32_t PLATFORM_4X = 0;
constexpr int32_t PLATFORM_PC = 1;
constexpr int32_t PLATFORM_NATIVE = 10;  // the layout every program holds data in

// The 38 rows, then a row with a null name that ends the table.
constexpr int DATACONV_PLATFORM_COUNT = 38;
extern const PlatformEntry dataConv_platformTable[DATACONV_PLATFORM_COUNT + 1];

// Id of the first row whose name equals name exactly (case matters);
// PLATFORM_NATIVE when none does (or name is null).
int32_t dataConv_getPlatformId(const char* name);
// Name of the first row with that id; "not recognized" when none has it.
const char* dataConv_getPlatformName(int32_t id);
// Layout of the first row with that id; null when none has it.
const DataLayout* dataConv_getPlatformLayout(int32_t id);
// Descriptor of the first row with that id; null when none has it.
const PlatformDescriptor* dataConv_getPlatformDescriptor(int32_t id);
// The native layout (id 10).
const DataLayout* dataConv_getNativeLayout();
