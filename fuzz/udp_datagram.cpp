// udp_datagram.cpp - the address rule and the UDP datagrams with any text.
//
// What must hold: IsValidIpText agrees with the rule written out on its own
// (7 to 15 characters, groups of one to three digits up to 255 between
// single dots, four groups or more); the broadcaster's address reading
// takes exactly the valid texts of four groups, leading zeros included,
// and where there are none it reads what the system's inet_pton reads; the
// text it writes back reads as the same address; the broadcaster opens only
// for such addresses and ports 1 to 65535 and sends to the address itself
// only for loopback (127.x.x.x); the datagrams carry their fields in order
// with the padding described, and an empty datagram is never sent.
#include <arpa/inet.h>

#include <optional>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "reporting/UdpBroadcast.h"

using namespace merivac;

namespace {

std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts(1);
  for (char c : text) {
    if (c == separator) {
      parts.emplace_back();
    } else {
      parts.back() += c;
    }
  }
  return parts;
}

bool RuleSaysValid(const std::string& text) {
  if (text.size() < 7 || text.size() > 15) return false;
  const std::vector<std::string> groups = Split(text, '.');
  if (groups.size() < 4) return false;
  for (const std::string& g : groups) {
    if (g.empty() || g.size() > 3) return false;
    for (char c : g) {
      if (c < '0' || c > '9') return false;
    }
    if (std::stoi(g) > 255) return false;
  }
  return true;
}

class RecordingSocket final : public DatagramSocket {
 public:
  bool Open() override { return open_ = true; }
  bool IsOpen() const override { return open_; }
  SendResult SendTo(const std::string& address, uint16_t port, std::string_view bytes) override {
    sent.push_back({address, port, std::string(bytes)});
    return SendResult::Sent;
  }
  void Close() override { open_ = false; }
  struct Sent {
    std::string address;
    uint16_t port;
    std::string bytes;
  };
  std::vector<Sent> sent;

 private:
  bool open_ = false;
};

std::string PadLeft(const std::string& text, size_t width, char fill) {
  return text.size() >= width ? text : std::string(width - text.size(), fill) + text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  // The first line is the address; the rest the fields of a decode.
  const size_t newline = text.find('\n');
  const std::string address = text.substr(0, newline);

  const bool valid = IsValidIpText(address);
  FUZZ_CHECK_EQ(valid, RuleSaysValid(address));
  const std::vector<std::string> groups = Split(address, '.');
  const std::optional<uint32_t> parsed = ParseDottedAddress(address);
  FUZZ_CHECK_EQ(parsed.has_value(), valid && groups.size() == 4);
  if (parsed) {
    uint32_t expected = 0;
    for (const std::string& g : groups) expected = expected << 8 | static_cast<uint32_t>(std::stoi(g));
    FUZZ_CHECK_EQ(*parsed, expected);
    FUZZ_CHECK_EQ(IsLoopbackAddress(address), (*parsed >> 24) == 127);
    const std::string written = DottedText(*parsed);
    FUZZ_CHECK(ParseDottedAddress(written) == parsed);
    in_addr system{};
    FUZZ_CHECK(::inet_pton(AF_INET, written.c_str(), &system) == 1 && ntohl(system.s_addr) == *parsed);
    bool leadingZero = false;
    for (const std::string& g : groups) leadingZero = leadingZero || (g.size() > 1 && g[0] == '0');
    if (!leadingZero) FUZZ_CHECK_EQ(written, address);
  } else {
    FUZZ_CHECK(!IsLoopbackAddress(address));
  }

  const int32_t port = size >= 2 ? static_cast<int32_t>((data[0] << 16 | data[1] << 8 | data[size - 1]) % 70000) - 1000 : 2239;
  RecordingSocket socket;
  UdpBroadcaster udp(socket, kLimitedBroadcast, "1.2.3");
  const bool opened = udp.OpenUdp(address, port);
  FUZZ_CHECK_EQ(opened, parsed.has_value() && port >= 1 && port <= 65535);
  std::vector<std::string> fields =
      Split(newline == std::string::npos ? std::string() : text.substr(newline + 1), '\n');
  fields.resize(6);
  if (opened) {
    FUZZ_CHECK_EQ(udp.DestinationAddress(),
                  IsLoopbackAddress(address) ? DottedText(*parsed) : std::string(kLimitedBroadcast));
    FUZZ_CHECK_EQ(udp.DestinationPort(), port);
    udp.SendDatagram("");
    FUZZ_CHECK(socket.sent.empty());
    udp.SendDecodeDatagram(fields[0], fields[1], fields[2], fields[3], fields[4], fields[5]);
    FUZZ_CHECK_EQ(socket.sent.size(), 1u);
    FUZZ_CHECK_EQ(socket.sent[0].address, udp.DestinationAddress());
  }

  const std::string datagram = DecodeDatagram("1.2.3", fields[0], fields[1], fields[2], fields[3],
                                              fields[4], fields[5]);
  if (opened) FUZZ_CHECK_EQ(socket.sent[0].bytes, datagram);
  FUZZ_CHECK(datagram.rfind("Merivac|1.2.3|M|", 0) == 0 && datagram.back() == '|');
  bool pipes = false;
  for (const std::string& f : fields) pipes = pipes || f.find('|') != std::string::npos;
  if (!pipes) {
    const std::vector<std::string> parts = Split(datagram, '|');
    FUZZ_CHECK_EQ(parts.size(), 10u);
    FUZZ_CHECK_EQ(parts[3], fields[0]);
    FUZZ_CHECK_EQ(parts[4], fields[1]);
    FUZZ_CHECK(parts[5].size() >= 3 && parts[5] == PadLeft(fields[2], 3, ' '));
    FUZZ_CHECK(parts[6].size() >= 9 && parts[6] == PadLeft(fields[3], 9, '0'));
    FUZZ_CHECK_EQ(parts[7], fields[4]);
    FUZZ_CHECK_EQ(parts[8], fields[5]);
    FUZZ_CHECK(parts[9].empty());
  }
  for (char kind : {'O', 'C', 'H'}) {
    FUZZ_CHECK_EQ(StateDatagram("1.2.3", kind), std::string("Merivac|1.2.3|") + kind + "|");
  }
  return 0;
}
