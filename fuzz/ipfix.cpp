// ipfix.cpp - the PSK Reporter datagram written from any values, and from
// any key/value record text the library may be handed, then read back by
// an IPFIX collector written on its own from RFC 7011.
//
// The first byte chooses: even, the message writer with receivers and
// senders made from the input (strings of any length and content, numbers
// of any value, as many senders as a message can carry); odd, the rest is
// record text (UTF-8, keys and values separated by line feeds) turned into
// UTF-16 the way a caller hands it over. What must hold: the message is as
// long as planned; the collector accepts it; every field reads back (strings
// cut to what a length byte can say); the record readers cut fields without
// splitting a UTF-8 sequence; and UTF-8 and UTF-16 convert into each other
// without loss.
#include <fuzzer/FuzzedDataProvider.h>

#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "reporting/pskreporter/Ipfix.h"
#include "reporting/pskreporter/RecordText.h"
#include "support/IpfixParser.h"

using namespace merivac;
using namespace merivac::pskreporter;
namespace ip = merivac::testing::ipfix;

namespace {

constexpr uint32_t kPsk = kPskReporterEnterprise;

std::string Cut(const std::string& s) { return s.substr(0, kMaxStringBytes); }

// Well-formed UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF).
bool IsUtf8(const std::string& s) {
  for (size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    size_t n = b < 0x80 ? 1 : (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : (b & 0xF8) == 0xF0 ? 4 : 0;
    if (n == 0 || i + n > s.size()) return false;
    uint32_t c = n == 1 ? b : n == 2 ? (b & 0x1F) : n == 3 ? (b & 0x0F) : (b & 0x07);
    for (size_t k = 1; k < n; ++k) {
      const auto t = static_cast<unsigned char>(s[i + k]);
      if ((t & 0xC0) != 0x80) return false;
      c = (c << 6) | (t & 0x3F);
    }
    const uint32_t lowest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (c < lowest[n] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
    i += n;
  }
  return true;
}

void CheckMessage(const MessageHeader& header, const ReceiverInfo& receiver,
                  const std::vector<SenderRecord>& senders, bool withTemplates) {
  size_t senderBytes = 0;
  for (const SenderRecord& s : senders) senderBytes += SenderRecordBytes(s);
  std::vector<uint8_t> out;
  WriteMessage(header, withTemplates, receiver, senders, out);
  FUZZ_CHECK_EQ(out.size(), MessageBytes(withTemplates, receiver, senderBytes));

  ip::Collector collector;
  ip::Message m;
  if (!withTemplates) {
    // The templates came in an earlier message of the same domain.
    std::vector<uint8_t> first;
    WriteMessage(header, true, receiver, {}, first);
    FUZZ_CHECK(collector.Parse(std::string(first.begin(), first.end()), m));
  }
  if (!collector.Parse(std::string(out.begin(), out.end()), m)) {
    std::fprintf(stderr, "collector: %s\n", collector.Error().c_str());
    std::abort();
  }
  FUZZ_CHECK_EQ(m.version, kIpfixVersion);
  FUZZ_CHECK_EQ(m.length, out.size());
  FUZZ_CHECK_EQ(m.exportTime, header.exportTime);
  FUZZ_CHECK_EQ(m.sequence, header.sequence);
  FUZZ_CHECK_EQ(m.domain, header.observationDomain);
  FUZZ_CHECK_EQ(m.templates.size(), withTemplates ? 2u : 0u);
  FUZZ_CHECK_EQ(m.records.size(), 1 + senders.size());

  const ip::DataRecord& r = m.records[0];
  FUZZ_CHECK_EQ(r.templateId, kReceiverTemplateId);
  FUZZ_CHECK(r.String(element::kReceiverCallsign, kPsk) == Cut(receiver.callsign));
  FUZZ_CHECK(r.String(element::kReceiverLocator, kPsk) == Cut(receiver.locator));
  FUZZ_CHECK(r.String(element::kDecoderSoftware, kPsk) == Cut(receiver.software));
  for (size_t i = 0; i < senders.size(); ++i) {
    const SenderRecord& s = senders[i];
    const ip::DataRecord& d = m.records[i + 1];
    FUZZ_CHECK_EQ(d.templateId, kSenderTemplateId);
    FUZZ_CHECK(d.String(element::kSenderCallsign, kPsk) == Cut(s.callsign));
    FUZZ_CHECK(d.Unsigned(element::kFrequency, kPsk) == s.frequencyHz);
    FUZZ_CHECK(d.Signed(element::kSnr, kPsk) == s.snr);
    FUZZ_CHECK(d.String(element::kMode, kPsk) == Cut(s.mode));
    FUZZ_CHECK(d.String(element::kSenderLocator, kPsk) == Cut(s.locator));
    FUZZ_CHECK(d.Unsigned(element::kInformationSource, kPsk) == s.informationSource);
    FUZZ_CHECK(d.Unsigned(kFlowStartSeconds, 0) == s.flowStartSeconds);
  }
}

void FromValues(FuzzedDataProvider& in) {
  MessageHeader header{in.ConsumeIntegral<uint32_t>(), in.ConsumeIntegral<uint32_t>(),
                       in.ConsumeIntegral<uint32_t>()};
  const bool withTemplates = in.ConsumeBool();
  ReceiverInfo receiver{in.ConsumeRandomLengthString(300), in.ConsumeRandomLengthString(300),
                        in.ConsumeRandomLengthString(300)};
  std::vector<SenderRecord> senders;
  size_t bytes = 0;
  while (in.remaining_bytes() > 0) {
    SenderRecord s;
    s.callsign = in.ConsumeRandomLengthString(300);
    s.frequencyHz = in.ConsumeIntegral<uint32_t>();
    s.snr = in.ConsumeIntegral<int8_t>();
    s.mode = in.ConsumeRandomLengthString(300);
    s.locator = in.ConsumeRandomLengthString(300);
    s.informationSource = in.ConsumeIntegral<uint8_t>();
    s.flowStartSeconds = in.ConsumeIntegral<uint32_t>();
    // As many as a message's 16-bit length can say.
    if (MessageBytes(withTemplates, receiver, bytes + SenderRecordBytes(s)) > 0xFFFF) break;
    bytes += SenderRecordBytes(s);
    senders.push_back(std::move(s));
  }
  CheckMessage(header, receiver, senders, withTemplates);
}

void FromRecordText(const std::string& text) {
  std::u16string units = Utf16FromUtf8(text);
  if (IsUtf8(text)) FUZZ_CHECK_EQ(Utf8FromUtf16(units), text);
  const std::string utf8 = Utf8FromUtf16(units);
  FUZZ_CHECK(IsUtf8(utf8));
  // What comes out as UTF-8 goes back to the same UTF-16 when the units
  // held no lone surrogate (which reads as U+FFFD).
  bool lone = false;
  for (size_t i = 0; i < units.size(); ++i) {
    const char16_t u = units[i];
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
      ++i;
    } else if (u >= 0xD800 && u <= 0xDFFF) {
      lone = true;
    }
  }
  if (!lone) FUZZ_CHECK(Utf16FromUtf8(utf8) == units);

  for (char16_t& u : units) {
    if (u == u'\n') u = 0;
  }
  units.push_back(0);
  units.push_back(0);
  const std::optional<Record> record = ParseRecordText(units.c_str());
  if (!record) return;
  for (const auto& [key, value] : *record) {
    FUZZ_CHECK(IsUtf8(key) && IsUtf8(value));
  }
  const std::optional<ReceiverInfo> receiver = ReceiverFromRecord(*record);
  const std::optional<SenderRecord> sender = SenderFromRecord(*record, 1);
  std::vector<SenderRecord> senders;
  if (sender) {
    for (const std::string* s : {&sender->callsign, &sender->mode, &sender->locator}) {
      FUZZ_CHECK(!s->empty() && s->size() <= kMaxFieldBytes && IsUtf8(*s));
    }
    FUZZ_CHECK(sender->frequencyHz != 0);
    senders.push_back(*sender);
  }
  if (receiver) {
    for (const std::string* s : {&receiver->callsign, &receiver->locator, &receiver->software}) {
      FUZZ_CHECK(s->size() <= kMaxFieldBytes && IsUtf8(*s));
    }
    FUZZ_CHECK(!receiver->callsign.empty());
  }
  const ReceiverInfo station = receiver.value_or(ReceiverInfo{"DL1ABC", "JO62QM", "Merivac"});
  size_t bytes = 0;
  for (const SenderRecord& s : senders) bytes += SenderRecordBytes(s);
  FUZZ_CHECK(MessageBytes(true, station, bytes) < kMaxDatagramBytes);
  CheckMessage({1781000000, 7, 0x12345678}, station, senders, true);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  if (data[0] % 2 == 0) {
    FuzzedDataProvider in(data + 1, size - 1);
    FromValues(in);
  } else {
    FromRecordText(std::string(reinterpret_cast<const char*>(data + 1), size - 1));
  }
  return 0;
}
