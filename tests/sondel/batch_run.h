// Sondel started as a program of its own in a batch run: an environment
// without any display (nor a platform named), the batch variables given,
// standard error kept.
#pragma once

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace sondel::test {

struct Finished {
  int status = -1;  // the exit status; -1 when it did not exit by itself
  std::string err;  // what it wrote to standard error
};

inline std::string contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// program in folder with the environment less DISPLAY, WAYLAND_DISPLAY,
// QT_QPA_PLATFORM and every ZELK_ variable, plus settings ("NAME=value"),
// TMPDIR at tmpdir. Killed after 120 seconds.
inline Finished runBatch(const std::string& program, const std::string& folder,
                         const std::string& tmpdir, const std::vector<std::string>& settings) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string v = *e;
    if (v.starts_with("DISPLAY=") || v.starts_with("WAYLAND_DISPLAY=") ||
        v.starts_with("QT_QPA_PLATFORM=") || v.starts_with("ZELK_") || v.starts_with("TMPDIR="))
      continue;
    env.push_back(v);
  }
  env.push_back("TMPDIR=" + tmpdir);
  env.insert(env.end(), settings.begin(), settings.end());
  std::vector<char*> envp;
  for (std::string& v : env) envp.push_back(v.data());
  envp.push_back(nullptr);

  const std::string errPath = tmpdir + "/stderr.txt";
  const pid_t pid = fork();
  if (pid == 0) {
    const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int none = open("/dev/null", O_RDWR);
    if (err < 0 || none < 0 || chdir(folder.c_str()) != 0) _exit(126);
    dup2(none, 0);
    dup2(none, 1);
    dup2(err, 2);
    alarm(120);
    char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
    execve(program.c_str(), argv, envp.data());
    _exit(127);
  }
  Finished f;
  int how = 0;
  if (pid > 0 && waitpid(pid, &how, 0) == pid && WIFEXITED(how)) f.status = WEXITSTATUS(how);
  f.err = contents(errPath);
  std::remove(errPath.c_str());
  return f;
}

}  // namespace sondel::test
