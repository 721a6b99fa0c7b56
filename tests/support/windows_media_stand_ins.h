// Stand-ins for Windows' media codec objects, which Wine lacks. They record how they are used,
// refuse calls that come out of order, and fail where a test tells them to.
//
// They do not compress. The bitstream of a picture is a numbered ticket, padded to the length that
// the test asks for, and the decoder gives the very same bytes back for it, in whatever format they
// were. The audio encoders keep every fourth byte.
#pragma once

#include <windows.h>

#include <mediaobj.h>

#include <cstdint>
#include <list>
#include <map>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/support/registered_class.h"

struct RecordedType {
  template <typename Header>
  const Header& As() const {
    if (format.size() < sizeof(Header)) throw std::length_error("the format block is too short");
    return *reinterpret_cast<const Header*>(format.data());
  }

  // The bitmap header of a VIDEOINFOHEADER.
  const BITMAPINFOHEADER& Bitmap() const;

  DMO_MEDIA_TYPE fields = {};  // without the pointers
  std::vector<uint8_t> format;
};

RecordedType ListedVideoType(DWORD compression, int bitCount);
RecordedType ListedAudioType(const WAVEFORMATEX& format);

// The objects of one class.
struct StandInCodec {
  // A call or property that is named here has no effect and gives that result. Besides the methods
  // there are "Create", "IPropertyBag", "IWMCodecPrivateData" and "GetPrivateDataSize".
  std::map<std::string, HRESULT> results;
  // What GetOutputType lists.
  std::vector<RecordedType> listedTypes;

  int created = 0;
  int alive = 0;

  // Of the newest object: its methods by name, and its properties as in "_RAVG=256000",
  // "_VBRENABLED=true" or "_DECODERCOMPLEXITYREQUESTED=MP".
  std::vector<std::string> calls;
  RecordedType inputType;
  RecordedType partialType;
  RecordedType outputType;

  // Of the last ProcessInput.
  const uint8_t* input = nullptr;
  DWORD inputFlags = 0;
  int64_t inputTime = 0;
  int64_t inputDuration = 0;
};

// While it lives, it serves the calling thread's apartment; see RegisteredClass. It must outlive
// the objects.
class WindowsMediaStandIns {
 public:
  WindowsMediaStandIns();

  // The first frame of an encoder is a key frame, and so is one that is asked for.
  StandInCodec videoEncoder;
  StandInCodec screenEncoder;
  // Lists the usual YUV and RGB types at first.
  StandInCodec videoDecoder;
  StandInCodec audioEncoder;
  StandInCodec voiceEncoder;

  // What the video encoders report and produce from now on. A bitstream of fewer than 4 bytes
  // cannot be decoded.
  std::vector<uint8_t> privateData = {0x4F, 0xF1, 0x08, 0x01, 0x00};
  uint32_t bitstreamLength = 100;

  std::vector<uint8_t> Encode(std::span<const uint8_t> picture);
  // Empty for a damaged bitstream, and for one that is more than 64 pictures old.
  std::vector<uint8_t> Decode(std::span<const uint8_t> bitstream) const;

 private:
  struct Ticket {
    std::vector<uint8_t> bitstream;
    std::vector<uint8_t> picture;
  };

  template <typename Object>
  void Register(REFCLSID classId, StandInCodec& codec);

  uint32_t ticketsIssued_ = 0;
  std::list<Ticket> tickets_;
  std::list<RegisteredClass> classes_;
};
