#pragma once

#include "kzmedia/module.h"

namespace FRAMEWORKSDK {

// Creates the component of the first usable row with that class id; E_FAIL when there is none.
// With an `outer` object only IID_IUnknown can be asked for; any other id gives
// CLASS_E_NOAGGREGATION and creates nothing. `*object` is written only once a component exists to
// be asked for `iid`.
HRESULT CreateFromTable(REFCLSID classId, REFIID iid, IUnknown* outer, IUnknown* host,
                        void** object, const ComponentTableEntry* rows, int count);

}  // namespace FRAMEWORKSDK
