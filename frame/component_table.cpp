#include "frame/component_table.h"

#include "frame/frame_unknown.h"

namespace FRAMEWORKSDK {
namespace {

const ComponentTableEntry* FindRow(REFCLSID classId, const ComponentTableEntry* rows, int count) {
  for (int i = 0; i < count; ++i) {
    if (rows[i].classId && rows[i].create && *rows[i].classId == classId) return &rows[i];
  }
  return nullptr;
}

}  // namespace

HRESULT CreateFromTable(REFCLSID classId, REFIID iid, IUnknown* outer, IUnknown* host,
                        void** object, const ComponentTableEntry* rows, int count) {
  if (!object) return E_POINTER;
  const ComponentTableEntry* const row = FindRow(classId, rows, count);
  if (!row) return E_FAIL;
  // An aggregated object can give its outer object nothing but its inner unknown: any other
  // interface would count its references on the outer object.
  if (outer && iid != IID_IUnknown) return CLASS_E_NOAGGREGATION;

  HRESULT result = E_FAIL;
  CFrameUnknown* const component = row->create(outer, host, &result);
  if (!component) return FAILED(result) ? result : E_OUTOFMEMORY;

  // Unless the query adds a reference, the release destroys the component.
  component->NonDelegatingAddRef();
  if (SUCCEEDED(result)) result = component->NonDelegatingQueryInterface(iid, object);
  component->NonDelegatingRelease();
  return result;
}

}  // namespace FRAMEWORKSDK
