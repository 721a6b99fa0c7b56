/*
 * Turns the command line into an Options value in one pass from left to right. Codec names are
 * looked up in two tables, and numbers are checked against a range before they are stored. Bad
 * input ends in a HostError that names the option or argument, so the caller gets either complete
 * options or an exception.
 */
#include "host/options.h"

#include <cmath>
#include <cstdio>
#include <cwchar>
#include <string_view>

#include "host/host_error.h"
#include "host/options_text.h"

namespace {

// The first of each is the default.
constexpr VideoCodec kVideoCodecs[] = {
    {L"h264", kVideoCodecH264, "H264"}, {L"mpeg4", kVideoCodecXvid, "FMP4"},
    {L"vp8", kVideoCodecVp8, "VP80"},   {L"vp9", kVideoCodecVp9, "VP90"},
    {L"wmv9", kVideoCodecWmv9, "KZWM"},
};
// Two ids appear twice: plain "amrwb" is the 23.85 rate and plain "g7221" the 32000 one.
constexpr AudioCodec kAudioCodecs[] = {
    {L"amrwb", kAudioCodecAmrWb_23850},       {L"amrwb-6.6", kAudioCodecAmrWb_6600},
    {L"amrwb-12.65", kAudioCodecAmrWb_12650}, {L"amrwb-18.25", kAudioCodecAmrWb_18250},
    {L"amrwb-23.85", kAudioCodecAmrWb_23850}, {L"g7221", kAudioCodecG7221_32000},
    {L"g7221-8", kAudioCodecG7221_8000},      {L"g7221-12", kAudioCodecG7221_12000},
    {L"g7221-24", kAudioCodecG7221_24000},    {L"g7221-32", kAudioCodecG7221_32000},
};

// Letter case does not matter, so "H264" finds "h264". An unknown name throws.
template <typename Codec, size_t kCount>
Codec FindCodec(const Codec (&codecs)[kCount], const wchar_t* option, const wchar_t* name) {
  for (const Codec& codec : codecs) {
    if (_wcsicmp(codec.name, name) == 0) return codec;
  }
  throw HostError(L"%s has no codec \"%s\"; see --help", option, name);
}

double ParseNumber(const wchar_t* option, const wchar_t* text, double lowest, double highest) {
  wchar_t* end = nullptr;
  const double value = std::wcstod(text, &end);
  // Refuses text without a number, text after the number such as "15x", and values out of range.
  // The range test is negated so that "nan", which fails each comparison, is refused too.
  if (end == text || *end || !(value >= lowest && value <= highest)) {
    throw HostError(L"%s takes a number from %.0f to %.0f, not \"%s\"", option, lowest, highest,
                    text);
  }
  return value;
}

// The range is tested before rounding. With a range of 1 to 120, "29.97" gives 30, but "0.6" is
// refused although it would round to 1.
int ParseWhole(const wchar_t* option, const wchar_t* text, int lowest, int highest) {
  return static_cast<int>(std::lround(ParseNumber(option, text, lowest, highest)));
}

}  // namespace

Options ParseOptions(std::span<wchar_t*> arguments) {
  Options options;
  options.video = kVideoCodecs[0];
  options.audio = kAudioCodecs[0];
  for (size_t i = 0; i < arguments.size(); ++i) {
    const wchar_t* const option = arguments[i];
    const std::wstring_view name = option;
    // Moves the loop's own index, so the value is not read again as an option. It is taken even if
    // it begins with a dash: "--start -1" fails in the range check, not as an unknown option.
    const auto value = [&] {
      if (++i == arguments.size()) throw HostError(L"%s needs a value", option);
      return arguments[i];
    };
    // clang-format off
    if (name == L"--help" || name == L"-h") options.action = Options::Action::kHelp;
    else if (name == L"--list")    options.action = Options::Action::kList;
    else if (name == L"--module")  options.modulePath = value();
    else if (name == L"--video")   options.video = FindCodec(kVideoCodecs, option, value());
    else if (name == L"--audio")   options.audio = FindCodec(kAudioCodecs, option, value());
    else if (name == L"--bitrate") options.bitrateKbps = ParseWhole(option, value(), 1, 100000);
    else if (name == L"--fps")     options.frameRate = ParseWhole(option, value(), 1, 120);
    else if (name == L"--start")   options.startSeconds = ParseNumber(option, value(), 0, 1e6);
    else if (name == L"--out")     options.outputFolder = value();
    else if (name == L"--resize")  options.resize = true;
    else if (name == L"--log")     options.log = true;
    else if (name.starts_with(L'-')) throw HostError(L"unknown option %s; see --help", option);
    else if (options.file.empty())   options.file = name;
    else throw HostError(L"one file at a time: \"%s\" is a second", option);
    // clang-format on
  }
  // Checked after the loop, since the file may stand anywhere among the options and is not needed
  // for the list or the help.
  if (options.action == Options::Action::kPlay && options.file.empty()) {
    throw HostError(L"no file to play; see --help");
  }
  return options;
}

void PrintHelp() {
  // The options text is passed as an argument, not as part of the format, so a percent sign in it
  // would print as it is.
  std::printf(
      "usage: kzhost FILE [options]   play FILE through the module and save the encoded streams\n"
      "       kzhost --list           show the module's version and components\n\n"
      "  --module DLL     the module (default: the KzMedia.dll beside this program)\n%s",
      kOptionsText);
}
