// ChildRun.h - one of the project's programs started as its own process by a
// test: its standard output and error go to files, it may get extra
// environment entries, a working folder and resource limits.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace merivac::testing {

struct ChildRun {
  pid_t pid = -1;
  std::filesystem::path out, err;  // its standard output and error
};

struct ChildSetup {
  std::vector<std::string> env;  // "NAME=value" entries added to the environment
  std::filesystem::path cwd;     // its working folder (empty: the test's)
  rlim_t memoryLimit = 0;        // its address space in bytes (0: no limit)
  // The size of each file it writes in bytes (0: no limit); a write beyond
  // it fails with EFBIG instead of ending the program.
  rlim_t fileSizeLimit = 0;
};

// Starts program with args; its output goes to dir/tag.out and dir/tag.err.
inline ChildRun StartChild(const std::filesystem::path& program,
                           const std::vector<std::string>& args, const std::filesystem::path& dir,
                           const std::string& tag, const ChildSetup& setup = {}) {
  ChildRun c;
  c.out = dir / (tag + ".out");
  c.err = dir / (tag + ".err");
  std::vector<std::string> argvStrings = {program.string()};
  argvStrings.insert(argvStrings.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : argvStrings) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> env = setup.env;  // putenv keeps the pointers
  const std::string out = c.out.string(), err = c.err.string();
  c.pid = ::fork();
  // Without a child a test must not go on (kill(-1, ...) would signal
  // every process).
  if (c.pid < 0) throw std::runtime_error("fork failed");
  if (c.pid == 0) {
    const int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (o < 0 || e < 0 || ::dup2(o, 1) < 0 || ::dup2(e, 2) < 0) ::_exit(125);
    for (std::string& kv : env) ::putenv(kv.data());
    if (!setup.cwd.empty() && ::chdir(setup.cwd.c_str()) != 0) ::_exit(126);
    if (setup.memoryLimit != 0) {
      const rlimit limit{setup.memoryLimit, setup.memoryLimit};
      ::setrlimit(RLIMIT_AS, &limit);
    }
    if (setup.fileSizeLimit != 0) {
      ::signal(SIGXFSZ, SIG_IGN);  // stays ignored across exec
      const rlimit limit{setup.fileSizeLimit, setup.fileSizeLimit};
      ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  return c;
}

// The child's exit status (128 + the signal that ended it), or -1 when it
// still ran after timeout (it is then killed and reaped, so that a failing
// test leaves nothing running) or could not be waited for; peakKb (when
// given) receives its peak resident memory in KB.
inline int WaitChild(const ChildRun& c, std::chrono::milliseconds timeout = std::chrono::minutes(5),
                     long* peakKb = nullptr) {
  const auto until = std::chrono::steady_clock::now() + timeout;
  int status = 0;
  rusage usage{};
  for (;;) {
    const pid_t done = ::wait4(c.pid, &status, WNOHANG, &usage);
    if (done == c.pid) break;
    if (done < 0) return -1;
    if (std::chrono::steady_clock::now() > until) {
      ::kill(c.pid, SIGKILL);
      ::waitpid(c.pid, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (peakKb != nullptr) *peakKb = usage.ru_maxrss;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace merivac::testing
