// NoiseBlanker.h - removes short strong impulses (lightning crashes) from
// the 48 kHz input before anything else works on it.
//
// Background level: the median of the absolute sample values, tracked one
// sample at a time by a fixed multiplicative step up or down (whichever side
// of the estimate the sample lies). Every sample moves it by the same small
// step however large it is, so an impulse of a millisecond lifts it by less
// than 1 dB and a strong steady signal raises it as much as noise would.
// The level follows a change at up to 1 dB per millisecond, more slowly as
// it comes near (a 20 dB step is followed to within 1 dB in about 40 ms).
// Level() is that median scaled to the rms of Gaussian noise (median |x| =
// 0.674 rms).
//
// Blanking: a sample whose magnitude exceeds the threshold (ThresholdDb
// above Level()) mutes the stretch from kGuardBefore samples before it to
// kGuardAfter samples after it; stretches that nearly touch are joined. The
// output is delayed by kDelay samples, a look-ahead that lets the guard and
// the fade begin before the impulse arrives. The gain falls to zero over
// kFade samples before a muted stretch and rises again over kFade samples
// after it (raised cosine), so blanking makes no clicks.
//
// After Reset() the first kDelay output samples are zeros (the empty
// look-ahead) and the signal fades in; the level starts from the median of
// the first kDelay input samples. Blocks of any size may follow one another:
// the output does not depend on how the input is cut into blocks. Process
// allocates nothing.
#pragma once

#include <array>
#include <cstdint>

namespace merivac {

class NoiseBlanker {
 public:
  static constexpr int32_t kGuardBefore = 24;  // 0.5 ms
  static constexpr int32_t kGuardAfter = 36;   // 0.75 ms
  static constexpr int32_t kFade = 8;
  static constexpr int32_t kDelay = kGuardBefore + kFade;  // 32 samples, 0.67 ms

  static constexpr int32_t kDefaultThresholdDb = 12;
  static constexpr int32_t kMinThresholdDb = 6;
  static constexpr int32_t kMaxThresholdDb = 40;

  NoiseBlanker();

  // Starts afresh: empty look-ahead, level from the next samples.
  void Reset();
  // The threshold in dB above the background level.
  void SetThresholdDb(double db);
  double ThresholdDb() const { return thresholdDb_; }

  // Blanks n samples of x in place; the output is the input kDelay samples
  // earlier, muted where impulses were found.
  void Process(int16_t* x, int32_t n);

  // The background level as the rms of Gaussian noise, in sample units.
  double Level() const { return median_ * kRmsPerMedian; }
  // Muted stretches begun and output samples muted (gain 0) since Reset().
  int64_t Stretches() const { return stretches_; }
  int64_t MutedSamples() const { return muted_; }

 private:
  static constexpr double kRmsPerMedian = 1.482602218505602;  // 1 / 0.6744897...
  static constexpr double kFloor = 1.0;                       // lowest median, sample units

  void Mute(int64_t at);
  void Seed(double magnitude);
  void UpdateTrigger() { trigger_ = median_ * factor_; }

  double thresholdDb_ = kDefaultThresholdDb;
  double factor_ = 0;  // trigger / median
  double median_ = kFloor;
  double trigger_ = 0;
  bool seeded_ = false;
  int32_t seedCount_ = 0;
  std::array<double, kDelay> seed_{};
  std::array<int16_t, kDelay> ring_{};  // the look-ahead
  int32_t pos_ = 0;
  int64_t count_ = 0;  // input samples since Reset
  // The current or next muted stretch, in output sample numbers (the input
  // sample number minus kDelay).
  int64_t muteStart_ = 0;
  int64_t muteEnd_ = 0;
  std::array<double, kFade> fade_{};  // gain at 1 .. kFade samples from a muted stretch
  int64_t stretches_ = 0;
  int64_t muted_ = 0;
};

}  // namespace merivac
