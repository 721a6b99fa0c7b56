/*
 * Holds what the command line can choose, with the defaults for playing a file; the codecs get
 * theirs in ParseOptions.
 */
#pragma once

#include <span>
#include <string>

#include "kzmedia/audio_packet.h"
#include "kzmedia/video_params.h"

struct VideoCodec {
  const wchar_t* name;
  VideoCodecId id;
  // Four characters and a null; the recorder copies the four alone.
  char fourCc[5];  // In the saved file.
};

struct AudioCodec {
  const wchar_t* name;
  AudioCodecId id;

  // Relies on the AMR-WB ids being numbered from the 6600 one upward, with no other codec among
  // them.
  bool IsAmrWb() const { return id >= kAudioCodecAmrWb_6600; }
};

struct Options {
  enum class Action { kPlay, kList, kHelp };

  Action action = Action::kPlay;
  std::wstring file;
  std::wstring modulePath;  // Empty for the KzMedia.dll beside this program.
  std::wstring outputFolder = L"out";
  VideoCodec video = {};
  AudioCodec audio = {};
  int bitrateKbps = 256;
  int frameRate = 15;
  double startSeconds = 0;
  bool resize = false;
  bool log = false;
};

// Throws HostError.
Options ParseOptions(std::span<wchar_t*> arguments);

void PrintHelp();
