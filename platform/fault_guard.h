#pragma once

// Calls body(context). False when a processor fault or a structured exception ended it.
bool CallCatchingFaults(void (*body)(void* context), void* context);

// For calls into foreign code: runs `body` and returns false when it ends in a processor fault or
// in an exception of any kind. Only the calling thread is guarded, handlers that the called code
// sets up itself come first, and guards may be nested.
//
// A fault skips the destructors of everything that `body` has on the stack, so take locks and hold
// resources outside it.
template <typename Body>
[[nodiscard]] bool RunGuarded(Body&& body) {
  bool finished = false;
  auto run = [&]() noexcept {
    try {
      body();
      finished = true;
    } catch (...) {
      // Reported through `finished`.
    }
  };
  const auto enter = [](void* context) { (*static_cast<decltype(run)*>(context))(); };
  return CallCatchingFaults(enter, &run) && finished;
}
