// The built program run as a user runs it, without a shell between: its
// arguments as given (empty ones included), extra environment variables,
// its standard output and error read together.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace cm::test {

struct ProgramRun {
  int code = -1;  // the exit code; -1 when the program did not exit normally
  int signal = 0;
  std::string output;
};

// Starts the program; returns its pid, with its output readable from `outFd`.
inline pid_t startProgram(const std::vector<std::string>& args, const std::vector<std::string>& env,
                          int& outFd) {
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) return -1;
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(pipeFds[1], STDOUT_FILENO);
    ::dup2(pipeFds[1], STDERR_FILENO);
    ::close(pipeFds[0]);
    ::close(pipeFds[1]);
    for (const std::string& e : env) ::putenv(const_cast<char*>(e.c_str()));
    std::vector<char*> argv{const_cast<char*>(CARMECH_PROGRAM)};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(CARMECH_PROGRAM, argv.data());
    ::_exit(127);
  }
  ::close(pipeFds[1]);
  outFd = pipeFds[0];
  return pid;
}

// Reads the program's output to its end and waits for it.
inline ProgramRun finishProgram(pid_t pid, int outFd) {
  ProgramRun r;
  char buf[4096];
  for (ssize_t n; (n = ::read(outFd, buf, sizeof buf)) > 0;) r.output.append(buf, static_cast<size_t>(n));
  ::close(outFd);
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid) return r;
  if (WIFEXITED(status)) r.code = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) r.signal = WTERMSIG(status);
  return r;
}

inline ProgramRun runProgram(const std::vector<std::string>& args, const std::vector<std::string>& env = {}) {
  int outFd = -1;
  const pid_t pid = startProgram(args, env, outFd);
  if (pid < 0) return {};
  return finishProgram(pid, outFd);
}

}  // namespace cm::test
