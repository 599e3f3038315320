// audio_blanker.cpp - cost of the noise blanker on one 0.2 s input block
// (9600 samples), on band noise alone and with QRN of 10 and 50 impulses
// per second at 40 dB.
#include <benchmark/benchmark.h>

#include <vector>

#include "audio/BandSimulator.h"
#include "audio/NoiseBlanker.h"

namespace merivac {
namespace {

constexpr int32_t kBlock = 9600;
constexpr int32_t kBlocks = 50;  // 10 s of band, cycled through

void BlankerBlock(benchmark::State& state) {
  BandScenario scenario;
  scenario.noiseRms = 300;
  if (state.range(0) > 0) {
    scenario.qrn.push_back(BandQrn{static_cast<double>(state.range(0)), 40, 1});
  }
  BandSynth synth(scenario);
  std::vector<int16_t> band(static_cast<size_t>(kBlock) * kBlocks);
  synth.Produce(band.data(), static_cast<int32_t>(band.size()), 1000000);
  std::vector<int16_t> block(kBlock);
  NoiseBlanker blanker;
  int32_t next = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::copy(band.begin() + static_cast<long>(next) * kBlock,
              band.begin() + static_cast<long>(next + 1) * kBlock, block.begin());
    next = (next + 1) % kBlocks;
    state.ResumeTiming();
    blanker.Process(block.data(), kBlock);
    benchmark::DoNotOptimize(block.data());
  }
  state.SetLabel(state.range(0) > 0 ? "QRN " + std::to_string(state.range(0)) + "/s at 40 dB"
                                    : std::string("noise only"));
}

BENCHMARK(BlankerBlock)
    ->Arg(0)
    ->Arg(10)
    ->Arg(50)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
}  // namespace merivac

BENCHMARK_MAIN();
