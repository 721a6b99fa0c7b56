#include "platform/directshow/graph.h"

#include <utility>

#include "platform/wide_text.h"

namespace DirectShow {
namespace {

template <typename Item, typename Enumerator>
std::vector<ComPtr<Item>> Collect(const ComPtr<Enumerator>& enumerator) {
  std::vector<ComPtr<Item>> items;
  for (;;) {
    ComPtr<Item> item;
    if (!enumerator || enumerator->Next(1, item.Put(), nullptr) != S_OK) return items;
    items.push_back(std::move(item));
  }
}

IPin* BorrowPin(IBaseFilter* filter, PIN_DIRECTION direction, int index) {
  ComPtr<IPin> pin;
  GetPin(filter, direction, index, pin.Put());
  return pin.Get();
}

}  // namespace

std::vector<ComPtr<IBaseFilter>> Filters(IFilterGraph* graph) {
  ComPtr<IEnumFilters> enumerator;
  if (graph) graph->EnumFilters(enumerator.Put());
  return Collect<IBaseFilter>(enumerator);
}

std::vector<ComPtr<IPin>> Pins(IBaseFilter* filter, PIN_DIRECTION direction) {
  ComPtr<IEnumPins> enumerator;
  if (filter) filter->EnumPins(enumerator.Put());
  std::vector<ComPtr<IPin>> pins = Collect<IPin>(enumerator);
  std::erase_if(pins, [direction](const ComPtr<IPin>& pin) {
    PIN_DIRECTION actual;
    return FAILED(pin->QueryDirection(&actual)) || actual != direction;
  });
  return pins;
}

std::vector<MediaType> PreferredTypes(IPin* pin) {
  ComPtr<IEnumMediaTypes> enumerator;
  if (pin) pin->EnumMediaTypes(enumerator.Put());
  std::vector<MediaType> types;
  for (AM_MEDIA_TYPE* type; enumerator && enumerator->Next(1, &type, nullptr) == S_OK;) {
    types.emplace_back(*OwnedType(type));
  }
  return types;
}

ComPtr<IPin> PeerOf(IPin* pin) {
  ComPtr<IPin> peer;
  if (pin) pin->ConnectedTo(peer.Put());
  return peer;
}

ComPtr<IBaseFilter> FilterOf(IPin* pin) {
  PIN_INFO info = {};
  if (!pin || FAILED(pin->QueryPinInfo(&info))) return nullptr;
  return ComPtr<IBaseFilter>::Adopt(info.pFilter);
}

HRESULT GetUnconnectedPin(IBaseFilter* filter, PIN_DIRECTION direction, IPin** pin) {
  if (!filter || !pin) return E_POINTER;
  *pin = nullptr;
  for (ComPtr<IPin>& candidate : Pins(filter, direction)) {
    if (PeerOf(candidate.Get())) continue;
    *pin = candidate.Detach();
    return S_OK;
  }
  return E_FAIL;
}

HRESULT GetPin(IBaseFilter* filter, PIN_DIRECTION direction, int index, IPin** pin) {
  if (!filter || !pin) return E_POINTER;
  std::vector<ComPtr<IPin>> pins = Pins(filter, direction);
  *pin = index >= 0 && index < std::ssize(pins) ? pins[index].Detach() : nullptr;
  return *pin ? S_OK : E_FAIL;
}

IPin* GetInPin(IBaseFilter* filter, int index) { return BorrowPin(filter, PINDIR_INPUT, index); }

IPin* GetOutPin(IBaseFilter* filter, int index) { return BorrowPin(filter, PINDIR_OUTPUT, index); }

HRESULT CountPins(IBaseFilter* filter, PIN_DIRECTION direction, uint32_t* count) {
  if (!filter || !count) return E_POINTER;
  *count = static_cast<uint32_t>(Pins(filter, direction).size());
  return S_OK;
}

HRESULT ConnectPinToFilter(IGraphBuilder* graph, IPin* output, IBaseFilter* destination) {
  if (!graph || !output || !destination) return E_POINTER;
  ComPtr<IPin> input;
  const HRESULT result = GetUnconnectedPin(destination, PINDIR_INPUT, input.Put());
  return FAILED(result) ? result : graph->Connect(output, input.Get());
}

HRESULT ConnectFilters(IGraphBuilder* graph, IBaseFilter* source, IBaseFilter* destination) {
  if (!graph || !source || !destination) return E_POINTER;
  ComPtr<IPin> output;
  const HRESULT result = GetUnconnectedPin(source, PINDIR_OUTPUT, output.Put());
  return FAILED(result) ? result : ConnectPinToFilter(graph, output.Get(), destination);
}

HRESULT PlaceWindow(IVideoWindow* window, const RECT& place) {
  return window->SetWindowPosition(place.left, place.top, place.right - place.left,
                                   place.bottom - place.top);
}

HRESULT AddGraphToRot(IUnknown* graph, DWORD* cookie) {
  if (!graph || !cookie) return E_POINTER;
  ComPtr<IRunningObjectTable> table;
  if (FAILED(GetRunningObjectTable(0, table.Put()))) return E_FAIL;

  const auto address = static_cast<unsigned>(reinterpret_cast<uintptr_t>(graph));
  const std::wstring name =
      FormatWide(L"FilterGraph %08x pid %08x", address, GetCurrentProcessId());
  ComPtr<IMoniker> moniker;
  const HRESULT result = CreateItemMoniker(L"!", name.c_str(), moniker.Put());
  if (FAILED(result)) return result;
  return table->Register(ROTFLAGS_REGISTRATIONKEEPSALIVE, graph, moniker.Get(), cookie);
}

void RemoveGraphFromRot(DWORD cookie) {
  ComPtr<IRunningObjectTable> table;
  if (SUCCEEDED(GetRunningObjectTable(0, table.Put()))) table->Revoke(cookie);
}

}  // namespace DirectShow
