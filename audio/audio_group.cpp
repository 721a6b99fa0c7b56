/*
 * Keeps one jitter-buffered source per sender and mixes them into a single PCM stream, behind a
 * class and a flat set of null-checking functions. Packets go in by sender id, and Mix pulls the
 * same number of bytes from each source and adds them up. An output format must be accepted by
 * Init before senders can be added, since each source is set up for that format. Public methods
 * take the group's lock, some of them while already holding it, so the lock has to admit its
 * owning thread again.
 */
#include "audio/audio_group.h"

#include <algorithm>
#include <memory>
#include <new>
#include <utility>

#include "audio/audio_mix.h"
#include "audio/codec_table.h"
#include "audio/resample/resample_stream.h"
#include "audio/sample_math.h"
#include "platform/wide_text.h"

namespace YAUDIOFILTER {

using YBASELIB::YAutoLock;

namespace {

// Each sender resamples from the codec rate with a bank of one filter for each output sample of a
// group, which it builds under the group's lock. A rate that the resampler serves both ways keeps
// both sides' groups within one of its blocks, and the bank small.
bool ServesOutputRate(uint32_t rate) {
  using YRESAMPLE::ResampleStream;
  if (rate > CAudioGroup::kMaxOutputRate) {
    PrintWide(L"An output rate of %u Hz is not supported: the highest is %u Hz.\n", rate,
              CAudioGroup::kMaxOutputRate);
    return false;
  }
  // Both directions are asked for although audio only flows from the codec rate to the output
  // rate; the reverse check is what limits the size of the filter bank.
  if (ResampleStream::Serves(kCodecSampleRate, rate) &&
      ResampleStream::Serves(rate, kCodecSampleRate)) {
    return true;
  }
  PrintWide(L"Resampling from %u Hz to %u Hz is not supported.\n", kCodecSampleRate, rate);
  return false;
}

}  // namespace

bool CAudioGroup::Init(const WAVEFORMATEX* output) {
  // The zero rate is ruled out before ServesOutputRate runs, so the resampler is not asked about
  // it and no message is printed for it.
  if (!output || output->wFormatTag != WAVE_FORMAT_PCM || output->nChannels != 1 ||
      output->wBitsPerSample != 16 || output->nBlockAlign != kSampleBytes ||
      output->nSamplesPerSec == 0 || !ServesOutputRate(output->nSamplesPerSec)) {
    return false;
  }
  YAutoLock guard(&lock_);
  // Every sender's room at the new rate is had before any sender changes, so that a group short of
  // memory plays on at the format it had.
  std::vector<PcmBuffer> rooms;
  if (!RoomsFor(output->nSamplesPerSec, &rooms)) {
    PrintWide(L"Not enough memory for the senders at %u Hz: the output format is unchanged.\n",
              output->nSamplesPerSec);
    return false;
  }
  output_ = *output;
  // Senders keep their queues, and what they decoded at the old rate goes.
  auto room = rooms.begin();
  // There is exactly one room for each sender, because the lock has been held since RoomsFor
  // counted them, so the iterator cannot run past the end.
  for (AudioSourceEntry& entry : sources_) {
    entry.second.SetFormat(*output_, &packets_, std::move(*room++));
  }
  return true;
}

// Works on the caller's list alone and touches no sender. The handler turns a failed growth of the
// list into the same false as a missing buffer.
bool CAudioGroup::RoomsFor(uint32_t rate, std::vector<PcmBuffer>* rooms) try {
  rooms->reserve(sources_.size());
  for (size_t n = 0; n < sources_.size(); ++n) {
    std::optional<PcmBuffer> room = AudioSource::DecodedBufferFor(rate);
    if (!room) return false;
    rooms->push_back(std::move(*room));
  }
  return true;
} catch (const std::bad_alloc&) {
  return false;
}

uint32_t CAudioGroup::NextSourceId() {
  uint32_t id;
  // Zero is skipped because it means failure to callers. After id 4294967295 the counter wraps to
  // 0, which is passed over, and then tries 1, 2 and so on until an id is free.
  do {
    id = nextId_++;
  } while (id == 0 || sources_.contains(id));
  return id;
}

uint32_t CAudioGroup::AddSource() try {
  YAutoLock guard(&lock_);
  if (!output_) return 0;
  const uint32_t id = NextSourceId();
  // The subscript creates the entry, so a source whose SetFormat fails has to be erased again, or
  // HasSource would report a sender that the caller was given no id for.
  if (sources_[id].SetFormat(*output_, &packets_)) return id;
  sources_.erase(id);
  return 0;
} catch (const std::bad_alloc&) {
  return 0;
}

bool CAudioGroup::RemoveSource(uint32_t id) {
  YAutoLock guard(&lock_);
  return sources_.erase(id) != 0;
}

void CAudioGroup::RemoveAllSources() {
  YAutoLock guard(&lock_);
  // Without an output format AddSource returns 0 until Init succeeds again.
  output_.reset();
  EnableEnergy(false);
  sources_.clear();
}

// Takes no lock itself. The pointer is good only while the caller holds the lock, as RemoveSource
// on another thread could destroy the entry.
AudioSource* CAudioGroup::Find(uint32_t id) {
  const auto entry = sources_.find(id);
  return entry == sources_.end() ? nullptr : &entry->second;
}

bool CAudioGroup::HasSource(uint32_t id) {
  YAutoLock guard(&lock_);
  return sources_.contains(id);
}

bool CAudioGroup::PutSourceData(uint32_t id, const uint8_t* packet, uint32_t length) {
  YAutoLock guard(&lock_);
  AudioSource* const source = Find(id);
  if (source) source->PutData(packet, length);
  return source != nullptr;
}

uint32_t CAudioGroup::ReadSource(uint32_t id, uint8_t* out, uint32_t length) {
  YAutoLock guard(&lock_);
  AudioSource* const source = Find(id);
  return source && out ? source->Read(out, length) : 0;
}

bool CAudioGroup::SetSourcePlaySync(uint32_t id, IPlaySyncTime* clock) {
  YAutoLock guard(&lock_);
  AudioSource* const source = Find(id);
  if (source) source->SetPlaySync(clock);
  return source != nullptr;
}

void CAudioGroup::SetSourceVolume(uint32_t id, uint32_t volume) {
  YAutoLock guard(&lock_);
  if (AudioSource* const source = Find(id)) source->SetVolume(volume);
}

uint32_t CAudioGroup::GetSourceVolume(uint32_t id) {
  YAutoLock guard(&lock_);
  AudioSource* const source = Find(id);
  return source ? source->GetVolume() : 0;
}

void CAudioGroup::EnableSourceEnergy(uint32_t id, bool on) {
  YAutoLock guard(&lock_);
  if (AudioSource* const source = Find(id)) source->EnableEnergy(on);
}

uint32_t CAudioGroup::GetSourceEnergy(uint32_t id) {
  YAutoLock guard(&lock_);
  AudioSource* const source = Find(id);
  return source ? source->GetEnergy() : 0;
}

uint32_t CAudioGroup::Mix(uint8_t* out, uint32_t length) {
  YAutoLock guard(&lock_);
  if (!out || !mixBuffer_.Reserve(length)) return 0;
  if (sources_.empty()) std::fill_n(out, length, 0);
  uint8_t* const more = mixBuffer_.GetPtr();
  bool first = true;
  // The first sender is read straight into the output, which saves clearing it, and each later one
  // goes through the spare buffer. Sums are limited after each addition, so the order can matter:
  // 30000 + 10000 - 10000 gives 32767 - 10000 = 22767.
  for (AudioSourceEntry& entry : sources_) {
    entry.second.Read(first ? out : more, length);
    if (!first) AudioMix_AddInPlace16(AsSamples(out), AsSamples(more), length / kSampleBytes);
    first = false;
  }
  if (meter_) meter_->Update(out, length);
  return length;
}

void CAudioGroup::EnableEnergy(bool on) {
  YAutoLock guard(&lock_);
  SwitchMeter(meter_, on);
}

uint32_t CAudioGroup::GetEnergy() {
  YAutoLock guard(&lock_);
  // The call that switches the meter on returns 0, because the meter has seen no audio yet; levels
  // follow from later mixes.
  if (meter_) return meter_->GetLevel();
  EnableEnergy(true);
  return 0;
}

CAudioGroup* YAudio_Group_Create(const WAVEFORMATEX* output) {
  std::unique_ptr<CAudioGroup> group(new (std::nothrow) CAudioGroup);
  return group && group->Init(output) ? group.release() : nullptr;
}

BOOL YAudio_Group_HasSource(CAudioGroup* group, uint32_t sourceId) {
  return group && group->HasSource(sourceId);
}

uint32_t YAudio_Group_AddSource(CAudioGroup* group) { return group ? group->AddSource() : 0; }

BOOL YAudio_Group_RemoveSource(CAudioGroup* group, uint32_t sourceId) {
  return group && group->RemoveSource(sourceId);
}

BOOL YAudio_Group_PutData(CAudioGroup* group, uint32_t sourceId, const uint8_t* packet,
                          uint32_t length) {
  return group && group->PutSourceData(sourceId, packet, length);
}

uint32_t YAudio_Group_GetVolume(CAudioGroup* group, uint32_t sourceId) {
  return group ? group->GetSourceVolume(sourceId) : 0;
}

void YAudio_Group_EnableEnergy(CAudioGroup* group, uint32_t sourceId, BOOL enable) {
  if (group) group->EnableSourceEnergy(sourceId, enable);
}

uint32_t YAudio_Group_GetEnergy(CAudioGroup* group, uint32_t sourceId) {
  return group ? group->GetSourceEnergy(sourceId) : 0;
}

uint32_t YAudio_Group_GetTotalEnergy(CAudioGroup* group) { return group ? group->GetEnergy() : 0; }

uint32_t YAudio_Group_GetData(CAudioGroup* group, uint8_t* out, uint32_t length) {
  return group ? group->Mix(out, length) : 0;
}

void YAudio_Group_Destroy(CAudioGroup** group) {
  // The caller's pointer is cleared before the group is deleted, so a second call with the same
  // variable deletes null, which does nothing.
  if (group) delete std::exchange(*group, nullptr);
}

}  // namespace YAUDIOFILTER
