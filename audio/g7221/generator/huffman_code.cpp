/*
 * Builds a prefix code by Huffman's method: the two lightest roots are joined until one tree is
 * left, and a walk from its root, node 0, then gives each symbol its code and length.
 */
#include "audio/g7221/generator/huffman_code.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <set>
#include <stdexcept>
#include <utility>

namespace YAUDIOFILTER::g7221 {
namespace {

constexpr int kMaxLength = 16;
constexpr int kTotalWeight = 1 << 15;

void AssignCodes(HuffmanCode& code, int node, int prefix, int length) {
  if (length > kMaxLength) throw std::length_error("a code is too long");
  for (const int bit : {0, 1}) {
    const int child = code.tree[2 * node + bit];
    // A positive entry is a node, any other a negated symbol. Symbol 0 is not mistaken for node 0,
    // because the root is nobody's child.
    if (child > 0) {
      AssignCodes(code, child, prefix << 1 | bit, length + 1);
    } else {
      code.codes[-child] = prefix << 1 | bit;
      code.lengths[-child] = length;
    }
  }
}

}  // namespace

HuffmanCode BuildHuffmanCode(const std::vector<double>& odds) {
  const int symbols = static_cast<int>(odds.size());
  const double total = std::accumulate(odds.begin(), odds.end(), 0.0);

  // Weight and tree entry. Whole weights break ties alike with every maths library.
  std::set<std::pair<long, int>> roots;
  for (int symbol = 0; symbol < symbols; ++symbol) {
    roots.emplace(std::max(1L, std::lround(odds[symbol] / total * kTotalWeight)), -symbol);
  }

  HuffmanCode code = {std::vector<int>(symbols), std::vector<int>(symbols),
                      std::vector<int>(2 * (symbols - 1))};
  // Counting down gives the last join number 0. Odds of 2, 1, 1 make node 1 from symbols 2 and 1,
  // then node 0 from symbol 0 and node 1: the codes are 0, 11 and 10. At least two symbols are
  // needed.
  for (int node = symbols - 2; node >= 0; --node) {
    long weight = 0;
    for (const int bit : {0, 1}) {
      const auto [childWeight, child] = roots.extract(roots.begin()).value();
      code.tree[2 * node + bit] = child;
      weight += childWeight;
    }
    roots.emplace(weight, node);
  }
  AssignCodes(code, 0, 0, 1);
  return code;
}

}  // namespace YAUDIOFILTER::g7221
