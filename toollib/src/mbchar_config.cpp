// The multi-byte configuration: finding "vennadok.rsc" through KV, taking
// the 'rtCf' resource chosen by KV_RTCONFIG, and reading its byte ranges and
// character classes with every count checked against the block.
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

#include "mbchar_state.h"
#include "toollib/rscfile.h"

namespace {

constexpr const char* kConfigFile = "vennadok.rsc";

// Reads the block's words in order; any read past the end marks it failed.
class Reader {
 public:
  Reader(const uint8_t* b, size_t n) : b_(b), n_(n) {}
  uint32_t word() {
    if (failed_ || n_ - at_ < 4) {
      failed_ = true;
      return 0;
    }
    const uint8_t* p = b_ + at_;
    at_ += 4;
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
  }
  std::string text(uint32_t length) {
    if (failed_ || length > n_ - at_) {
      failed_ = true;
      return {};
    }
    const char* p = reinterpret_cast<const char*>(b_ + at_);
    std::string t(p, strnlen(p, length));
    at_ += (length + 3) & ~uint32_t(3);
    if (at_ > n_) at_ = n_;
    return t;
  }
  std::vector<MbRange> ranges() {
    uint32_t count = word();
    std::vector<MbRange> r;
    if (failed_ || count > (n_ - at_) / 8) {
      failed_ = true;
      return r;
    }
    for (uint32_t i = 0; i < count; ++i) {
      uint32_t low = word(), high = word();
      r.push_back({uint8_t(low > 255 ? 255 : low), uint8_t(high > 255 ? 255 : high)});
    }
    return r;
  }
  bool more() const { return at_ < n_; }
  bool failed() const { return failed_; }

 private:
  const uint8_t* b_;
  size_t n_, at_ = 0;
  bool failed_ = false;
};

bool parse(MbConfig* c, const uint8_t* block, size_t size) {
  Reader r(block, size);
  uint32_t w[8];
  for (uint32_t& v : w) v = r.word();
  if (r.failed()) return false;
  uint32_t stored = w[7];
  if (stored > 8) return false;  // more bytes per character than any character set has
  c->jis = w[6] != 0;
  c->positions = w[1] == 0 ? 0 : int(stored);
  // The stored lists are read (and dropped when processing is off) so that
  // the classes behind them are found.
  for (uint32_t p = 0; p < stored; ++p) {
    std::vector<MbRange> list = r.ranges();
    if (int(p) < c->positions) c->ranges.push_back(std::move(list));
  }
  if (r.failed()) return false;
  if (r.more()) {
    for (MbClass& k : c->classes) {
      uint32_t length = r.word();
      if (length > 1) k.text = r.text(length);
      k.included = r.ranges();
      k.excluded = r.ranges();
    }
    if (r.failed()) return false;
    c->hasClasses = true;
  }
  return true;
}

int openConfigFile(rfHandle* h) {
  const char* kv = std::getenv("KV");
  std::string name = kv ? std::string(kv) + "/" + kConfigFile : std::string(kConfigFile);
  if (rscMgr_openFile(h, name.c_str(), 0) == 0) return 0;
  if (!kv) return -1;
  std::string lower(kv);
  for (char& ch : lower) ch = char(std::tolower(uint8_t(ch)));
  if (lower.rfind("/pelk", 0) != 0) return -1;
  name = std::string(kv) + "/source/" + kConfigFile;
  return rscMgr_openFile(h, name.c_str(), 0) == 0 ? 0 : -1;
}

}  // namespace

MbConfig& mbChar_config() {
  static MbConfig config;
  return config;
}

int32_t mbChar_loadConfig(void** block) {
  if (block) *block = nullptr;
  rfHandle h = 0;
  if (openConfigFile(&h)) return -1;
  int32_t id = -1;
  if (const char* alias = std::getenv("KV_RTCONFIG")) {
    int32_t found = 0;
    if (rscMgr_queryTypeByAlias(&found, sizeof found, 0, MBCHAR_CONFIG_TYPE, RSCQT_NTH_ID, 0, alias) == 0)
      id = found;
  }
  int32_t size = 0;
  if (void* data = rscMgr_load(0, MBCHAR_CONFIG_TYPE, id)) {
    if (rscMgr_queryResource(&size, data, RSCQ_SIZE) == 0 && size > 0 && block) {
      *block = std::malloc(size_t(size));
      if (*block)
        std::memcpy(*block, data, size_t(size));
      else
        size = 0;
    }
    rscMgr_free(data);
  }
  rscMgr_closeFile(h);
  return size;
}

void mbChar_freeConfig() { mbChar_config() = MbConfig{}; }

int mbChar_setConfig(const void* block, size_t size) {
  mbChar_freeConfig();
  MbConfig c;
  if (!block || !parse(&c, static_cast<const uint8_t*>(block), size)) return 1;
  c.loaded = true;
  mbChar_config() = std::move(c);
  return 0;
}

int mbChar_initialize(int* enabled) {
  if (enabled) *enabled = 0;
  mbChar_freeConfig();
  void* block = nullptr;
  int32_t size = mbChar_loadConfig(&block);
  int rc = size > 0 ? mbChar_setConfig(block, size_t(size)) : 1;
  std::free(block);
  if (rc == 0 && enabled) *enabled = mbChar_config().positions > 1;
  return rc;
}

bool mbChar_inRanges(const std::vector<MbRange>& ranges, uint8_t byte) {
  for (const MbRange& r : ranges)
    if (byte >= r.low && byte <= r.high) return true;
  return false;
}

bool mbChar_inClass(int cls, uint8_t byte) {
  const MbConfig& c = mbChar_config();
  if (byte == 0 || cls < 0 || cls >= MBCHAR_CLASSES) return false;
  const MbClass& k = c.classes[cls];
  if (k.text.find(char(byte)) != std::string::npos) return true;
  return mbChar_inRanges(k.included, byte) && !mbChar_inRanges(k.excluded, byte);
}
