#pragma once

#include "platform/com_ptr.h"

// The host object that the module is given. With `log` it offers a logger, which writes the
// ordinary messages to standard error.
ComPtr<IUnknown> MakeHostObject(bool log);
