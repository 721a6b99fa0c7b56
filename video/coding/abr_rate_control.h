#pragma once

#include <cstdint>
#include <span>

namespace YVideo {

// The quality that makes a codec produce a bit rate at 320 x 240 and 15 frames per second. A table
// is sorted by bit rate.
struct AbrRow {
  int32_t bitRate;
  int32_t quality;
};

inline constexpr AbrRow kH264AbrTable[] = {{20000, 10},  {64000, 35},   {128000, 50}, {256000, 60},
                                           {512000, 70}, {1024000, 80}, {5120000, 95}};
inline constexpr AbrRow kVpxAbrTable[] = {{20000, 10},  {64000, 30},  {128000, 40},
                                          {256000, 55}, {512000, 70}, {1024000, 85}};
inline constexpr AbrRow kXvidAbrTable[] = {{20000, 10},  {64000, 30},  {128000, 50},
                                           {256000, 80}, {512000, 92}, {1024000, 98}};
inline constexpr AbrRow kWmv9AbrTable[] = {{20000, 10},  {64000, 40},  {128000, 70},
                                           {256000, 80}, {512000, 85}, {1024000, 95}};

struct AbrTarget {
  int32_t width;
  int32_t height;
  int32_t bitRate;    // Bits per second.
  int32_t frameRate;  // Below 1 counts as 15.
};

// Average-bit-rate mode: steers the quality of a constant-quality encoder. It measures in windows
// of a second's frames, drops the rest of a window that has used twice its budget, lowers the
// quality after 2 windows far over budget and raises it after 300 under budget.
class CABRRateControl {
 public:
  virtual ~CABRRateControl() = default;

  // Fails for an empty table or picture. The table must outlive the control.
  int Init(std::span<const AbrRow> table, const AbrTarget& target);
  void Reset() { *this = {}; }
  void Uninit() { Reset(); }

  // 0 to 100.
  int GetQuality() const { return quality_; }
  // Whether the next frame is to be dropped.
  bool ShouldSkip() const { return window_.skip; }

  // Once for every frame, with 0 bytes for one that was not encoded. Sets *changed to 1 when the
  // quality was computed anew, and leaves it alone otherwise.
  void Update(uint32_t encodedBytes, int* changed);

 private:
  struct Window {
    int32_t frames = 0;
    uint32_t bytes = 0;
    bool over = false;
    bool skip = false;
  };

  // These two end a window, and return whether they computed a new quality.
  bool ReviewOverspending();
  bool ReviewUnderspending(uint32_t bits);
  void SetNormalisedRate(double rate);

  std::span<const AbrRow> table_;
  AbrTarget target_ = {};
  int32_t normalisedRate_ = 0;  // The target in the table's terms, adapted to the content.
  int quality_ = 80;

  Window window_;
  int overWindows_ = 0;  // In a row.
  int overFrames_ = 0;
  int underWindows_ = 0;   // In a row.
  uint32_t peakBits_ = 0;  // Of those windows.
};

}  // namespace YVideo
