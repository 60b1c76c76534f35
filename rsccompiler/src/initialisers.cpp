// Initialisers: the bytes of a resource written from its initialiser in the
// layout of its type and the byte order of the data properties: strings,
// structs with constant members and bit-field runs, arrays (open ones with
// their element count), scalars, and the ascending check.
#include <cstring>
#include <vector>

#include "expr.h"
#include "literal_values.h"
#include "multibyte.h"
#include "output_writer.h"
#include "pragma_state.h"
#include "resource_class.h"
#include "rsccompiler/diagnostics.h"
#include "rsccompiler/scanner.h"
#include "rsccompiler/tokens.h"
#include "toollib/hooks.h"

namespace {

constexpr int32_t kNestingMax = 200;
int32_t nesting = 0;

int32_t current() { return rscScan_state->token; }
int32_t next() { return rscScan_nextToken(); }

void fillTo(int32_t target) {
  const int32_t at = rscOut_position();
  if (target > at) rscOut_pad(target - at);
}

int32_t alignUp(int32_t value, int32_t alignment) {
  if (alignment <= 1) return value;
  return (value + alignment - 1) / alignment * alignment;
}

// Skips to the '}' that closes the current level (consumed).
void skipToClose() {
  int32_t depth = 0;
  while (current() != TOK_EOF && current() != TOK_SEMICOLON) {
    if (current() == TOK_LBRACE) ++depth;
    if (current() == TOK_RBRACE && depth-- == 0) {
      next();
      return;
    }
    next();
  }
}

// The bytes of the current string constant, escapes resolved and translated.
std::vector<uint8_t> stringBytes() {
  const char* text = rscScan_text();
  const size_t length = rscScan_textLength();
  std::vector<uint8_t> bytes;
  bytes.reserve(length);
  for (size_t i = 0; i < length;) {
    if (rscMb_isLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < length && text[i + 1] == '\\') {
      bytes.push_back(static_cast<uint8_t>(text[i]));
      bytes.push_back('\\');
      i += 2;
      continue;
    }
    uint8_t b = static_cast<uint8_t>(rscLit_nextChar(text, length, &i));
    if (rscComp_pragmas.translateOn) b = rscComp_pragmas.translation[b];
    bytes.push_back(b);
  }
  return bytes;
}

int32_t writeString(const RscType* array) {
  const int32_t start = rscOut_position();
  std::vector<uint8_t> bytes = stringBytes();
  next();
  if (array->count < 0) {
    const int32_t placeholder = rscOut_padTo(rscType_long.alignment);
    rscOut_pad(4);
    bytes.push_back(0);
    rscOut_writeBytes(bytes.data(), static_cast<int32_t>(bytes.size()));
    rscOut_patchLong(placeholder, static_cast<uint32_t>(bytes.size()));
    return rscOut_position() - start;
  }
  const size_t n = static_cast<size_t>(array->count);
  if (bytes.size() > n) {
    toolHook_reportError("String is too long.");
    bytes.resize(n);
  }
  rscOut_writeBytes(bytes.data(), static_cast<int32_t>(bytes.size()));
  fillTo(start + array->count);
  return array->count;
}

void writeScalar(ExprNode* value, const RscType* type) {
  if (type->kind == TYPE_DOUBLE) rscOut_writeDouble(value->real, type);
  else rscOut_writeInteger(value->bits, rscType_size(type), type);
}

double numericValue(const ExprNode* n) {
  if (n->type->kind == TYPE_DOUBLE) return n->real;
  if (rscType_isUnsigned(n->type)) return n->bits;
  return static_cast<int32_t>(n->bits);
}

int32_t initScalar(RscType* type, AscendingCheck* check) {
  const bool braced = current() == TOK_LBRACE;
  if (braced) next();
  ExprNode* value = rscExpr_convert(rscExpr_parseNoComma(), type);
  const int32_t size = rscType_size(type);
  if (rscExpr_isConstant(value)) {
    writeScalar(value, type);
    rscDef_checkAscending(check, numericValue(value));
  } else {
    rscOut_pad(size);
  }
  rscExpr_free(value);
  if (braced) rscScan_expect(TOK_RBRACE);
  return size;
}

int32_t writeConstantMember(const RscMember* m, AscendingCheck* check) {
  // A constant of an array or struct type has had its error: only its room.
  if (!rscType_isScalar(m->type)) {
    rscOut_pad(rscType_size(m->type));
    return rscType_size(m->type);
  }
  ExprNode* n;
  if (m->type->kind == TYPE_DOUBLE) {
    double d;
    std::memcpy(&d, &m->constBits, sizeof d);
    n = rscExpr_double(d);
  } else {
    n = rscExpr_integer(static_cast<uint32_t>(m->constBits), m->type);
  }
  writeScalar(n, m->type);
  rscDef_checkAscending(check, numericValue(n));
  rscExpr_free(n);
  return rscType_size(m->type);
}

// A run of consecutive bit-field members from first, written byte by byte
// least significant first whatever the byte order. Returns the member after
// the run; *consumed tells whether an initialiser was read.
const RscMember* initBitFields(const RscMember* first, int32_t structStart, bool* consumed, AscendingCheck* check,
                               int32_t* membersDone) {
  std::vector<uint8_t> bytes;
  const int32_t base = rscOut_position() - structStart;  // the run's first byte in the struct
  bool first_value = true, ended = false;
  const RscMember* m = first;
  for (; m && rscType_isBitField(m->type); m = m->next) {
    ++*membersDone;
    if (check && check->resourceClass && check->level == check->resourceClass->level) ++check->member;
    const RscType* t = m->type;
    uint64_t value = 0;
    if (m->isConstant) {
      value = m->constBits;
    } else if (t->count == 0 || ended) {
      continue;
    } else {
      if (!first_value) {
        if (current() != TOK_COMMA) {
          ended = true;
          continue;
        }
        next();
        if (current() == TOK_RBRACE) {
          ended = true;
          continue;
        }
      }
      value = static_cast<uint32_t>(rscExpr_intValue(rscExpr_parseNoComma()));
      first_value = false;
      *consumed = true;
    }
    if (t->count <= 0) continue;
    const uint64_t mask = t->count >= 32 ? 0xFFFFFFFFull : ((1ull << t->count) - 1);
    value &= mask;
    const int64_t bit = (static_cast<int64_t>(m->offset) - base) * 8 + t->bitShift;
    if (bit < 0) continue;
    const size_t lastByte = static_cast<size_t>((bit + t->count - 1) / 8);
    if (bytes.size() <= lastByte) bytes.resize(lastByte + 1, 0);
    const uint64_t placed = value << (bit % 8);
    // A field wider than its type (already an error) spans more bytes than
    // the value has: those stay zero.
    for (size_t i = static_cast<size_t>(bit / 8), k = 0; i <= lastByte && k < sizeof placed; ++i, ++k)
      bytes[i] |= static_cast<uint8_t>(placed >> (8 * k));
  }
  rscOut_writeBytes(bytes.data(), static_cast<int32_t>(bytes.size()));
  return m;
}

int32_t initStruct(RscType* st, bool top, AscendingCheck* check) {
  const int32_t start = rscOut_position();
  const bool braced = current() == TOK_LBRACE;
  if (braced) next();
  else if (top) toolHook_reportError("bad structure initialization: '{' expected");
  if (check && !check->insideArray) ++check->level;
  bool afterVariable = false, exhausted = true;
  int32_t membersDone = 0, memberCount = 0;
  for (const RscMember* m = st->members; m; m = m->next) ++memberCount;
  const RscMember* m = st->members;
  while (m) {
    // Constant members after the last initialiser are written all the same.
    if (current() == TOK_RBRACE && !m->isConstant) {
      exhausted = false;
      break;
    }
    if (afterVariable) {
      int32_t a = rscType_alignment(m->type);
      if (m->type->kind == TYPE_ARRAY && m->type->count < 0 && a > 4) a = 4;
      fillTo(start + alignUp(rscOut_position() - start, a));
    } else {
      fillTo(start + m->offset);
    }
    bool consumed = false;
    const RscMember* following;
    if (rscType_isBitField(m->type)) {
      following = initBitFields(m, start, &consumed, check, &membersDone);
    } else {
      if (m->isConstant) {
        writeConstantMember(m, check);
      } else {
        init_list(m->type, false, check);
        consumed = true;
      }
      if (m->type->variableSize) afterVariable = true;
      following = m->next;
      ++membersDone;
      if (check && check->resourceClass && check->level == check->resourceClass->level) ++check->member;
    }
    m = following;
    if (!consumed) continue;
    if (!m && !braced) break;
    if (current() == TOK_COMMA) {
      // The comma after an elided struct's last member belongs to the
      // enclosing initialiser.
      if (!m && !braced) break;
      next();
    } else if (current() != TOK_RBRACE) {
      toolHook_reportError("bad structure initialization: '}' or ',' expected");
      exhausted = false;
      break;
    }
  }
  if (m) exhausted = false;
  if (braced) {
    if (current() == TOK_RBRACE) {
      next();
    } else if (!m) {
      toolHook_reportError("too many initializers");
      skipToClose();
    }
  }
  if (check) check->member = 1;
  if (st->variableSize) {
    if (!exhausted || membersDone < memberCount) {
      rscComp_errorMajor("Variable sized resources must be completely initialized.");
    }
    fillTo(start + alignUp(rscOut_position() - start, st->alignment));
    return rscOut_position() - start;
  }
  fillTo(start + rscType_size(st));
  return rscOut_position() - start;
}

int32_t initArray(RscType* at, bool top, AscendingCheck* check) {
  const int32_t start = rscOut_position();
  const bool braced = current() == TOK_LBRACE;
  if (braced) next();
  else if (top) toolHook_reportError("bad array initialization: '{' expected");
  const bool open = at->count < 0;
  int32_t placeholder = -1;
  if (open) {
    placeholder = rscOut_padTo(rscType_long.alignment);
    rscOut_pad(4);
  }
  const int32_t dataStart = rscOut_padTo(rscType_alignment(at));
  const int32_t limit = braced ? (open ? INT32_MAX : at->count) : (open ? 1 : at->count);
  int32_t n = 0;
  bool closed = false;  // the closing brace was consumed (or skipped to)
  while (!(braced && current() == TOK_RBRACE)) {
    if (n >= limit) {
      if (braced) {
        toolHook_reportError("too many initializers");
        skipToClose();
        closed = true;
      }
      break;
    }
    init_list(at->element, false, check);
    ++n;
    if (n == 1 && check) check->insideArray = true;
    if (current() == TOK_COMMA) {
      if (!braced && n >= limit) break;
      next();
    } else if (current() != TOK_RBRACE && braced) {
      toolHook_reportError("bad array initialization: '}' expected.");
      break;
    } else if (!braced) {
      break;
    }
  }
  if (braced && !closed && current() == TOK_RBRACE) next();
  if (check) check->insideArray = false;
  if (open) {
    rscOut_patchLong(placeholder, static_cast<uint32_t>(n));
    return rscOut_position() - start;
  }
  fillTo(dataStart + rscType_size(at));
  return rscOut_position() - start;
}

}  // namespace

void rscDef_checkAscending(AscendingCheck* check, double value) {
  if (!check || !check->resourceClass) return;
  const RscClass* c = check->resourceClass;
  if (check->level != c->level || check->member != c->member) return;
  if (check->last >= value) {
    char text[100];
    std::snprintf(text, sizeof text, "Field number %d must be in ascending order", static_cast<int>(c->member));
    rscComp_errorMajor(text);
    rscComp_diag.errorFlag = true;
  }
  check->last = value;
}

int32_t init_list(RscType* type, bool top, AscendingCheck* check) {
  if (++nesting > kNestingMax) {
    --nesting;
    rscComp_errorSevere("initializer nested too deeply");
    skipToClose();
    return 0;
  }
  int32_t size = 0;
  if (type->kind == TYPE_ARRAY && type->element && rscType_isCharKind(type->element) &&
      current() == TOK_STRINGCONST) {
    size = writeString(type);
  } else if (type->kind == TYPE_STRUCT) {
    size = initStruct(type, top, check);
  } else if (type->kind == TYPE_ARRAY) {
    size = initArray(type, top, check);
  } else if (rscType_isScalar(type)) {
    size = initScalar(type, check);
  } else {
    toolHook_reportError("invalid type for initialization");
    if (current() != TOK_EOF && current() != TOK_SEMICOLON) next();
  }
  --nesting;
  return size;
}
