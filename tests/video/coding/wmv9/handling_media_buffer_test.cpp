/*
 * Checks a media buffer that wraps memory owned by the caller and shows it through two COM
 * interfaces. A length set through one interface must be seen through the other, and it may not
 * exceed the capacity given to Attach. The buffer also stores one four-byte property.
 */
#include "video/coding/wmv9/handling_media_buffer.h"

#include <gtest/gtest.h>

namespace WMV9Codec {
namespace {

TEST(THandlingMediaBuffer, ShowsTheSameMemoryThroughBothInterfacesAndNeverMoreThanThereIs) {
  uint8_t memory[10];
  const auto buffer = MakeCom<THandlingMediaBuffer>();
  // The length starts at 3 and the capacity is 10, so SetLength takes 10 and refuses 11.
  buffer->Attach(memory, 3, sizeof(memory));
  const auto first = buffer.As<IMediaBuffer>();
  const auto second = buffer.As<INSSBuffer3>();
  ASSERT_TRUE(first && second);
  // COM identity: asking either interface for IUnknown must give the same pointer.
  EXPECT_EQ(second.As<IUnknown>().Get(), first.Get());
  EXPECT_FALSE(buffer.As<INSSBuffer>());

  EXPECT_EQ(first->SetLength(10), S_OK);
  EXPECT_EQ(first->SetLength(11), E_INVALIDARG);
  BYTE* data = nullptr;
  DWORD length = 0;
  EXPECT_EQ(second->GetBuffer(&data), S_OK);
  EXPECT_EQ(second->GetLength(&length), S_OK);
  EXPECT_EQ(data, memory);
  EXPECT_EQ(length, 10u);
  EXPECT_EQ(first->GetBufferAndLength(nullptr, nullptr), E_POINTER);
  EXPECT_EQ(second->GetSampleProperties(1, memory), E_NOTIMPL);
}

TEST(THandlingMediaBuffer, KeepsFourBytesOfOneProperty) {
  constexpr auto kUnsupported = static_cast<HRESULT>(0xC00D0BCD);
  const auto buffer = MakeCom<THandlingMediaBuffer>();
  uint64_t value = 0x1122334455667788;
  EXPECT_EQ(buffer->SetProperty(IID_IUnknown, &value, 4), kUnsupported);
  EXPECT_EQ(buffer->SetProperty(kOutputCleanPoint, nullptr, 4), E_POINTER);
  EXPECT_EQ(buffer->SetProperty(kOutputCleanPoint, &value, 8), E_INVALIDARG);
  EXPECT_EQ(buffer->SetProperty(kOutputCleanPoint, &value, 4), S_OK);

  value = 0;
  DWORD size = 3;
  EXPECT_EQ(buffer->GetProperty(IID_IUnknown, &value, &size), kUnsupported);
  EXPECT_EQ(buffer->GetProperty(kOutputCleanPoint, &value, nullptr), E_POINTER);
  EXPECT_EQ(buffer->GetProperty(kOutputCleanPoint, &value, &size), E_INVALIDARG);
  // Without a destination the call reports the size needed, which turns the refused 3 into 4 for
  // the next read.
  EXPECT_EQ(buffer->GetProperty(kOutputCleanPoint, nullptr, &size), S_OK);
  EXPECT_EQ(size, 4u);
  EXPECT_EQ(buffer->GetProperty(kOutputCleanPoint, &value, &size), S_OK);
  // The first four bytes in memory are the low half, and the upper half keeps the zero set above.
  EXPECT_EQ(value, 0x55667788u);
}

}  // namespace
}  // namespace WMV9Codec
