#include <gmock/gmock.h>

#include <cstring>
#include <vector>

#include "frame/base/element_allocator.h"
#include "frame/base/flex_buffer.h"
#include "frame/base/pool.h"
#include "tests/support/allocation_watch.h"
#include "tests/support/test_thread.h"
#include "tests/support/waiting.h"

namespace YBASELIB {
namespace {

using Pool = YPoolTemplate<YFlexBuffer>;

TEST(YFlexBuffer, GrowsOnlyWhenItMustAndIsEmptyWhenItCannot) {
  YFlexBuffer buffer(4);
  ASSERT_TRUE(buffer.SetData("abcdefg", 8));
  EXPECT_STREQ(reinterpret_cast<char*>(buffer.GetBuffer(2)), "abcdefg");
  EXPECT_EQ(buffer.GetCapacity(), 8u);
  ASSERT_TRUE(buffer.Reserve(100));
  EXPECT_EQ(buffer.GetDataLen(), 8u);

  const AllocationWatch watch(/*refuseFrom=*/100000);
  EXPECT_EQ(buffer.GetBuffer(100000), nullptr);
  EXPECT_EQ(buffer.GetCapacity(), 0u);
  EXPECT_EQ(buffer.GetDataLen(), 0u);
}

TEST(YPoolTemplate, HasOnlyTheBuffersThatItCouldMake) {
  Pool pool(2, 16);
  YFlexBuffer* const first = pool.GetFree(0);
  ASSERT_NE(pool.GetFree(0), nullptr);
  pool.AddFree(nullptr);
  EXPECT_EQ(pool.GetFree(0), nullptr);
  pool.AddFree(first);
  EXPECT_EQ(pool.GetFree(0), first);

  const AllocationWatch watch(/*refuseFrom=*/100000);
  EXPECT_EQ(Pool(1, 100000).GetFree(0), nullptr);
}

TEST(YPoolTemplate, StopWakesWaitersAndWinsOverBuffers) {
  Pool pool(2, 16);
  {
    TestThread consumer([&] { EXPECT_EQ(pool.GetBusy(INFINITE), nullptr); });
    pool.SetStop();
  }
  EXPECT_TRUE(pool.WaitStop(0));
  EXPECT_EQ(pool.GetFree(0), nullptr);
  pool.ResetStop();
  EXPECT_NE(pool.GetFree(0), nullptr);
}

TEST(YPoolTemplate, ReleaseBusyTakesFromTheChosenEnd) {
  const struct {
    uint32_t count;
    uint8_t end;
    bool stopped;
    std::vector<uint32_t> left;
  } cases[] = {
      {1, kPoolFront, false, {2, 3}}, {1, kPoolBack, false, {1, 2}},    {0, kPoolFront, false, {}},
      {9, kPoolBack, false, {}},      {0, kPoolFront, true, {1, 2, 3}}, {1, 7, false, {1, 2, 3}},
  };
  for (const auto& c : cases) {
    Pool pool(3, 16);
    for (uint32_t mark = 1; mark <= 3; ++mark) {
      YFlexBuffer* const buffer = pool.GetFree(0);
      buffer->SetDataLen(mark);
      pool.AddBusy(buffer);
    }
    if (c.stopped) pool.SetStop();
    pool.ReleaseBusy(c.count, c.end);
    pool.ResetStop();

    EXPECT_EQ(pool.GetBusyCount(), c.left.size());
    std::vector<uint32_t> left;
    while (YFlexBuffer* buffer = pool.GetBusy(0)) left.push_back(buffer->GetDataLen());
    EXPECT_EQ(left, c.left);
    size_t freed = 0;
    while (pool.GetFree(0)) ++freed;
    EXPECT_EQ(freed, 3 - c.left.size());
  }
}

TEST(YPoolTemplate, KeepsEachProducersOrder) {
  constexpr uint8_t kEach = 200;
  Pool pool(4, 2);
  const auto produce = [&](uint8_t producer) {
    for (uint8_t i = 0; i < kEach; ++i) {
      YFlexBuffer* const buffer = pool.GetFree(kPatienceMs);
      ASSERT_NE(buffer, nullptr);
      const uint8_t data[] = {producer, i};
      buffer->SetData(data, 2);
      pool.AddBusy(buffer);
    }
  };
  TestThread first([&] { produce(0); });
  TestThread second([&] { produce(1); });
  uint8_t next[2] = {};
  for (int i = 0; i < 2 * kEach; ++i) {
    YFlexBuffer* const buffer = pool.GetBusy(kPatienceMs);
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(buffer->GetPtr()[1], next[buffer->GetPtr()[0]]++);
    pool.AddFree(buffer);
  }
}

TEST(YElementAllocator, GrowsByChunksAndReusesFreedElementsInOrder) {
  YElementAllocator<YFlexBuffer> allocator(5);
  std::vector<YFlexBufferItem*> items(5);
  for (auto& item : items) item = allocator.Alloc();
  EXPECT_EQ(items[0], items[4] + 4);

  items[3]->Reserve(64);
  allocator.Free(items[3]);
  allocator.Free(items[1]);
  EXPECT_EQ(allocator.Alloc(), items[3]);
  EXPECT_EQ(items[3]->GetCapacity(), 64u);
  EXPECT_EQ(allocator.Alloc(), items[1]);
  EXPECT_EQ(allocator.GetTotal(), 5u);

  ASSERT_NE(allocator.Alloc(), nullptr);
  EXPECT_EQ(allocator.GetTotal(), 10u);
  allocator.FreeAll();
  const AllocationWatch watch(/*refuseFrom=*/5 * sizeof(YFlexBufferItem));
  EXPECT_EQ(allocator.Alloc(), nullptr);
}

}  // namespace
}  // namespace YBASELIB
