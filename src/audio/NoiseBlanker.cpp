// NoiseBlanker.cpp - level tracking, impulse detection and the muting gain.
#include "audio/NoiseBlanker.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

namespace merivac {

namespace {

// One step of the level per sample: 1 dB per millisecond at 48 kHz.
const double kStep = std::log(10.0) / 20.0 / 48.0;
const double kRise = std::exp(kStep);
const double kFall = std::exp(-kStep);

}  // namespace

NoiseBlanker::NoiseBlanker() {
  for (int32_t d = 1; d <= kFade; ++d) {
    fade_[static_cast<size_t>(d - 1)] = 0.5 - 0.5 * std::cos(std::numbers::pi * d / (kFade + 1));
  }
  SetThresholdDb(kDefaultThresholdDb);
  Reset();
}

void NoiseBlanker::Reset() {
  ring_.fill(0);
  pos_ = 0;
  count_ = 0;
  seeded_ = false;
  seedCount_ = 0;
  median_ = kFloor;
  UpdateTrigger();
  // The empty look-ahead counts as muted, so the signal fades in after it.
  muteStart_ = -kDelay;
  muteEnd_ = -1;
  stretches_ = 0;
  muted_ = 0;
}

void NoiseBlanker::SetThresholdDb(double db) {
  thresholdDb_ = db;
  factor_ = kRmsPerMedian * std::pow(10.0, db / 20.0);
  UpdateTrigger();
}

// An impulse at input sample `at`: mute its guarded stretch, joined to the
// current one when the gap between them would not hold two fades.
void NoiseBlanker::Mute(int64_t at) {
  const int64_t start = at - kGuardBefore;
  const int64_t end = at + kGuardAfter;
  if (start <= muteEnd_ + 2 * kFade + 1) {
    muteEnd_ = std::max(muteEnd_, end);
    return;
  }
  // The previous stretch and its fade-in are fully output by now: the
  // output lags the input by kGuardBefore + kFade samples.
  muteStart_ = start;
  muteEnd_ = end;
  ++stretches_;
}

// The first kDelay magnitudes give the starting level; then they are
// checked against it, which their place in the look-ahead still allows.
void NoiseBlanker::Seed(double magnitude) {
  seed_[static_cast<size_t>(seedCount_++)] = magnitude;
  if (seedCount_ < kDelay) return;
  std::array<double, kDelay> sorted = seed_;
  std::nth_element(sorted.begin(), sorted.begin() + kDelay / 2, sorted.end());
  median_ = std::max(sorted[kDelay / 2], kFloor);
  UpdateTrigger();
  for (int32_t i = 0; i < kDelay; ++i) {
    if (seed_[static_cast<size_t>(i)] > trigger_) Mute(count_ - (kDelay - 1) + i);
  }
  seeded_ = true;
}

void NoiseBlanker::Process(int16_t* x, int32_t n) {
  for (int32_t j = 0; j < n; ++j) {
    const int16_t in = x[j];
    const double magnitude = std::abs(static_cast<double>(in));
    if (seeded_) {
      if (magnitude > trigger_) Mute(count_);
      median_ *= magnitude > median_ ? kRise : kFall;
      if (median_ < kFloor) median_ = kFloor;
      trigger_ = median_ * factor_;
    } else {
      Seed(magnitude);
    }
    const int16_t out = ring_[static_cast<size_t>(pos_)];
    ring_[static_cast<size_t>(pos_)] = in;
    pos_ = pos_ + 1 == kDelay ? 0 : pos_ + 1;
    const int64_t k = count_ - kDelay;  // the output sample number
    ++count_;
    if (k < muteStart_ - kFade || k > muteEnd_ + kFade) {
      x[j] = out;
      continue;
    }
    double gain = 0;
    if (k < muteStart_) {
      gain = fade_[static_cast<size_t>(muteStart_ - k - 1)];
    } else if (k > muteEnd_) {
      gain = fade_[static_cast<size_t>(k - muteEnd_ - 1)];
    } else if (k >= 0) {
      ++muted_;
    }
    x[j] = static_cast<int16_t>(std::lround(gain * out));
  }
}

}  // namespace merivac
