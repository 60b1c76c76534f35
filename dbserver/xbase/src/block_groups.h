// How a B-tree level written whole (.ndx, .mdx) splits its items among
// blocks: groups of at most a block's worth, never a last group of one.
#pragma once

#include <cstddef>
#include <vector>

namespace xbase {

// Group sizes of n items in groups of at most max, none of one item when
// that can be avoided (an inner block needs two children).
inline std::vector<size_t> blockGroups(size_t n, size_t max) {
  std::vector<size_t> g;
  for (size_t left = n; left > 0;) {
    size_t take = left < max ? left : max;
    g.push_back(take);
    left -= take;
  }
  if (g.size() > 1 && g.back() == 1) {
    --g[g.size() - 2];
    ++g.back();
  }
  return g;
}

}  // namespace xbase
