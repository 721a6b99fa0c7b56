// Finding and connecting the pins of any filter.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/com_ptr.h"
#include "platform/directshow/media_type.h"

namespace DirectShow {

// Snapshots, in the order of enumeration. Empty for a null argument.
std::vector<ComPtr<IBaseFilter>> Filters(IFilterGraph* graph);
std::vector<ComPtr<IPin>> Pins(IBaseFilter* filter, PIN_DIRECTION direction);
std::vector<MediaType> PreferredTypes(IPin* pin);

// Null when there is none.
ComPtr<IPin> PeerOf(IPin* pin);
ComPtr<IBaseFilter> FilterOf(IPin* pin);

// These give a pin with a reference, or E_FAIL. The index counts from 0 within the direction.
HRESULT GetUnconnectedPin(IBaseFilter* filter, PIN_DIRECTION direction, IPin** pin);
HRESULT GetPin(IBaseFilter* filter, PIN_DIRECTION direction, int index, IPin** pin);

// Without a reference: valid while the filter has the pin. Null when there is none.
IPin* GetInPin(IBaseFilter* filter, int index);
IPin* GetOutPin(IBaseFilter* filter, int index);

HRESULT CountPins(IBaseFilter* filter, PIN_DIRECTION direction, uint32_t* count);

// Through whatever filters are needed, using each named filter's first unconnected pin.
HRESULT ConnectPinToFilter(IGraphBuilder* graph, IPin* output, IBaseFilter* destination);
HRESULT ConnectFilters(IGraphBuilder* graph, IBaseFilter* source, IBaseFilter* destination);

// `place` is relative to the window's owner.
HRESULT PlaceWindow(IVideoWindow* window, const RECT& place);

// Lets graph viewers find the graph. The running object table keeps it alive until it is removed.
HRESULT AddGraphToRot(IUnknown* graph, DWORD* cookie);
void RemoveGraphFromRot(DWORD cookie);

}  // namespace DirectShow
