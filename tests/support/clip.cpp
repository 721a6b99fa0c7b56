/*
 * Builds ffmpeg filter graphs for a test clip whose centre brightness and pitch tell the current
 * second, and has ffmpeg encode them. SecondShown reads that second back from a decoded picture,
 * so it shares its constants with PictureSource.
 */
#include "tests/support/clip.h"

#include <cmath>
#include <filesystem>
#include <sstream>
#include <stdexcept>

#include "platform/wide_text.h"
#include "tests/support/native_shell.h"

namespace {

// Second s has luma 40 + 20 * s, so second 9 gives 220. The pattern repeats after ten seconds.
constexpr int kFirstLuma = 40;
constexpr int kLumaStep = 20;

std::string PictureSource(const Clip& clip) {
  std::ostringstream graph;
  // Dividing by 8 before doubling keeps the patch size even: a width of 330 gives 82.
  graph << "nullsrc=s=2x2:r=" << clip.frameRate << ",geq=lum='" << kFirstLuma << '+' << kLumaStep
        << "*mod(floor(T),10)':cb=128:cr=128,scale=" << clip.width / 8 * 2 << ':'
        << clip.height / 8 * 2 << "[centre];"
        << "testsrc2=s=" << clip.width << 'x' << clip.height << ":r=" << clip.frameRate
        << "[moving];[moving][centre]overlay=(W-w)/2:(H-h)/2";
  for (const char* corner :
       {"x=0:y=0:c=red", "x=iw-w:y=0:c=lime", "x=0:y=ih-h:c=blue", "x=iw-w:y=ih-h:c=yellow"}) {
    graph << ",drawbox=w=iw/5:h=ih/5:t=fill:" << corner;
  }
  graph << ",format=yuv420p";
  return graph.str();
}

std::string SoundSource(const Clip& clip) {
  std::ostringstream graph;
  graph << "aevalsrc='0.3*sin(2*PI*t*(" << ClipPitch(0) << '+' << ClipPitch(1) - ClipPitch(0)
        << "*mod(floor(t),10)))':s=" << clip.sampleRate;
  return graph.str();
}

}  // namespace

std::wstring MakeClip(const Clip& clip) {
  const std::filesystem::path path = std::filesystem::absolute(clip.name);
  // An existing file is reused by name alone, so clips with different settings need different
  // names.
  if (std::filesystem::exists(path)) return path.wstring();

  std::ostringstream inputs;
  std::ostringstream outputs;
  if (!clip.videoCodec.empty()) {
    inputs << " -f lavfi -i \"" << PictureSource(clip) << '"';
    // Short groups of pictures let a seek land close to its goal.
    outputs << " -g 5 -b:v 1M -c:v " << clip.videoCodec;
  }
  if (!clip.audioCodec.empty()) {
    inputs << " -f lavfi -i \"" << SoundSource(clip) << '"';
    outputs << " -ac " << clip.channels << " -c:a " << clip.audioCodec;
  }
  outputs << " -t " << clip.seconds;

  // The shell and Wine may not agree on the encoding of a file name, so ffmpeg gets a plain one.
  const std::string made = "clip-in-the-making" + ToUtf8(path.extension().wstring());
  const std::string complaints = RunFfmpeg(inputs.str() + outputs.str() + ' ' + made);
  if (!complaints.empty()) throw std::runtime_error("cannot make a clip: " + complaints);
  // Renamed only after success, so a failed run leaves no partial clip under the final name.
  std::filesystem::rename(made, path);
  return path.wstring();
}

int SecondShown(std::span<const uint8_t> picture, int width, int height) {
  const int luma = picture[height / 2 * width + width / 2];
  // Rounding absorbs coding errors below 10 levels: luma 107 gives 3.35 and thus second 3.
  return static_cast<int>(std::lround(static_cast<double>(luma - kFirstLuma) / kLumaStep));
}
