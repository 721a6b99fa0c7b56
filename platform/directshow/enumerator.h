#pragma once

#include <new>
#include <utility>

#include "platform/com_object.h"
#include "platform/directshow/interfaces.h"

namespace DirectShow {

// A COM enumerator (IEnumPins, IEnumMediaTypes, ...) over `itemAt(index)`, which gives an owner of
// the item that has Detach() or release(), and an empty one past the end.
template <typename Interface, typename Item, typename ItemAt>
class Enumerator final : public ComObject<Interface> {
 public:
  Enumerator(ItemAt itemAt, ULONG position) : itemAt_(std::move(itemAt)), position_(position) {}

  static HRESULT Create(const ItemAt& itemAt, ULONG position, Interface** result) {
    if (!result) return E_POINTER;
    *result = new (std::nothrow) Enumerator(itemAt, position);
    return *result ? S_OK : E_OUTOFMEMORY;
  }

  HRESULT STDMETHODCALLTYPE Next(ULONG wanted, Item** items, ULONG* fetched) override {
    if (!items) return E_POINTER;
    if (!fetched && wanted > 1) return E_INVALIDARG;
    ULONG count = 0;
    for (; count < wanted; ++count, ++position_) {
      auto item = itemAt_(position_);
      if (!item) break;
      if constexpr (requires { item.Detach(); }) {
        items[count] = item.Detach();
      } else {
        items[count] = item.release();
      }
    }
    if (fetched) *fetched = count;
    return count == wanted ? S_OK : S_FALSE;
  }

  HRESULT STDMETHODCALLTYPE Skip(ULONG count) override {
    for (; count > 0; --count, ++position_) {
      if (!itemAt_(position_)) return S_FALSE;
    }
    return S_OK;
  }

  HRESULT STDMETHODCALLTYPE Reset() override {
    position_ = 0;
    return S_OK;
  }

  HRESULT STDMETHODCALLTYPE Clone(Interface** result) override {
    return Create(itemAt_, position_, result);
  }

 private:
  void* FindInterface(REFIID iid) override { return this->template FindAmong<Interface>(iid); }

  const ItemAt itemAt_;
  ULONG position_;
};

// `itemAt` must keep alive what it reads.
template <typename Item, typename Interface, typename ItemAt>
HRESULT Enumerate(const ItemAt& itemAt, Interface** result) {
  return Enumerator<Interface, Item, ItemAt>::Create(itemAt, 0, result);
}

}  // namespace DirectShow
