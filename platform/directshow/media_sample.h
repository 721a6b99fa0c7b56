#pragma once

#include <atomic>
#include <optional>

#include "platform/directshow/media_type.h"

namespace DirectShow {

// A sample over memory that it does not own. Its allocator owns it: the last Release hands it back.
class MediaSample final : public IMediaSample {
 public:
  MediaSample(IMemAllocator& allocator, BYTE* data, LONG size)
      : allocator_(allocator), data_(data), size_(size) {}

  // Forgets the last use. The sample has one reference, and keeps its allocator alive meanwhile.
  void BeginUse();

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override;

  HRESULT STDMETHODCALLTYPE GetPointer(BYTE** data) override;
  LONG STDMETHODCALLTYPE GetSize() override { return size_; }
  LONG STDMETHODCALLTYPE GetActualDataLength() override { return use_.length; }
  HRESULT STDMETHODCALLTYPE SetActualDataLength(LONG length) override;

  HRESULT STDMETHODCALLTYPE GetTime(REFERENCE_TIME* start, REFERENCE_TIME* stop) override;
  HRESULT STDMETHODCALLTYPE SetTime(REFERENCE_TIME* start, REFERENCE_TIME* stop) override;
  HRESULT STDMETHODCALLTYPE GetMediaTime(LONGLONG* start, LONGLONG* stop) override;
  HRESULT STDMETHODCALLTYPE SetMediaTime(LONGLONG* start, LONGLONG* stop) override;
  HRESULT STDMETHODCALLTYPE GetMediaType(AM_MEDIA_TYPE** type) override;
  HRESULT STDMETHODCALLTYPE SetMediaType(AM_MEDIA_TYPE* type) override;

  HRESULT STDMETHODCALLTYPE IsSyncPoint() override { return Answer(use_.syncPoint); }
  HRESULT STDMETHODCALLTYPE SetSyncPoint(BOOL on) override { return Store(use_.syncPoint, on); }
  HRESULT STDMETHODCALLTYPE IsPreroll() override { return Answer(use_.preroll); }
  HRESULT STDMETHODCALLTYPE SetPreroll(BOOL on) override { return Store(use_.preroll, on); }
  HRESULT STDMETHODCALLTYPE IsDiscontinuity() override { return Answer(use_.gap); }
  HRESULT STDMETHODCALLTYPE SetDiscontinuity(BOOL on) override { return Store(use_.gap, on); }

 private:
  struct Span {
    std::optional<LONGLONG> start;
    std::optional<LONGLONG> stop;

    HRESULT Get(LONGLONG* first, LONGLONG* second, HRESULT whenUnset) const;
    HRESULT Set(const LONGLONG* first, const LONGLONG* second);
  };

  struct Use {
    LONG length = 0;
    Span time;
    Span mediaTime;
    bool syncPoint = false;
    bool preroll = false;
    bool gap = false;
    OwnedType type;
  };

  static HRESULT Answer(bool flag) { return flag ? S_OK : S_FALSE; }
  static HRESULT Store(bool& flag, BOOL on) {
    flag = on;
    return S_OK;
  }

  IMemAllocator& allocator_;
  BYTE* const data_;
  const LONG size_;
  std::atomic<ULONG> references_ = 0;
  Use use_;
};

}  // namespace DirectShow
