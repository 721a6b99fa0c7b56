#pragma once

#include "kzmedia/module.h"

namespace FRAMEWORKSDK {

// Creates the component of the first usable row with that class id; E_FAIL when there is none.
// `*object` is written only once a component exists to be asked for `iid`.
HRESULT CreateFromTable(REFCLSID classId, REFIID iid, IUnknown* outer, IUnknown* host,
                        void** object, const ComponentTableEntry* rows, int count);

}  // namespace FRAMEWORKSDK
