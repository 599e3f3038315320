// UdpBroadcast.cpp - the datagrams, the address rule and the broadcaster.
#include "reporting/UdpBroadcast.h"

#include <cctype>

#include "common/DebugLog.h"

namespace merivac {

namespace {

// Never truncates: "-5" at width 3 becomes " -5", and "1234" stays as it is.
std::string PadLeft(const std::string& text, size_t width, char fill) {
  return text.size() >= width ? text : std::string(width - text.size(), fill) + text;
}

bool IsDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

}  // namespace

bool IsValidIpText(const std::string& text) {
  // The leading-dot test makes text[0] a digit, so the first group is never empty.
  if (text.size() < 7 || text.size() > 15 || text[0] == '.') return false;
  int separators = 0;
  int groupValue = 0;
  int groupDigits = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '.') {
      // Every dot needs a digit after it, which refuses a trailing dot and "..".
      if (i + 1 >= text.size() || !IsDigit(text[i + 1])) return false;
      ++separators;
      groupValue = 0;
      groupDigits = 0;
    } else if (IsDigit(c)) {
      groupValue = groupValue * 10 + (c - '0');
      // "256" fails at its third digit, "0001" at its fourth.
      if (++groupDigits > 3 || groupValue > 255) return false;
    } else {
      return false;
    }
  }
  // Extra dots pass, so "1.2.3.4.5" is valid text here, but ParseDottedAddress refuses it and
  // OpenUdp then fails.
  return separators >= 3;
}

std::optional<uint32_t> ParseDottedAddress(const std::string& text) {
  uint32_t address = 0;
  int groups = 0;
  size_t i = 0;
  while (groups < 4) {
    int value = 0, digits = 0;
    // At most three digits are read per group; in "1234.0.0.1" the fourth digit is then found
    // where a dot must be.
    for (; i < text.size() && IsDigit(text[i]) && digits < 3; ++i, ++digits) {
      value = value * 10 + (text[i] - '0');
    }
    if (digits == 0 || value > 255) return std::nullopt;
    address = address << 8 | static_cast<uint32_t>(value);
    if (++groups < 4) {
      if (i >= text.size() || text[i] != '.') return std::nullopt;
      ++i;
    }
  }
  // Trailing characters after the fourth group refuse the whole text.
  if (i != text.size()) return std::nullopt;
  return address;
}

std::string DottedText(uint32_t address) {
  // >> binds tighter than &, so each group is shifted down and then masked.
  return std::to_string(address >> 24) + "." + std::to_string(address >> 16 & 255) + "." +
         std::to_string(address >> 8 & 255) + "." + std::to_string(address & 255);
}

bool IsLoopbackAddress(const std::string& text) {
  const std::optional<uint32_t> a = ParseDottedAddress(text);
  return a && (*a >> 24) == 127;
}

std::string StateDatagram(const std::string& version, char kind) {
  return "Merivac|" + version + "|" + kind + "|";
}

std::string DecodeDatagram(const std::string& version, const std::string& flags,
                           const std::string& time, const std::string& snr,
                           const std::string& frequency, const std::string& modeChar,
                           const std::string& message) {
  return StateDatagram(version, 'M') + flags + "|" + time + "|" + PadLeft(snr, 3, ' ') + "|" +
         PadLeft(frequency, 9, '0') + "|" + modeChar + "|" + message + "|";
}

UdpBroadcaster::UdpBroadcaster(DatagramSocket& socket, std::string broadcastAddress,
                               std::string version, DebugLog* log)
    : socket_(socket),
      broadcastAddress_(std::move(broadcastAddress)),
      version_(std::move(version)),
      log_(log) {}

bool UdpBroadcaster::OpenUdp(const std::string& address, int32_t port) {
  // An open socket keeps the destination and port of its first opening; new values are ignored.
  if (socket_.IsOpen()) return true;
  const std::optional<uint32_t> parsed = ParseDottedAddress(address);
  // Address and port are checked before any socket is made.
  if (port < 1 || port > 65535 || !parsed) return false;
  if (!socket_.Open()) return false;
  destination_ = IsLoopbackAddress(address) ? DottedText(*parsed) : broadcastAddress_;
  port_ = static_cast<uint16_t>(port);
  // UdpActive is not set here; callers set it themselves.
  return true;
}

void UdpBroadcaster::CloseUdp() {
  if (socket_.IsOpen()) socket_.Close();
  udpActive_ = false;
}

void UdpBroadcaster::SendDatagram(const std::string& text) {
  if (!socket_.IsOpen() || text.empty()) return;
  // Only a broken socket is acted on; other send results are ignored and the next datagram is
  // tried.
  if (socket_.SendTo(destination_, port_, text) == SendResult::Broken) {
    if (log_ != nullptr) log_->Write("UDP socket error: broadcasting closed");
    CloseUdp();
  }
}

void UdpBroadcaster::SendDecodeDatagram(const std::string& flags, const std::string& time,
                                        const std::string& snr, const std::string& frequency,
                                        const std::string& modeChar, const std::string& message) {
  SendDatagram(DecodeDatagram(version_, flags, time, snr, frequency, modeChar, message));
}

}  // namespace merivac
