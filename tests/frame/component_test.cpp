/*
 * These tests check how FrameComponent counts references and answers for interfaces, and what
 * CreateFromTable returns for good and bad table rows. Thing, which holds another component as a
 * member, is what the rows build, and CreateRow picks a row by its class. The checks read the
 * process-wide count of live objects, so each test has to drop its references before it ends.
 */
#include <gtest/gtest.h>

#include <iterator>

#include "frame/component_table.h"
#include "frame/frame_unknown.h"
#include "platform/com_ptr.h"

namespace FRAMEWORKSDK {
namespace {

constexpr GUID Id(unsigned long number) { return {number, 1, 2, {}}; }
constexpr IID kThingId = Id(100);
constexpr IID kMemberId = Id(101);

struct IThing : IUnknown {};

// Like the grabber: one interface of its own and one of an aggregated member.
class Thing : public FrameComponent<IThing> {
 public:
  explicit Thing(IUnknown* outer) : FrameComponent(L"Thing", outer, nullptr) {}
  // A reference taken and dropped during destruction must not destroy the object a second time.
  ~Thing() override { ComPtr<IUnknown> passing(NonDelegatingUnknown()); }

  HRESULT STDMETHODCALLTYPE NonDelegatingQueryInterface(REFIID iid, void** object) override {
    if (iid == kThingId) return GetInterface(this, object);
    if (iid == kMemberId) return GetInterface(&member_, object);
    return CFrameUnknown::NonDelegatingQueryInterface(iid, object);
  }

 private:
  // The member is built on Thing's own unknown, so a reference to the member keeps the whole Thing
  // alive. Each Thing therefore counts as two live objects.
  FrameComponent<IThing> member_{L"Member", NonDelegatingUnknown(), nullptr};
};

template <bool kMakesObject, HRESULT kResult>
CFrameUnknown* WINAPI Create(IUnknown* outer, IUnknown*, HRESULT* result) {
  *result = kResult;
  return kMakesObject ? new Thing(outer) : nullptr;
}

constexpr CLSID kClasses[] = {Id(0), Id(1), Id(2), Id(3), Id(4)};
// The first two rows are incomplete, and the second has the same class as the good row, so a
// search must pass over both to find it. Id(4) has no row.
constexpr ComponentTableEntry kRows[] = {
    {L"no class", nullptr, 0, Create<true, S_OK>},
    {L"no function", &kClasses[0], 0, nullptr},
    {L"good", &kClasses[0], 0, Create<true, S_OK>},
    {L"no object", &kClasses[1], 0, Create<false, S_OK>},
    {L"refuses", &kClasses[2], 0, Create<false, E_ACCESSDENIED>},
    {L"half built", &kClasses[3], 0, Create<true, E_ABORT>},
};

HRESULT CreateRow(int index, REFIID iid, IUnknown* outer, void** object) {
  return CreateFromTable(kClasses[index], iid, outer, nullptr, object, kRows, std::size(kRows));
}

TEST(Components, AMembersInterfaceKeepsItsContainerAlive) {
  ComPtr<IThing> thing;
  ASSERT_EQ(CreateRow(0, kThingId, nullptr, thing.PutVoid()), S_OK);
  EXPECT_EQ(GetLiveObjectCount(), 2);
  ComPtr<IThing> member = thing.As<IThing>(kMemberId);
  EXPECT_NE(member, thing);
  EXPECT_EQ(member.As<IUnknown>(), thing.As<IUnknown>());
  EXPECT_EQ(thing->QueryInterface(IID_IUnknown, nullptr), E_POINTER);

  // Detach gives up the pointer without releasing it, so Release shows the count: the member's
  // reference is the one left.
  EXPECT_EQ(thing.Detach()->Release(), 1u);
  EXPECT_TRUE(ObjectsAlive());
  EXPECT_EQ(member.Detach()->Release(), 0u);
  EXPECT_FALSE(ObjectsAlive());
}

TEST(Components, AnAggregatedComponentAnswersAsItsOuterObject) {
  ComPtr<IUnknown> outer;
  ComPtr<IUnknown> inner;
  ASSERT_EQ(CreateRow(0, IID_IUnknown, nullptr, outer.PutVoid()), S_OK);
  ASSERT_EQ(CreateRow(0, IID_IUnknown, outer.Get(), inner.PutVoid()), S_OK);
  EXPECT_EQ(inner.As<IThing>(kThingId).As<IUnknown>(), outer);
  inner.Reset();
  // The two left are the outer Thing and its member; the inner pair is gone.
  EXPECT_EQ(GetLiveObjectCount(), 2);

  // Only the inner unknown can be handed out: any other interface answers as the outer object.
  int mark = 0;
  for (const IID& iid : {kThingId, kMemberId, Id(999)}) {
    void* object = &mark;
    EXPECT_EQ(CreateRow(0, iid, outer.Get(), &object), CLASS_E_NOAGGREGATION);
    EXPECT_EQ(object, &mark);
    EXPECT_EQ(GetLiveObjectCount(), 2);
  }
}

TEST(Components, AFailedCreationLeavesNothingAlive) {
  int mark = 0;
  // Success without an object becomes E_OUTOFMEMORY, a failure code passes through even when an
  // object was made, and a class without a row gives E_FAIL.
  for (const auto& [index, expected] : {std::pair(1, E_OUTOFMEMORY), std::pair(2, E_ACCESSDENIED),
                                        std::pair(3, E_ABORT), std::pair(4, E_FAIL)}) {
    void* object = &mark;
    EXPECT_EQ(CreateRow(index, kThingId, nullptr, &object), expected);
    EXPECT_EQ(object, &mark);
  }
  void* object = &mark;
  // Here the object is built and then refuses the interface, so the pointer is cleared, unlike in
  // the failures above.
  EXPECT_EQ(CreateRow(0, Id(999), nullptr, &object), E_NOINTERFACE);
  EXPECT_EQ(object, nullptr);
  EXPECT_EQ(CreateRow(0, kThingId, nullptr, nullptr), E_POINTER);
  EXPECT_FALSE(ObjectsAlive());
}

}  // namespace
}  // namespace FRAMEWORKSDK
