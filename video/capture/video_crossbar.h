// The routes through the chain of crossbars in front of a capture card's analog video input, and
// the switching of the whole chain to one of them. Used by one thread at a time.
#pragma once

#include <windows.h>

#include <dshow.h>

#include <list>
#include <memory>
#include <vector>

#include "platform/com_ptr.h"

namespace YVideo {

// The setting of one crossbar within a route.
struct CrossbarRoute {
  CrossbarRoute* upstream;    // The next crossbar further from the capture filter, or null.
  CrossbarRoute* downstream;  // The next one nearer, or null for depth 0.
  long inputIndex;            // Input pin to route (video).
  long outputIndex;           // Output pin that leads toward the capture filter.
  long relatedInputIndex;     // The input's related (audio) pin, or -1.
  long relatedOutputIndex;    // The output's related pin, or -1.
  IAMCrossbar* crossbar;
  long inputType;   // PhysicalConnectorType.
  long outputType;  // PhysicalConnectorType.
  long depth;       // 0 directly in front of the capture filter.
};

class CVideoCrossbar {
 public:
  // Walks upstream from `startPin`, which must outlive the router. `result` receives a failure when
  // that pin leads to no crossbar.
  CVideoCrossbar(IPin* startPin, HRESULT* result);
  CVideoCrossbar(const CVideoCrossbar&) = delete;
  CVideoCrossbar& operator=(const CVideoCrossbar&) = delete;
  ~CVideoCrossbar();

  HRESULT GetInputCount(long* count);
  // The route switched last; 0 before any.
  HRESULT GetInputIndex(long* index);
  // The physical connector type where the route begins.
  HRESULT GetInputType(long index, long* type);
  // Its name, cut to fit `length` characters with the terminator.
  HRESULT GetInputName(long index, wchar_t* buffer, int length);
  // Routes every crossbar of the route; the result is that of the one next to the capture filter.
  HRESULT SetInputIndex(long index);
  // Switches to the first route that begins at a connector of that type.
  HRESULT SetInputIndexByType(long type);

  // A pin by its index among the crossbar's inputs or outputs, without a reference of its own.
  static HRESULT GetCrossbarPinAtIndex(IAMCrossbar* crossbar, long index, BOOL input, IPin** pin);
  static HRESULT GetCrossbarIndexFromPin(IAMCrossbar* crossbar, long* index, BOOL input, IPin* pin);
  static BOOL StringFromPinType(wchar_t* buffer, int length, long type);

 private:
  // A route from its upstream end (element 0) to depth 0, holding its crossbars.
  struct SavedRoute {
    std::vector<CrossbarRoute> steps;
    std::vector<ComPtr<IAMCrossbar>> crossbars;
  };

  HRESULT BuildRoutingList(IPin* input, CrossbarRoute* step, int depth);
  HRESULT SaveRouting(CrossbarRoute* step);
  HRESULT DestroyRoutingList();
  const SavedRoute* RouteAt(long index) const;
  void Switch(const SavedRoute& route, long index, HRESULT* result);

  IPin* startPin_;
  CrossbarRoute root_ = {};
  std::unique_ptr<std::list<SavedRoute>> RoutingList;
  long currentIndex_ = 0;
};

}  // namespace YVideo
