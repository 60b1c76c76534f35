// Running a converter over a buffer pair: both cursors advance operation by
// operation, each scalar operation moving its whole count of elements at
// once; a loop whose body has fixed counts and keeps its alignment from one
// element to the next runs each of its operations strided over all
// elements. Every read and write is checked against the bytes at hand.
#include <algorithm>
#include <cstring>
#include <vector>

#include "dataconv_kernels.h"
#include "toollib/dataconv.h"

namespace {

bool isAlignment(int32_t a) { return a == 1 || a == 2 || a == 4 || a == 8; }

uint64_t roundUp(uint64_t v, uint64_t a) { return (v + a - 1) & ~(a - 1); }

// What a count taken from the data is read from: the last scalar operation
// run, its element count and where its last element lies on each side.
struct LastScalar {
  int32_t code = 0;
  uint64_t count = 0;
  uint64_t native = 0;
  uint64_t platform = 0;
  bool operator==(const LastScalar&) const = default;
};

// One scalar operation of a loop's element as its first run saw it.
struct Placed {
  int32_t code;
  uint64_t count;
  uint64_t native;    // offset from the start of the element
  uint64_t platform;
};

class Runner {
 public:
  Runner(const DataConverter* c, int direction, bool convert, uint8_t* native, size_t nativeLength,
         uint8_t* platform, size_t platformLength)
      : ops_(dataConv_ops(c)),
        opCount_(c->opCount),
        dir_(direction),
        convert_(convert),
        native_(native),
        nativeLength_(nativeLength),
        platform_(platform),
        platformLength_(platformLength) {}

  // Checks the operations: known codes, alignments, counts, loop bodies
  // nested inside their loop's body; notes which loops have fixed bodies.
  bool validate() {
    std::vector<int32_t> ends;
    fixedBody_.assign(size_t(opCount_), 0);
    for (int32_t i = 0; i < opCount_; ++i) {
      while (!ends.empty() && ends.back() <= i) ends.pop_back();
      const ConvOp& op = ops_[i];
      if (!dataConv_isKnownCode(op.code) || op.count < 0) return false;
      if (op.code == CVOP_LOOP) {
        int32_t limit = ends.empty() ? opCount_ : ends.back();
        if (op.bodyLength < 0 || op.bodyLength > limit - i - 1) return false;
        ends.push_back(i + 1 + op.bodyLength);
        if (ends.size() > size_t(DATACONV_MAXNESTING)) return false;
        fixedBody_[size_t(i)] = isFixedBody(i + 1, i + 1 + op.bodyLength);
      } else if (!isAlignment(op.nativeAlign) || !isAlignment(op.platformAlign)) {
        return false;
      }
    }
    return true;
  }

  int run(size_t* resultSize, int32_t largestDestinationAlignment) {
    if (int rc = range(0, opCount_)) return rc;
    uint64_t& d = dstPos();
    uint64_t end = roundUp(d, uint64_t(largestDestinationAlignment));
    if (int rc = advanceTo(d, end, true)) return rc;
    *resultSize = size_t(end);
    return 0;
  }

 private:
  uint64_t& srcPos() { return dir_ == DATACONV_TO_NATIVE ? p_ : n_; }
  uint64_t& dstPos() { return dir_ == DATACONV_TO_NATIVE ? n_ : p_; }
  size_t srcLength() const { return dir_ == DATACONV_TO_NATIVE ? platformLength_ : nativeLength_; }
  size_t dstLength() const { return dir_ == DATACONV_TO_NATIVE ? nativeLength_ : platformLength_; }
  const uint8_t* srcBase() const { return dir_ == DATACONV_TO_NATIVE ? platform_ : native_; }
  uint8_t* dstBase() const { return dir_ == DATACONV_TO_NATIVE ? native_ : platform_; }
  bool nativeIsDestination() const { return dir_ == DATACONV_TO_NATIVE; }

  bool isFixedBody(int32_t begin, int32_t end) const {
    int depth = 0;
    for (int32_t i = begin; i < end; ++i) {
      int32_t code = ops_[i].code;
      if (code == CVOP_LOOP) return false;
      if (code == CVOP_STRUCT) ++depth;
      if (code == CVOP_ENDSTRUCT && --depth < 0) return false;
      if (dataConv_elementSize(code) && ops_[i].count == 0) return false;
    }
    return depth == 0;
  }

  // Moves a cursor forward; a destination cursor zeroes the bytes it passes
  // when data is converted.
  int advanceTo(uint64_t& pos, uint64_t to, bool destination) {
    if (destination && convert_ && to > pos) {
      if (to > dstLength()) return DATACONV_SHORTDATA;
      std::memset(dstBase() + pos, 0, size_t(to - pos));
    }
    pos = to;
    return 0;
  }

  int alignBoth(int32_t nativeAlign, int32_t platformAlign) {
    if (int rc = advanceTo(n_, roundUp(n_, uint64_t(nativeAlign)), nativeIsDestination())) return rc;
    return advanceTo(p_, roundUp(p_, uint64_t(platformAlign)), !nativeIsDestination());
  }

  int dataCount(uint64_t* count) const {
    if (last_.code < CVOP_CHAR || last_.code > 11) return DATACONV_BADCOUNTSOURCE;
    if (last_.count == 0) {
      *count = 0;
    } else if (convert_ || dir_ == DATACONV_TO_PLATFORM) {
      *count = dataConv_countFromNative(last_.code, native_ + last_.native);
    } else {
      *count = dataConv_countFromPlatform(last_.code, platform_ + last_.platform);
    }
    return 0;
  }

  int opCount(const ConvOp& op, uint64_t* count) const {
    if (op.count != 0) {
      *count = uint64_t(op.count);
      return 0;
    }
    return dataCount(count);
  }

  int scalar(const ConvOp& op, std::vector<Placed>* placed, uint64_t elementStartN, uint64_t elementStartP) {
    uint64_t width = uint64_t(dataConv_elementSize(op.code));
    if (width == 0) return 0;  // void
    uint64_t count = 0;
    if (int rc = opCount(op, &count)) return rc;
    if (int rc = alignBoth(op.nativeAlign, op.platformAlign)) return rc;
    uint64_t bytes = count * width;
    uint64_t s = srcPos(), d = dstPos();
    if (s > srcLength() || bytes > srcLength() - s) return DATACONV_SHORTDATA;
    if (convert_) {
      if (d > dstLength() || bytes > dstLength() - d) return DATACONV_SHORTDATA;
      dataConv_convertRun(op.code, dir_, dstBase() + d, srcBase() + s, size_t(count));
    }
    if (placed) placed->push_back({op.code, count, n_ - elementStartN, p_ - elementStartP});
    last_.code = op.code;
    last_.count = count;
    if (count) {
      last_.native = n_ + bytes - width;
      last_.platform = p_ + bytes - width;
    }
    n_ += bytes;
    p_ += bytes;
    return 0;
  }

  int structBegin(const ConvOp& op) {
    if (int rc = alignBoth(op.nativeAlign, op.platformAlign)) return rc;
    if (depth_ == DATACONV_MAXNESTING) return ZELERR_INSFMEMORY;
    stack_[depth_++] = {n_, p_};
    return 0;
  }

  int structEnd(const ConvOp& op) {
    if (depth_ == 0) return TOOL_EMPTY;
    auto [n0, p0] = stack_[--depth_];
    if (op.nativeAlign > 1 || op.platformAlign > 1) {
      if (int rc = advanceTo(n_, n0 + roundUp(n_ - n0, uint64_t(op.nativeAlign)), nativeIsDestination()))
        return rc;
      return advanceTo(p_, p0 + roundUp(p_ - p0, uint64_t(op.platformAlign)), !nativeIsDestination());
    }
    return 0;
  }

  // Runs operations [begin, end); placed (may be null) collects the scalar
  // operations of a fixed body with their offsets.
  int range(int32_t begin, int32_t end, std::vector<Placed>* placed = nullptr) {
    uint64_t startN = n_, startP = p_;
    for (int32_t i = begin; i < end; ++i) {
      const ConvOp& op = ops_[i];
      int rc = 0;
      switch (op.code) {
        case CVOP_LOOP:
          rc = loop(i);
          i += op.bodyLength;
          break;
        case CVOP_STRUCT:
          rc = structBegin(op);
          break;
        case CVOP_ENDSTRUCT:
          rc = structEnd(op);
          break;
        default:
          rc = scalar(op, placed, startN, startP);
      }
      if (rc) return rc;
    }
    return 0;
  }

  struct State {
    uint64_t n, p;
    int depth;
    LastScalar last;
    bool operator==(const State&) const = default;
  };
  State state() const { return {n_, p_, depth_, last_}; }

  int loop(int32_t index) {
    const ConvOp& op = ops_[index];
    uint64_t count = 0;
    if (int rc = opCount(op, &count)) return rc;
    int32_t begin = index + 1, end = index + 1 + op.bodyLength;
    bool fixed = fixedBody_[size_t(index)] != 0;
    for (uint64_t it = 0; it < count; ++it) {
      State before = state();
      if (fixed && count - it >= 2 && it < 2) {
        placed_.clear();
        if (int rc = range(begin, end, &placed_)) return rc;
        if (stridedRest(before, count - it - 1, begin, end)) return stridedResult_;
      } else if (int rc = range(begin, end)) {
        return rc;
      }
      // An element that changed nothing leaves every later one unchanged too.
      if (state() == before) break;
    }
    return 0;
  }

  // After one element of a fixed body starting at `first`, runs the
  // remaining elements strided when each starts with the same alignment as
  // the first. False when that does not hold (the caller goes on one element
  // at a time); stridedResult_ holds the result otherwise.
  bool stridedRest(const State& first, uint64_t remaining, int32_t begin, int32_t end) {
    uint64_t strideN = n_ - first.n, strideP = p_ - first.p;
    int32_t alignN = 1, alignP = 1;
    for (int32_t i = begin; i < end; ++i) {
      if (!dataConv_elementSize(ops_[i].code) && ops_[i].code != CVOP_STRUCT && ops_[i].code != CVOP_ENDSTRUCT)
        continue;
      alignN = std::max(alignN, ops_[i].nativeAlign);
      alignP = std::max(alignP, ops_[i].platformAlign);
    }
    if (strideN % uint64_t(alignN) || strideP % uint64_t(alignP)) return false;
    stridedResult_ = 0;
    if (strideN == 0 && strideP == 0) return true;
    bool toNative = dir_ == DATACONV_TO_NATIVE;
    uint64_t strideS = toNative ? strideP : strideN, strideD = toNative ? strideN : strideP;
    uint64_t startS = toNative ? first.p : first.n, startD = toNative ? first.n : first.p;
    uint64_t extentS = 0, extentD = 0, payload = 0;
    for (const Placed& e : placed_) {
      uint64_t bytes = e.count * uint64_t(dataConv_elementSize(e.code));
      extentS = std::max(extentS, (toNative ? e.platform : e.native) + bytes);
      extentD = std::max(extentD, (toNative ? e.native : e.platform) + bytes);
      payload += bytes;
    }
    // Element k (1 .. remaining) starts at start + k * stride.
    // The source must hold the elements' data; the destination also their
    // padding, which is zeroed.
    auto fits = [remaining](uint64_t start, uint64_t stride, uint64_t need, uint64_t length) {
      if (start > length || need > length - start) return false;
      return stride == 0 || remaining <= (length - start - need) / stride;
    };
    if (!fits(startS, strideS, extentS, srcLength())) {
      stridedResult_ = DATACONV_SHORTDATA;
      return true;
    }
    if (convert_) {
      if (!fits(startD, strideD, std::max(extentD, strideD), dstLength())) {
        stridedResult_ = DATACONV_SHORTDATA;
        return true;
      }
      uint8_t* d = dstBase() + startD + strideD;
      const uint8_t* s = srcBase() + startS + strideS;
      // The pad bytes of an element lie between its operations' runs (the
      // source may be the same buffer, so only they are zeroed).
      gaps_.clear();
      if (payload < strideD) {
        std::vector<std::pair<uint64_t, uint64_t>> runs;
        for (const Placed& e : placed_)
          runs.push_back({toNative ? e.native : e.platform, e.count * uint64_t(dataConv_elementSize(e.code))});
        std::sort(runs.begin(), runs.end());
        uint64_t at = 0;
        for (auto [off, bytes] : runs) {
          if (off > at) gaps_.push_back({at, off - at});
          at = std::max(at, off + bytes);
        }
        if (at < strideD) gaps_.push_back({at, strideD - at});
      }
      // Elements in chunks that stay in the cache while every operation
      // passes over them.
      uint64_t chunk = std::max<uint64_t>(1, 16384 / std::max<uint64_t>(1, std::max(strideS, strideD)));
      for (uint64_t k = 0; k < remaining; k += chunk) {
        uint64_t m = std::min(chunk, remaining - k);
        for (uint64_t j = k; j < k + m; ++j)
          for (auto [off, bytes] : gaps_) std::memset(d + j * strideD + off, 0, size_t(bytes));
        for (const Placed& e : placed_) {
          uint64_t offS = toNative ? e.platform : e.native, offD = toNative ? e.native : e.platform;
          dataConv_convertStrided(e.code, dir_, d + k * strideD + offD, size_t(strideD), s + k * strideS + offS,
                                  size_t(strideS), size_t(m), size_t(e.count));
        }
      }
    }
    n_ += remaining * strideN;
    p_ += remaining * strideP;
    if (!placed_.empty()) {
      last_.native += remaining * strideN;
      last_.platform += remaining * strideP;
    }
    return true;
  }

  const ConvOp* ops_;
  int32_t opCount_;
  int dir_;
  bool convert_;
  uint8_t* native_;
  size_t nativeLength_;
  uint8_t* platform_;
  size_t platformLength_;
  uint64_t n_ = 0, p_ = 0;
  LastScalar last_;
  std::pair<uint64_t, uint64_t> stack_[DATACONV_MAXNESTING];
  int depth_ = 0;
  std::vector<uint8_t> fixedBody_;
  std::vector<Placed> placed_;
  std::vector<std::pair<uint64_t, uint64_t>> gaps_;  // offset and size of an element's pad bytes
  int stridedResult_ = 0;
};

bool headerValid(const DataConverter* c) {
  return c->tag == DATACONV_TAG && c->opCount >= 1 &&
         int64_t(c->size) == int64_t(sizeof(DataConverter)) + int64_t(c->opCount) * int64_t(sizeof(ConvOp)) &&
         isAlignment(c->maxNativeAlign) && isAlignment(c->maxPlatformAlign);
}

}  // namespace

int dataConv_run(const DataConverter* converter, int direction, bool convert, void* native, size_t nativeLength,
                 void* platform, size_t platformLength, size_t* resultSize) {
  if (!resultSize) return RMERR_BADARG;
  *resultSize = 0;
  if (!converter || !headerValid(converter)) return DATACONV_NOTCONVERTER;
  if (direction != DATACONV_TO_NATIVE && direction != DATACONV_TO_PLATFORM) return RMERR_BADARG;
  void* destination = direction == DATACONV_TO_NATIVE ? native : platform;
  void* source = direction == DATACONV_TO_NATIVE ? platform : native;
  if (convert && !destination) return DATACONV_NULLDEST;
  if (!source) (direction == DATACONV_TO_NATIVE ? platformLength : nativeLength) = 0;
  if (convert && native == platform && !converter->inPlace) return DATACONV_NOTINPLACE;
  if (dataConv_ops(converter)[0].code == CVOP_VOID) return DATACONV_VOIDFIRST;
  Runner r(converter, direction, convert, static_cast<uint8_t*>(native), nativeLength,
           static_cast<uint8_t*>(platform), platformLength);
  if (!r.validate()) return DATACONV_NOTCONVERTER;
  return r.run(resultSize,
               direction == DATACONV_TO_NATIVE ? converter->maxNativeAlign : converter->maxPlatformAlign);
}
