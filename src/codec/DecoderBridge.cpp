// DecoderBridge.cpp - the decoding passes, the decoder run and its output.
#include "codec/DecoderBridge.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <type_traits>

#include "codec/CycleWav.h"
#include "codec/ProcessRunner.h"
#include "common/Clock.h"
#include "common/DateTime.h"
#include "common/DebugLog.h"
#include "common/MainControls.h"
#include "common/Mode.h"
#include "common/Recording.h"
#include "common/Settings.h"
#include "common/UiServices.h"
#include "qso/CallRules.h"
#include "qso/DecodeWindows.h"

namespace merivac {

namespace {

// Size of the stack buffer that each pipe read fills.
constexpr int kReadBlock = 2048;
constexpr int kReadWaitMs = 50;
// Caps the scaled RX band and is the upper band when RX limits are discarded. HasDecodeLayout also
// uses it as the top of the frequency field.
constexpr int kMaxDecoderFreq = 5000;

// Characters [pos, pos + len) of a line (0-based), shorter at its end.
std::string Field(const std::string& line, size_t pos, size_t len) {
  // substr clips a length that runs past the end, and a start beyond the line gives "" instead of
  // throwing. For example, Field("abc", 1, 5) is "bc".
  return pos < line.size() ? line.substr(pos, len) : std::string();
}

// Where the number of a field begins: after its leading blanks, when the
// rest is an optional sign and decimal digits (with one '.' where a point
// is allowed) and nothing else: no other white space, no NUL, no exponent.
// npos when the field holds no such number.
size_t DecimalStart(const std::string& text, bool point) {
  // Only spaces count as leading blanks. A tab or any other character makes the loop below reject
  // the field.
  const size_t start = text.find_first_not_of(' ');
  if (start == std::string::npos) return std::string::npos;
  size_t i = start;
  if (text[i] == '-' || text[i] == '+') ++i;
  size_t digits = 0, points = 0;
  for (; i < text.size(); ++i) {
    if (text[i] >= '0' && text[i] <= '9') {
      ++digits;
    } else if (point && text[i] == '.' && points == 0) {
      ++points;
    } else {
      return std::string::npos;
    }
  }
  // A field with a sign or point but no digit has no number. For example, " -12" gives 1, while
  // "+", "1e5", "1 2" and (without point) "1.5" give npos.
  return digits > 0 ? start : std::string::npos;
}

// from_chars takes a '-' but no '+'; neither depends on the locale.
template <typename T>
bool FromDecimal(const std::string& text, size_t start, T& value) {
  const char* first = text.data() + start;
  const char* last = text.data() + text.size();
  // DecimalStart allowed one sign, and from_chars rejects '+', so it is skipped here. Requiring
  // ptr == last rejects any trailing characters, and the fixed format rejects exponents.
  if (*first == '+') ++first;
  T v{};
  std::from_chars_result r;
  if constexpr (std::is_floating_point_v<T>) {
    r = std::from_chars(first, last, v, std::chars_format::fixed);
  } else {
    r = std::from_chars(first, last, v);
  }
  if (r.ec != std::errc() || r.ptr != last) return false;
  // value is written only on success, so a failed parse leaves the caller's variable untouched.
  value = v;
  return true;
}

// A signed decimal integer with leading blanks allowed.
bool ReadInt(const std::string& text, long& value) {
  const size_t start = DecimalStart(text, false);
  return start != std::string::npos && FromDecimal(text, start, value);
}

// A signed decimal number with leading blanks allowed.
bool ReadDouble(const std::string& text, double& value) {
  const size_t start = DecimalStart(text, true);
  // The finiteness check rejects a result that from_chars could not hold as a finite double.
  return start != std::string::npos && FromDecimal(text, start, value) && std::isfinite(value);
}

// Adds a fixed SNR offset for modes 2, 5 and 10; every other mode is left unchanged. For example,
// a raw -15 in mode 5 becomes -22.
int ModeSnrCorrection(uint32_t mode) {
  switch (mode) {
    case 2:
      return -3;
    case 5:
      return -7;
    case 10:
      return -10;
    default:
      return 0;
  }
}

// Splits on every single space, so adjacent spaces give empty words. "CQ  K1ABC FN42" yields four
// words and fails the three-word test in SpottedSender.
std::vector<std::string> SplitOnSpaces(const std::string& text) {
  std::vector<std::string> words;
  size_t start = 0;
  for (;;) {
    const size_t at = text.find(' ', start);
    words.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
    if (at == std::string::npos) return words;
    start = at + 1;
  }
}

std::string Trim(const std::string& s) {
  const size_t a = s.find_first_not_of(' ');
  if (a == std::string::npos) return {};
  return s.substr(a, s.find_last_not_of(' ') - a + 1);
}

// How much of an output that went over the caps is kept: whole lines only,
// no more than the caps allow.
size_t KeptDecoderOutput(const std::string& output) {
  // The kept part is capped by bytes first, and then by line count. When the line break that
  // reaches kMaxDecoderOutputLines is found, end moves just past it, which also ends the loop. A
  // CR LF pair counts as two breaks.
  size_t end = std::min(output.size(), kMaxDecoderOutputBytes);
  size_t lines = 0;
  for (size_t i = 0; i < end; ++i) {
    const bool lineBreak = output[i] == '\n' || output[i] == '\r';
    if (lineBreak && ++lines == kMaxDecoderOutputLines) end = i + 1;
  }
  // Cuts back to the last line break inside the kept part, so no partial line survives. For
  // example, "ab\ncd" under the caps keeps 3 bytes, "ab\n"; output with no break at all keeps
  // nothing.
  const size_t lastBreak = output.find_last_of("\r\n", end == 0 ? 0 : end - 1);
  return lastBreak == std::string::npos || end == 0 ? 0 : lastBreak + 1;
}

}  // namespace

std::optional<SpottedStation> SpottedSender(const std::string& msgText) {
  const auto words = SplitOnSpaces(Trim(msgText));
  // Trim removes only spaces, and the words must match exactly: call second, grid third.
  if (words.size() != 3 || !IsValidCall(words[1]) || !IsValidGrid(words[2])) return std::nullopt;
  return SpottedStation{words[1], words[2]};
}

DecoderLimits DecoderBand(uint32_t mode, RxFreqLimits rx, bool discardRxLimits) {
  if (discardRxLimits) return {kMaxDecoderFreq, 200};
  const int64_t sps = SamplesPerSymbol(mode);
  auto scale = [&](uint16_t f) {
    // Rescales a frequency by SamplesPerSymbol(mode)/6912 in 64-bit arithmetic, then caps it at
    // 5000. For example, with 13824 samples per symbol, 1500 becomes 3000 and 3000 becomes 5000.
    const int64_t v = static_cast<int64_t>(f) * sps / 6912;
    return static_cast<int>(std::min<int64_t>(v, kMaxDecoderFreq));
  };
  return {scale(rx.high), scale(rx.low)};
}

std::vector<std::string> DecoderArguments(DecoderLimits limits, const std::string& wavPath) {
  return {kDecoderPath, "-9",
          "-d",         "3",
          "-H",         std::to_string(limits.upper),
          "-S",         std::to_string(limits.lower),
          wavPath};
}

double DecodeDeadline(double localNow) {
  // localNow is in days. Multiplying by kMinutesPerDay and rounding gives the nearest whole
  // minute, and 1/kSecondsPerDay of a minute is subtracted before converting back to days. For
  // example, 12:00:40 gives a deadline just before 12:01:00.
  return (std::round(localNow * kMinutesPerDay) - 1.0 / kSecondsPerDay) / kMinutesPerDay;
}

tDecode_Array SplitDecoderOutput(const std::string& bytes) {
  // An empty output becomes the single line "error", which callers test through lines[0].
  if (bytes.empty()) return {"error"};
  tDecode_Array lines;
  std::string current;
  for (size_t i = 0; i < bytes.size(); ++i) {
    const char c = bytes[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(current);
      current.clear();
      // Treats CR LF as one break, while CR CR or LF LF each give an empty line. A final break
      // adds no extra empty line, but a last unterminated line is kept.
      if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
    } else {
      current += c;
    }
  }
  if (!current.empty()) lines.push_back(current);
  for (auto& line : lines) {
    // Lines starting with '<' are blanked rather than removed, so the line count and order are
    // preserved.
    if (!line.empty() && line[0] == '<') line.clear();
  }
  return lines;
}

bool HasDecodeLayout(const std::string& line) {
  // Requiring more than 32 characters guarantees that the four digits and every field read below
  // lie inside the line.
  if (line.size() <= 32) return false;
  for (size_t i = 0; i < 4; ++i) {
    if (line[i] < '0' || line[i] > '9') return false;
  }
  long snr = 0, freq = 0;
  double dt = 0;
  return ReadInt(Field(line, 5, 3), snr) && snr >= -99 && snr <= 99 &&
         ReadDouble(Field(line, 9, 4), dt) && dt >= -60 && dt <= 60 &&
         ReadInt(Field(line, 14, 4), freq) && freq >= 0 && freq <= kMaxDecoderFreq;
}

tJT9_Msg_Array ParseDecodes(const tDecode_Array& lines, uint32_t mode) {
  tJT9_Msg_Array decodes;
  // Falls back to 6912 when SamplesPerSymbol returns 0, so the frequency scaling never divides by
  // zero.
  const double sps = SamplesPerSymbol(mode) != 0 ? SamplesPerSymbol(mode) : 6912;
  for (const auto& line : lines) {
    if (!HasDecodeLayout(line)) continue;
    tJT9_Msg r;
    r.RawLine = line;
    r.UtcText = line.substr(0, 4);
    long rawSnr = 0, f = 0;
    // The ReadInt and ReadDouble results go unchecked here because HasDecodeLayout has just parsed
    // the same fields successfully.
    ReadInt(Field(line, 5, 3), rawSnr);
    // The SNR is -99..99 and the correction at most -10, so the sum fits in int8_t.
    r.Snr = static_cast<int8_t>(rawSnr + ModeSnrCorrection(mode));
    ReadDouble(Field(line, 9, 4), r.DecoderDt);
    ReadInt(Field(line, 14, 4), f);
    // nearbyint rounds halves to even in the default rounding mode.
    r.AudioFreq = static_cast<uint16_t>(std::nearbyint(static_cast<double>(f) * 6912.0 / sps));
    r.ModeChar = ModeChar(mode);
    // The message starts at character 22, which is inside the line because it is longer than 32.
    r.MsgText = line.substr(22);
    decodes.push_back(std::move(r));
  }
  return decodes;
}

tJT9_Msg_Array SortDecodesByFreq(tJT9_Msg_Array decodes) {
  // Takes the list by value and returns it sorted. The stable sort keeps the decoder's line order
  // among equal frequencies.
  std::stable_sort(decodes.begin(), decodes.end(),
                   [](const tJT9_Msg& a, const tJT9_Msg& b) { return a.AudioFreq < b.AudioFreq; });
  return decodes;
}

bool IsRepeatDecode(const tJT9_Msg_Array& accepted, const tJT9_Msg& record) {
  for (const auto& a : accepted) {
    if (a.MsgText == record.MsgText &&
        std::abs(static_cast<int>(a.AudioFreq) - static_cast<int>(record.AudioFreq)) < 10) {
      return true;
    }
  }
  return false;
}

tDecode_Array RunDecoder(ProcessRunner& runner, const Clock& clock, const std::string& folder,
                         const std::string& wavPath, DecoderLimits limits, double deadline,
                         const bool& stopDecoding, DebugLog* log, DecoderRun* run,
                         std::chrono::milliseconds realTimeLimit) {
  using Steady = std::chrono::steady_clock;
  // The real-time limit counts from the start of this call, on the steady clock, whatever the
  // station clock does.
  const Steady::time_point realDeadline = Steady::now() + realTimeLimit;
  DecoderRun own;
  // Without a caller-supplied record, a local one is used, so the body can always write through r.
  // It is reset so that no flags survive from an earlier run.
  DecoderRun& r = run != nullptr ? *run : own;
  r = DecoderRun{};
  auto note = [log](const std::string& text) {
    if (log != nullptr) log->Write(text);
  };
  std::error_code ec;
  // Absolute: the runner resolves a relative program path against the
  // working folder, which is wsjt/ itself.
  const std::filesystem::path wsjt = std::filesystem::absolute(folder, ec) / "wsjt";
  // The recording's path as seen from the decoder's working folder.
  std::filesystem::path recording = std::filesystem::relative(wavPath, wsjt, ec);
  // If a relative path cannot be formed or comes out empty, the absolute path of the recording is
  // passed instead.
  if (ec || recording.empty()) recording = std::filesystem::absolute(wavPath, ec);
  std::string error;
  auto child = runner.Start((wsjt / "jt9_copy").string(),
                            DecoderArguments(limits, recording.string()), wsjt.string(), &error);
  // A null child means Start failed; error then holds its reason for the log line.
  r.started = child != nullptr;
  if (!child) {
    note("Decoder could not be started: " + error + " [RX]");
    return {"error"};
  }
  std::string output;
  size_t lines = 0;
  char block[kReadBlock];
  for (;;) {
    const int n = child->Read(block, kReadBlock, kReadWaitMs);
    if (n > 0) {
      output.append(block, static_cast<size_t>(n));
      // Line breaks are counted per block as they arrive, so the line cap is checked without
      // rescanning the whole output.
      lines += static_cast<size_t>(
          std::count_if(block, block + n, [](char c) { return c == '\n' || c == '\r'; }));
      // The caps are checked after appending, so the output can exceed kMaxDecoderOutputBytes by
      // up to one block. KeptDecoderOutput cuts it back below.
      if (output.size() > kMaxDecoderOutputBytes || lines > kMaxDecoderOutputLines) {
        r.tooMuchOutput = true;
        break;
      }
    } else if (n == 0) {
      break;  // the output has ended
    }
    // The three limits are checked after every read, including ones that returned data, so a
    // decoder that keeps printing is still ended on time.
    if (clock.Now() > deadline || stopDecoding || Steady::now() > realDeadline) {
      r.cutOff = n != 0;  // the decoder was still running
      break;
    }
  }
  // Ends a decoder that is still running (and whatever it started) and reaps it.
  child->Terminate();
  // The exit status is collected only after Terminate has ended and reaped the process.
  r.exitStatus = child->ExitStatus();
  if (r.tooMuchOutput) {
    note("Decoder output too large (more than " + std::to_string(kMaxDecoderOutputBytes) +
         " bytes or " + std::to_string(kMaxDecoderOutputLines) + " lines), decoder ended [RX]");
    output.resize(KeptDecoderOutput(output));
    // Output over the caps is cut to whole lines; if none fit, the run gives {"error"}.
    if (output.empty()) return {"error"};
  } else if (r.cutOff) {
    // When several limits passed at once, the stop request is reported first, then the real-time
    // limit, then the cycle deadline.
    const char* why = stopDecoding                     ? "Decoding stopped"
                      : Steady::now() > realDeadline ? "Decoder ran too long in real time"
                                                     : "Decoding deadline reached";
    note(std::string(why) + ", decoder ended [RX]");
  } else if (r.Crashed()) {
    note(r.exitStatus == ChildProcess::kNoExitStatus
             ? std::string("Decoder crashed [RX]")
             : "Decoder ended with status " + std::to_string(r.exitStatus) + " [RX]");
  } else if (output.empty()) {
    note("Decoder ended without output [RX]");
  }
  // Output that is still empty here becomes {"error"} in SplitDecoderOutput.
  return SplitDecoderOutput(output);
}

std::string DecodingEndedLine(double elapsedSeconds, size_t lastPassDecodes) {
  char buf[32];
  // Elapsed time is printed with three decimals. For example, 2.5 s and 3 decodes give "Decoding
  // ended (2.500 s - 3 msg decoded) [RX]".
  std::snprintf(buf, sizeof buf, "%.3f", elapsedSeconds);
  return std::string("Decoding ended (") + buf + " s - " + std::to_string(lastPassDecodes) +
         " msg decoded) [RX]";
}

DecoderBridge::DecoderBridge(Deps deps) : d_(std::move(deps)) {
  // With no tick flag supplied, the member flag is used instead, so Dispatch can always
  // dereference alertRaised.
  if (d_.alertRaised == nullptr) d_.alertRaised = &ownAlertRaised_;
}

std::string DecoderBridge::SaveFolder() const {
  if (!d_.saveFolder.empty()) return d_.saveFolder;
  return (std::filesystem::path(d_.folder) / "save").string();
}

void DecoderBridge::RefreshTimeLabel() {
  // Clock values are in days. Subtracting utcOffsetHours/24 turns local time into UTC.
  const double utc = d_.clock.Now() - d_.settings.utcOffsetHours / 24.0;
  d_.controls.SetText(Ctl::TimeLabel, FormatDateTime("yyyy mmm dd", utc) + "\r\n" +
                                          FormatDateTime("hh:nn:ss", utc));
}

DecodeCycleResult DecoderBridge::DecodeCycle() {
  const Settings& s = d_.settings;
  const uint32_t mode = s.mode;
  // The main tick logs "Decoding started" and "Decoding ended" around this.
  d_.controls.SetText(Ctl::CycleTextLabel, "decoding");
  d_.controls.SetFontColor(Ctl::CycleTextLabel, FromBgr(0xFF0000));
  d_.controls.SetBold(Ctl::CycleTextLabel, true);
  d_.controls.SetColor(Ctl::CycleLabel, d_.controls.Get(Ctl::CycleBgLabel).color);
  // Lets the label repaint before the blocking decoder runs start.
  d_.ui.ProcessEvents();

  const double utcNow = d_.clock.Now() - s.utcOffsetHours / 24.0;
  // The file is named from UTC less (mode − 1) minutes; with mode 2, that is one minute before
  // now. The deadline below uses the local clock, because DecodeDeadline takes local time.
  wavFileName_ = CycleWavName(utcNow - (static_cast<double>(mode) - 1.0) / kMinutesPerDay);
  const double deadline = DecodeDeadline(d_.clock.Now());

  DecodeCycleResult result;
  bool& stop = d_.windows.StopDecoding();
  // The stop flag lives in the windows and is passed to RunDecoder by reference. A stop set while
  // ProcessEvents runs is therefore seen between reads and before each pass.
  stop = false;
  // kLastPass allows passes 0..10, eleven in all; without multiple decoding only pass 0 runs.
  const int lastPass = s.multiDecode ? kLastPass : 0;
  const DecoderLimits band =
      DecoderBand(mode, d_.rxLimits ? d_.rxLimits() : RxFreqLimits{}, s.discardRxLimits);

  const std::string saveFolder = SaveFolder();
  bool full = false;  // the cycle has shown as many decodes as it may
  for (int pass = 0; pass <= lastPass && d_.clock.Now() < deadline && !stop; ++pass) {
    d_.controls.SetText(Ctl::CycleTextLabel, "decoding (" + std::to_string(pass) + ")");
    DecoderRun run;
    run.started = true;
    bool failedToDecode = false;
    tJT9_Msg_Array decodes;
    // Each pass writes the recording again with its own time shift. If writing fails, the pass is
    // skipped without counting as a decoder failure, and the next pass still runs.
    if (WriteCycleWav(d_.recording, saveFolder, wavFileName_, PassShifts(pass), &d_.log)) {
      const std::string wavPath = (std::filesystem::path(saveFolder) / wavFileName_).string();
      const tDecode_Array lines =
          RunDecoder(d_.runner, d_.clock, d_.folder, wavPath, band, deadline, stop, &d_.log, &run);
      // The pass recording is deleted right after decoding unless WAV saving is on and not paused.
      const bool keep = s.saveWav && !(d_.savingPaused != nullptr && *d_.savingPaused);
      if (!keep) DeleteCycleWav(saveFolder, wavFileName_);
      // A run that failed says so in Band Activity, also when it printed
      // decodes before it crashed or was ended for printing too much.
      failedToDecode = !run.started || run.Crashed() || run.tooMuchOutput ||
                       (!lines.empty() && lines[0] == "error");
      if (failedToDecode) {
        result.decoderFailed = true;
        const double utc = d_.clock.Now() - s.utcOffsetHours / 24.0;
        d_.windows.BandMemo().AppendPlain(FormatDateTime("hhnn", utc) + "                  " +
                                          std::string(kFailedToDecode));
      }
      if (!lines.empty()) decodes = ParseDecodes(lines, mode);
    } else {
      result.recordingFailed = true;
      d_.log.Write("Decoding pass " + std::to_string(pass) + " skipped [RX]");
    }
    // This counts every parsed record of the pass, before repeats and the cycle cap are applied.
    result.lastPassDecodes = decodes.size();
    for (auto& record : SortDecodesByFreq(std::move(decodes))) {
      // Repeats are checked against the whole cycle's list, which includes records accepted
      // earlier in this same pass.
      if (IsRepeatDecode(result.decodes, record)) continue;
      // The cap is reached only when one more new record arrives, so exactly kMaxDecodesPerCycle
      // are dispatched and the rest of the cycle is dropped.
      if (result.decodes.size() >= kMaxDecodesPerCycle) {
        full = true;
        break;
      }
      record.PassShift = PassShifts(pass);
      Dispatch(record);
      // The record is added to the cycle list only after Dispatch has sent it to the windows and
      // sinks.
      result.decodes.push_back(std::move(record));
    }
    result.passesRun = pass + 1;
    RefreshTimeLabel();
    d_.ui.ProcessEvents();
    if (full) {
      result.decoderFailed = true;
      d_.log.Write("More than " + std::to_string(kMaxDecodesPerCycle) +
                   " decodes in one cycle, the rest dropped [RX]");
      break;
    }
    // A decoder that failed (it could not start, crashed, printed nothing or
    // far too much) fails the same way in every pass, and one that was cut
    // off has had its time: either way, no further pass.
    if (failedToDecode || run.cutOff) break;
  }

  d_.controls.SetFontColor(Ctl::CycleTextLabel, colors::kBlack);
  d_.controls.SetBold(Ctl::CycleTextLabel, false);
  // Clears the engine's capturing flag and empties the recording, so the next cycle starts from
  // nothing.
  if (d_.capturing != nullptr) *d_.capturing = false;
  d_.recording.Clear();
  result.accepted = result.decodes.size();
  return result;
}

void DecoderBridge::Dispatch(const tJT9_Msg& record) {
  const Settings& s = d_.settings;
  const std::string line = FormatDecodeLine(record);
  const std::string flags = d_.sinks.CheckAlerts(record.MsgText);
  // Any flags other than "ooooooo" mark the decode as highlighted in both windows.
  const bool highlighted = flags != kNoAlertFlags;
  // The alert line is switched on at most once while alertRaised stays set; resetting that flag is
  // left to its owner.
  if (s.alertLine != 0 && highlighted && !*d_.alertRaised) {
    *d_.alertRaised = true;
    d_.sinks.SwitchAlertLineOn();
    d_.controls.SetColor(Ctl::TimeLabel, FromBgr(0x0000FF));
  }
  d_.windows.AddDecodeLine(d_.windows.BandMemo(), line, highlighted);
  // Every decode goes to Band Activity; only decodes that IsRxFrequencyDecode accepts for the RX
  // frequency also go to the RX window.
  if (IsRxFrequencyDecode(record.AudioFreq, s.rxFreq, s.mode)) {
    d_.windows.AddDecodeLine(d_.windows.RxMemo(), line, highlighted);
  }
  const int64_t rf =
      static_cast<int64_t>(record.AudioFreq) + s.dialFreq + (s.mixerEnabled ? s.mixerLo : 0);
  const std::string rfText = std::to_string(rf);
  const std::string modeText(1, record.ModeChar);
  const std::string snrText = std::to_string(static_cast<int>(record.Snr));
  if (d_.sinks.UdpActive()) {
    // The UDP time is the local clock less (mode − 1) minutes, formatted as hhnn. No UTC offset is
    // applied here.
    const double start = d_.clock.Now() - (static_cast<double>(s.mode) - 1.0) / kMinutesPerDay;
    d_.sinks.BroadcastDecode(flags, FormatDateTime("hhnn", start), snrText, record.MsgText,
                             modeText, rfText);
  }
  if (s.saveDecoded) d_.windows.WriteDecodedFile(line);
  // Decoded is called for every decode, whether or not the file, UDP or PSK sinks are active.
  d_.sinks.Decoded(line, flags);
  if (d_.sinks.PskActive()) {
    // Only messages that SpottedSender accepts are spotted; all others are skipped silently.
    if (const auto sender = SpottedSender(record.MsgText)) {
      d_.sinks.SpotDecode(sender->call, modeText, rfText, sender->grid, snrText);
    }
  }
}

}  // namespace merivac
