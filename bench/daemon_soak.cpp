// daemon_soak.cpp - a day in the life of a grabber: merivacd simulates 24
// hours of JT9-1 (1 440 cycles) from the band simulator, with a CQ and a
// call to the station in every cycle, decoding with the real jt9, alerts,
// decoded.txt, saved recordings limited to 20 MB, UDP and PSK Reporter to
// loopback receivers and a grabber picture per cycle (the newest 144
// kept). It prints the daemon's resident memory, open descriptors and
// threads and the files in its program folder near the start, once the
// kept pictures and recordings have reached their limits ("settled", cycle
// 160), in the middle and at the end of the day: from "settled" on they
// must stay flat. It also counts the datagrams the loopback receivers got,
// and exits 1 when the day did not run to its end.
//
// Takes several minutes. MERIVAC_SOAK_CYCLES=N runs a shorter day.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "support/LoopbackReceiver.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

long StatusField(pid_t pid, const std::string& field) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(in, line);) {
    if (line.rfind(field + ":", 0) == 0) return std::atol(line.c_str() + field.size() + 1);
  }
  return -1;
}

long CountEntries(const fs::path& dir, bool recursive) {
  long n = 0;
  std::error_code ec;
  if (recursive) {
    for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
      n += it->is_regular_file(ec) ? 1 : 0;
    }
  } else {
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) ++n;
  }
  return n;
}

void Report(const char* when, long cycle, pid_t pid, const fs::path& folder, double seconds) {
  const fs::path fd = "/proc/" + std::to_string(pid) + "/fd";
  std::printf("%-7s cycle %5ld  %7.1f s  RSS %6.1f MB  fds %3ld  threads %2ld  files %4ld"
              "  save/ %3ld  www/ %3ld\n",
              when, cycle, seconds, StatusField(pid, "VmRSS") / 1024.0, CountEntries(fd, false),
              StatusField(pid, "Threads"), CountEntries(folder, true),
              CountEntries(folder / "save", false), CountEntries(folder / "www", false));
  std::fflush(stdout);
}

}  // namespace

int main() {
  const char* wsjt = MERIVAC_WSJT_BIN;
  const fs::path daemon = fs::path(MERIVAC_BINARY_DIR) / "daemon/merivacd";
  const fs::path library = fs::path(MERIVAC_BINARY_DIR) / "lib/libpskreporter.so";
  if (!fs::exists(std::string(wsjt) + "/jt9") || !fs::exists(daemon) || !fs::exists(library)) {
    std::cerr << "daemon_soak: needs jt9, merivacd and libpskreporter.so built\n";
    return 1;
  }
  long cycles = 1440;
  if (const char* v = std::getenv("MERIVAC_SOAK_CYCLES")) cycles = std::max(3L, std::atol(v));

  merivac::testing::TempDir dir;
  const fs::path folder = dir.Path();
  fs::create_directories(folder / "wsjt");
  fs::create_symlink(std::string(wsjt) + "/jt9", folder / "wsjt/jt9_copy");
  fs::create_symlink(std::string(wsjt) + "/jt9code", folder / "wsjt/jt9code_copy");
  fs::copy_file(library, folder / "libpskreporter.so");
  merivac::testing::LoopbackReceiver udp, psk;
  std::ofstream(folder / "band-simulator.txt")
      << "noise 1000\nseed 7\n"
         "signal mode=1 freq=1000 snr=-12 message=\"CQ K1ABC FN42\"\n"
         "signal mode=1 freq=600 snr=-14 message=\"G4XYZ W9XYZ EN37\"\n";
  std::ofstream(folder / "Merivac.set", std::ios::binary)
      << "CALL: G4XYZ\r\nGRID: IO91\r\nCYCL: 1\r\nDIAL: 474200\r\nS_DC: Y\r\nSAVE: Y\r\n"
         "SVMB: 20\r\nA_MC: Y\r\nA_NC: Y\r\nP_EN: Y\r\nU_EN: Y\r\nU_IP: 127.0.0.1\r\nU_PO: "
      << udp.Port() << "\r\n";

  int out[2];
  if (::pipe(out) != 0) return 1;
  const std::string start = "261209_0000";
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(out[1], 1);
    // The daemon's report and errors go to a file in the folder.
    const int err = ::open((folder / "merivacd.err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(err, 2);
    ::setenv("MERIVAC_PSKREPORTER", psk.HostPort().c_str(), 1);
    const std::string folderText = folder.string(), www = (folder / "www").string();
    const std::string count = std::to_string(cycles);
    ::execl(daemon.c_str(), "merivacd", "--folder", folderText.c_str(), "--input",
            "Band simulator", "--simulate", count.c_str(), "--start", start.c_str(),
            "--grabber", www.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(out[1]);
  const auto began = std::chrono::steady_clock::now();
  auto seconds = [&] {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
  };
  // One CQ line per cycle tells how far the day has come.
  long cq = 0, lines = 0, udpDatagrams = 0, pskDatagrams = 0;
  bool early = false, settled = false, middle = false, ended = false;
  std::string pending;
  char buffer[65536];
  for (;;) {
    pollfd p{out[0], POLLIN, 0};
    if (::poll(&p, 1, 200) > 0) {
      const ssize_t n = ::read(out[0], buffer, sizeof buffer);
      if (n <= 0) break;
      pending.append(buffer, static_cast<size_t>(n));
      for (size_t nl; (nl = pending.find('\n')) != std::string::npos; pending.erase(0, nl + 1)) {
        ++lines;
        const std::string line = pending.substr(0, nl);
        if (line.rfind("ALERT", 0) != 0 && line.find("CQ K1ABC FN42") != std::string::npos) ++cq;
      }
    }
    udpDatagrams += static_cast<long>(udp.ReceiveAll(0).size());
    pskDatagrams += static_cast<long>(psk.ReceiveAll(0).size());
    if (!early && cq >= 10) {
      Report("start", cq, pid, folder, seconds());
      early = true;
    }
    if (!settled && cq >= 160 && cycles > 320) {
      Report("settled", cq, pid, folder, seconds());
      settled = true;
    }
    if (!middle && cq >= cycles / 2) {
      Report("middle", cq, pid, folder, seconds());
      middle = true;
    }
    if (cq >= cycles - 1) {
      Report("end", cq, pid, folder, seconds());
      ended = true;
      break;
    }
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  // The closing datagrams come last.
  udpDatagrams += static_cast<long>(udp.ReceiveAll(200).size());
  pskDatagrams += static_cast<long>(psk.ReceiveAll(200).size());
  if (lines == 0) {
    std::ifstream err(folder / "merivacd.err");
    std::cerr << err.rdbuf();
  }
  const int exit = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  std::printf("%ld cycles in %.1f s (%.1f min per simulated day), %ld output lines, exit %d\n",
              cycles, seconds(), seconds() / 60.0 * 1440.0 / cycles, lines, exit);
  std::printf("datagrams at the loopback receivers: UDP %ld, PSK Reporter %ld\n", udpDatagrams,
              pskDatagrams);
  if (!ended) {
    std::printf("the day did not run to its end: the CQ was decoded in %ld of %ld cycles\n", cq,
                cycles);
  }
  return ended && exit == 0 ? 0 : 1;
}
