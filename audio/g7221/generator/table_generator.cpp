/*
 * Produces the C++ source text of the codec's constant tables. Each part computes its numbers in
 * floating point, turns them into integers with Fixed and formats them with Array. Prefix codes
 * come from the odds of the source model by way of BuildHuffmanCode; their arrays are written
 * ahead of the PrefixCode initialisers that name them.
 */
#include "audio/g7221/generator/table_generator.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <span>
#include <utility>
#include <vector>

#include "audio/g7221/generator/huffman_code.h"
#include "audio/g7221/generator/source_model.h"
#include "audio/g7221/tables.h"

namespace YAUDIOFILTER::g7221 {
namespace {

using std::to_string;
using std::numbers::pi;
using Numbers = std::vector<int>;

// By category. The step size is 2^((category - 3) / 2).
constexpr double kRounding[] = {0.30, 0.33, 0.36, 0.39, 0.42, 0.45, 0.50};
constexpr int kMaxBin[] = {13, 9, 6, 4, 3, 2, 1};
// Each dimension divides the 20 coefficients of a region, so whole vectors cover it: 10, 5 or 4 of
// them.
constexpr int kDimension[] = {2, 2, 2, 4, 4, 5, 5};
// This table and kNoiseFill have an entry for the noise category, the three above do not;
// QuantizerOf therefore takes categories 0 to 6 only.
constexpr int kExpectedBits[] = {52, 47, 43, 37, 29, 22, 16, 0};
constexpr double kNoiseFill[] = {0, 0, 0, 0, 0, 0.176777, 0.25, 0.707107};

Quantizer QuantizerOf(int category) {
  return {std::exp2((category - 3) / 2.0), kRounding[category], kMaxBin[category],
          kDimension[category]};
}

int Fixed(double value, int fractionBits) {
  // Keeps an exact half from depending on the last bit of a maths library.
  constexpr double kNudge = 1e-9;
  // Exact halves go up, so 2.5 becomes 3 and -2.5 becomes -2. The limits matter for 1.0 in Q15:
  // 32768 does not fit an int16_t and is stored as 32767.
  const double scaled = std::round(std::ldexp(value, fractionBits) + kNudge);
  return static_cast<int>(std::clamp<double>(scaled, INT16_MIN, INT16_MAX));
}

std::string Braced(std::span<const int> numbers) {
  std::string text;
  for (const int number : numbers) text += (text.empty() ? "" : ", ") + to_string(number);
  return "{" + text + "}";
}

// The numbers in rows of `rowLength`, or as a flat array for 1.
std::string Array(const std::string& declaration, const Numbers& numbers, size_t rowLength = 1) {
  constexpr size_t kColumns = 100;
  std::string text = "const " + declaration + " = {\n";
  std::string line = " ";
  // The count of numbers must be a multiple of rowLength, since each row takes that many.
  for (size_t n = 0; n < numbers.size(); n += rowLength) {
    const std::string item =
        rowLength == 1 ? to_string(numbers[n]) : Braced(std::span(&numbers[n], rowLength));
    // The 2 stands for the space before the item and the comma after it, which keeps a full line
    // within kColumns.
    if (line.size() + item.size() + 2 > kColumns) text += std::exchange(line, " ") + "\n";
    line += " " + item + ",";
  }
  return text + line + "\n};\n";
}

std::string Window(int size) {
  Numbers window;
  for (int n = 0; n < size; ++n) {
    // The half-sample offset makes the window power complementary: before rounding, the squares of
    // entries n and size - 1 - n add up to 1.
    window.push_back(Fixed(std::sin(pi * (n + 0.5) / (2 * size)), kQ15));
  }
  return Array("int16_t kWindow" + to_string(size) + "[]", window);
}

std::string DctTables() {
  Numbers core;
  for (int k = 0; k < kCoreSize; ++k) {
    for (int n = 0; n < kCoreSize; ++n) {
      // This is the DCT-IV kernel, which is symmetric in k and n, so rows and columns are
      // interchangeable.
      core.push_back(Fixed(std::cos(pi * (n + 0.5) * (k + 0.5) / kCoreSize), kQ15));
    }
  }
  Numbers rotations;
  // The blocks for the doubling sizes lie back to back, so the one for `half` starts at pair half
  // - kCoreSize.
  for (int half = kCoreSize; half < kMaxFrameSize; half *= 2) {
    for (int k = 0; k < half; ++k) {
      const double angle = pi * (k + 0.5) / (4 * half);
      rotations.push_back(Fixed(std::cos(angle), kQ15));
      rotations.push_back(Fixed(std::sin(angle), kQ15));
    }
  }
  return Array("int16_t kCoreMatrix[][kCoreSize]", core, kCoreSize) +
         Array("int16_t kRotations[][2]", rotations, 2);
}

// Defines the arrays that CodeInitializer(name) refers to.
std::string CodeArrays(const std::string& name, const std::vector<double>& odds) {
  const HuffmanCode code = BuildHuffmanCode(odds);
  return Array("uint16_t " + name + "Codes[]", code.codes) +
         Array("uint8_t " + name + "Lengths[]", code.lengths) +
         Array("int16_t " + name + "Tree[][2]", code.tree, 2) + "\n";
}

std::string CodeInitializer(const std::string& name) {
  return "{" + name + "Codes, " + name + "Lengths, " + name + "Tree}";
}

std::string PowerCodes() {
  std::string arrays;
  std::string rows;
  // The first power is sent without a prefix code, so the rows start with region 1 and a region's
  // code is kPowerCodes[region - 1].
  for (int region = 1; region < kMaxRegions; ++region) {
    const std::string name = "kRegion" + to_string(region);
    arrays += CodeArrays(name, PowerDifferenceOdds(region));
    rows += "  " + CodeInitializer(name) + ",\n";
  }
  return arrays + "const PrefixCode kPowerCodes[] = {\n" + rows + "};\n";
}

std::string Deviations() {
  Numbers deviations;
  Numbers inverses;
  for (int index = 0; index < kDeviations; ++index) {
    const double deviation = std::exp2((index - kDeviationBias) / 2.0);
    deviations.push_back(Fixed(deviation, 0));
    // The inverse is taken from the exact deviation, not the rounded one: 2^1.5 is stored as 3,
    // but its inverse as 11585, where 1/3 would give 10923.
    inverses.push_back(Fixed(1 / deviation, kQ15));
  }
  return Array("int16_t kDeviation[]", deviations) + Array("int16_t kDeviationInverse[]", inverses);
}

std::string CategoryRow(int category, const std::string& codeName) {
  const bool coded = category != kNoiseCategory;
  // For the noise category all members are 0: the loop below adds no centroid, and the divisions
  // by step and dimension have to be skipped.
  const Quantizer quantizer = coded ? QuantizerOf(category) : Quantizer{};
  // The entry for bin 0 lets a bin serve directly as the index.
  Numbers centroids = {0};
  for (int bin = 1; bin <= quantizer.maxBin; ++bin) {
    centroids.push_back(Fixed(Centroid(quantizer, bin), kQ12));
  }
  const int bins = quantizer.maxBin + 1;
  // Designated initialisers must follow the order in which Category declares its members.
  // binsInverse is rounded up so that a multiply and shift by 15 can divide a symbol: for 14 bins,
  // 14 * 2341 >> 15 is 1, while 2340 would give 0.
  const std::pair<std::string, std::string> fields[] = {
      {"expectedBits", to_string(kExpectedBits[category])},
      {"stepInverse", to_string(coded ? Fixed(1 / quantizer.step, kQ12) : 0)},
      {"deadZone", to_string(Fixed(quantizer.rounding, kQ15))},
      {"maxBin", to_string(quantizer.maxBin)},
      {"binsInverse", to_string(coded ? ((1 << kQ15) + bins - 1) / bins : 0)},
      {"dimension", to_string(quantizer.dimension)},
      {"vectors", to_string(coded ? kRegionSize / quantizer.dimension : 0)},
      {"noiseFill", to_string(Fixed(kNoiseFill[category], kQ15))},
      {"centroids", Braced(centroids)},
      {"vectorCode", coded ? CodeInitializer(codeName) : "{}"}};
  std::string row = "  {\n";
  for (const auto& [name, value] : fields) {
    row.append("    .").append(name).append(" = ").append(value).append(",\n");
  }
  return row + "  },\n";
}

std::string Categories() {
  std::string arrays;
  std::string rows;
  for (int category = 0; category < kCategories; ++category) {
    const std::string name = "kCategory" + to_string(category);
    // The noise category has no symbols to code, so it gets no arrays and its row holds an empty
    // initialiser.
    if (category != kNoiseCategory) arrays += CodeArrays(name, VectorOdds(QuantizerOf(category)));
    rows += CategoryRow(category, name);
  }
  return arrays + "const Category kCategory[] = {\n" + rows + "};\n";
}

}  // namespace

std::string GenerateTables() {
  // The include has to precede the tables: a const array at namespace scope is local to its file
  // unless an extern declaration came before it.
  std::string text =
      "// Written by the program in generator/; see generator/main.cpp.\n"
      "// clang-format off\n"
      "#include \"audio/g7221/tables.h\"\n\n"
      "namespace YAUDIOFILTER::g7221 {\n\n";
  // The two windows match the frame sizes at 16000 and 32000 Hz.
  for (const std::string& part :
       {Window(320), Window(640), DctTables(), PowerCodes(), Deviations(), Categories()}) {
    text += part + "\n";
  }
  return text + "}  // namespace YAUDIOFILTER::g7221\n";
}

}  // namespace YAUDIOFILTER::g7221
