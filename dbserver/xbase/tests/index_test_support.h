// Helpers for the index tests (.cdx, .mdx): walking a tag through the table,
// the tag order a model of the table calls for, and the key order of a tag
// as Debian's Perl XBase reader sees it.
#pragma once

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "test_support.h"
#include "xbase/status.h"
#include "xbase/table.h"

namespace index_test {

// (record number, key bytes) in the order of the tag, walked forward; the
// backward walk is checked to be its mirror.
inline std::vector<std::pair<int32_t, std::string>> walkTag(xbase::Table& t, const std::string& tag) {
  std::vector<std::pair<int32_t, std::string>> fwd, back;
  xbase::IndexTag* it = t.tag(tag);
  EXPECT_NE(it, nullptr) << tag;
  if (!it) return fwd;
  t.select(it);
  for (int rc = t.top(); rc == xbase::kOk; rc = t.skip()) fwd.emplace_back(t.recno(), std::string(it->key()));
  for (int rc = t.bottom(); rc == xbase::kOk; rc = t.skip(-1)) back.emplace_back(t.recno(), std::string(it->key()));
  std::vector<std::pair<int32_t, std::string>> mirror(back.rbegin(), back.rend());
  EXPECT_EQ(fwd, mirror) << tag << ": the backward walk differs";
  t.select(nullptr);
  return fwd;
}

// The record numbers of a model of the table (element i is record i + 1) in
// the order of key(record), ties by record number; descending reverses the
// whole order; liveOnly leaves out the records marked deleted.
template <typename Model, typename Key>
std::vector<int32_t> modelOrder(const Model& model, Key key, bool descending, bool liveOnly) {
  std::vector<std::pair<decltype(key(model[0])), int32_t>> v;
  for (size_t i = 0; i < model.size(); ++i)
    if (!liveOnly || !model[i].deleted) v.emplace_back(key(model[i]), static_cast<int32_t>(i + 1));
  std::sort(v.begin(), v.end());
  if (descending) std::reverse(v.begin(), v.end());
  std::vector<int32_t> out;
  for (auto& e : v) out.push_back(e.second);
  return out;
}

inline std::vector<int32_t> recnos(const std::vector<std::pair<int32_t, std::string>>& walk) {
  std::vector<int32_t> out;
  for (const auto& w : walk) out.push_back(w.first);
  return out;
}

// Record numbers and keys of a tag read by XBase::Index; type is "char"
// (keys with trailing blanks cut), "num" or "date" (key bytes in hex).
inline std::vector<std::pair<int32_t, std::string>> perlOrder(const xbase_test::TempDir& dir, const std::string& cdx,
                                                              const std::string& tag, const std::string& type,
                                                              int& status) {
  std::string script = dir.file("cdx_order.pl");
  std::string text =
      "use strict; use XBase::Index;\n"
      "my ($file, $tag, $type) = @ARGV;\n"
      "my $ix = XBase::Index->new($file, tag => $tag, type => $type) or die XBase::Index->errstr;\n"
      "$ix->prepare_select;\n"
      "while (my ($key, $num) = $ix->fetch) {\n"
      "  if ($type eq 'char') { $key =~ s/ +$//; } else { $key = unpack('H*', $key); }\n"
      "  print \"$num\\t$key\\n\";\n"
      "}\n";
  xbase_test::writeBytes(script, std::vector<uint8_t>(text.begin(), text.end()));
  std::string out = xbase_test::run("perl '" + script + "' '" + cdx + "' " + tag + " " + type + " 2>&1", status);
  std::vector<std::pair<int32_t, std::string>> rows;
  size_t at = 0;
  while (at < out.size()) {
    size_t nl = out.find('\n', at);
    std::string line = out.substr(at, nl == std::string::npos ? std::string::npos : nl - at);
    at = nl == std::string::npos ? out.size() : nl + 1;
    size_t tab = line.find('\t');
    if (tab == std::string::npos) {
      status = status == 0 ? -1 : status;  // not a row: an error text
      rows.emplace_back(0, line);
      continue;
    }
    rows.emplace_back(std::atoi(line.substr(0, tab).c_str()), line.substr(tab + 1));
  }
  return rows;
}

inline std::string rtrim(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

}  // namespace index_test
