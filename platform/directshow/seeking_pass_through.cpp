#include "platform/directshow/seeking_pass_through.h"

namespace DirectShow {

ComPtr<IUnknown> SeekingPassThrough::CreateHelper() const {
  ComPtr<IUnknown> helper;
  CoCreateInstance(CLSID_SeekingPassThru, owner_, CLSCTX_INPROC_SERVER, IID_IUnknown,
                   helper.PutVoid());
  const auto setup = helper.As<ISeekingPassThru>();
  return setup && SUCCEEDED(setup->Init(role_ == kForRenderer, input_)) ? helper : nullptr;
}

void* SeekingPassThrough::FindInterface(REFIID iid) {
  if (iid != IID_IMediaSeeking && iid != IID_IMediaPosition) return nullptr;
  YBASELIB::YAutoLock guard(&lock_);
  if (!helper_) helper_ = CreateHelper();
  // The reference that is given back here was on the owner, so the pointer stays good.
  return helper_.As<IUnknown>(iid).Get();
}

}  // namespace DirectShow
