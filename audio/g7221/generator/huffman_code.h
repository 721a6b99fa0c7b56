#pragma once

#include <vector>

namespace YAUDIOFILTER::g7221 {

// The three tables of a PrefixCode; `tree` has two entries for each node.
struct HuffmanCode {
  std::vector<int> codes;
  std::vector<int> lengths;
  std::vector<int> tree;
};

// The odds need not add up to 1. Very rare symbols count as more likely than they are, which keeps
// the codes within 16 bits; std::length_error is thrown if it does not.
HuffmanCode BuildHuffmanCode(const std::vector<double>& odds);

}  // namespace YAUDIOFILTER::g7221
