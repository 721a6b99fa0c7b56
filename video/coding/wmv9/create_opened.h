#pragma once

#include <windows.h>

#include <memory>
#include <new>

namespace WMV9Codec {

// The body of the flat create functions: a new open codec, or null.
template <typename Codec, typename Config>
Codec* CreateOpened(const Config* config) {
  if (!config) return nullptr;
  std::unique_ptr<Codec> codec(new (std::nothrow) Codec);
  return codec && SUCCEEDED(codec->Open(*config)) ? codec.release() : nullptr;
}

}  // namespace WMV9Codec
