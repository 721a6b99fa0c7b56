#pragma once

#include <vpx/vpx_codec.h>

namespace CodecKit {

// libvpx tolerates destroying a context that was never initialised.
struct VpxContext : vpx_codec_ctx_t {
  VpxContext() : vpx_codec_ctx_t{} {}
  VpxContext(const VpxContext&) = delete;
  VpxContext& operator=(const VpxContext&) = delete;
  ~VpxContext() { vpx_codec_destroy(this); }
};

}  // namespace CodecKit
