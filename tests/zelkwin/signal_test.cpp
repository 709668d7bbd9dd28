// Recordings must not outlive their program: a client killed by SIGTERM,
// SIGINT or SIGHUP with two windows open leaves nothing in its $TMPDIR and
// ends by that signal; what a SIGKILLed run left is gone once the next run
// starts; and the sweep removes only our own kind of folder.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "recording/leftovers.h"

namespace zelk::test {
namespace {

namespace fs = std::filesystem;

class TempDir {
 public:
  TempDir() {
    std::string pattern = fs::temp_directory_path() / "zelk-signal-test-XXXXXX";
    path_ = mkdtemp(pattern.data());
    mkdir(runtime().c_str(), 0700);
  }
  ~TempDir() {
    fs::remove_all(path_);
    fs::remove_all(runtime());
  }
  // Qt's runtime folder, which it would otherwise make in $TMPDIR.
  std::string runtime() const { return path_ + "-run"; }
  const std::string& path() const { return path_; }
  std::set<std::string> names() const {
    std::set<std::string> out;
    for (const auto& e : fs::directory_iterator(path_)) out.insert(e.path().filename());
    return out;
  }
  std::set<std::string> namesIn(const std::string& sub) const {
    std::set<std::string> out;
    for (const auto& e : fs::directory_iterator(path_ + "/" + sub)) out.insert(e.path().filename());
    return out;
  }

 private:
  std::string path_;
};

struct Client {
  pid_t pid = -1;
  int out = -1;
};

// The client with TMPDIR set to tmp and the terminal signals at their
// default action, as a program started from a shell has them.
Client start(const TempDir& tmp, const char* mode) {
  int fds[2];
  if (pipe(fds) != 0) return {};
  pid_t pid = fork();
  if (pid == 0) {
    dup2(fds[1], STDOUT_FILENO);
    close(fds[0]);
    close(fds[1]);
    for (int s : {SIGTERM, SIGINT, SIGHUP}) std::signal(s, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    setenv("TMPDIR", tmp.path().c_str(), 1);
    setenv("XDG_RUNTIME_DIR", tmp.runtime().c_str(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    execl(ZELK_SIGNAL_CLIENT, ZELK_SIGNAL_CLIENT, mode, static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fds[1]);
  return {pid, fds[0]};
}

// True once the client has said "ready" (within a minute).
bool ready(const Client& c) {
  std::string got;
  while (got.find("ready\n") == std::string::npos) {
    pollfd p{c.out, POLLIN, 0};
    if (poll(&p, 1, 60000) <= 0) return false;
    char buffer[64];
    ssize_t n = read(c.out, buffer, sizeof buffer);
    if (n <= 0) return false;
    got.append(buffer, size_t(n));
  }
  return true;
}

int waitFor(Client& c) {
  int status = 0;
  waitpid(c.pid, &status, 0);
  close(c.out);
  return status;
}

// The client's own folder and its two recordings, while it runs.
void expectRecordings(const TempDir& tmp, pid_t pid) {
  std::set<std::string> names = tmp.names();
  ASSERT_EQ(names.size(), 1u);
  const std::string folder = *names.begin();
  EXPECT_EQ(folder.rfind("zelk-" + std::to_string(pid) + "-", 0), 0u) << folder;
  EXPECT_EQ(tmp.namesIn(folder), (std::set<std::string>{"Zelk1.dat", "Zelk2.dat"}));
}

TEST(SignalTest, ATerminalSignalRemovesTheRecordingsAndEndsTheClientByIt) {
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(strsignal(sig));
    TempDir tmp;
    Client c = start(tmp, "wait");
    ASSERT_TRUE(ready(c));
    expectRecordings(tmp, c.pid);
    kill(c.pid, sig);
    int status = waitFor(c);
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), sig);
    EXPECT_TRUE(tmp.names().empty());
  }
}

TEST(SignalTest, WhatAKilledRunLeftIsGoneAfterTheNextStart) {
  TempDir tmp;
  Client killed = start(tmp, "wait");
  ASSERT_TRUE(ready(killed));
  kill(killed.pid, SIGKILL);
  waitFor(killed);
  expectRecordings(tmp, killed.pid);  // nothing could remove them

  Client next = start(tmp, "exit");
  ASSERT_TRUE(ready(next));
  int status = waitFor(next);
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_TRUE(tmp.names().empty());
}

// A pid that was in use and is gone now.
pid_t deadPid() {
  pid_t pid = fork();
  if (pid == 0) _exit(0);
  waitpid(pid, nullptr, 0);
  return pid;
}

void touch(const std::string& path) {
  std::ofstream(path) << "x";
}

TEST(SignalTest, TheSweepRemovesOnlyOurFoldersWhoseOwnerIsGone) {
  TempDir tmp;
  const std::string dead = std::to_string(deadPid()), alive = std::to_string(getppid());
  auto folder = [&](const std::string& name, std::initializer_list<const char*> files) {
    fs::create_directory(tmp.path() + "/" + name);
    for (const char* f : files) touch(tmp.path() + "/" + name + "/" + f);
  };
  folder("zelk-" + dead + "-abc123", {"Zelk1.dat", "Zelk12.dat"});  // removed
  folder("zelk-" + dead + "-empty0", {});                           // removed
  folder("zelk-" + dead + "-mixed0", {"Zelk1.dat", "notes.txt"});   // only Zelk1.dat goes
  folder("zelk-" + alive + "-abc123", {"Zelk1.dat"});               // its owner runs
  folder("zelk-" + dead + "-toolong", {"Zelk1.dat"});
  folder("zelk-abc123", {"Zelk1.dat"});
  folder("zelk-" + dead + "x-abc123", {"Zelk1.dat"});
  folder("other-" + dead + "-abc123", {"Zelk1.dat"});
  touch(tmp.path() + "/zelk-" + dead + "-file00");
  fs::create_symlink(tmp.path() + "/other-" + dead + "-abc123",
                     tmp.path() + "/zelk-" + dead + "-link00");
  bool root = geteuid() == 0;
  if (root) {
    folder("zelk-" + dead + "-theirs", {"Zelk1.dat"});
    ASSERT_EQ(chown((tmp.path() + "/zelk-" + dead + "-theirs").c_str(), 54321, 54321), 0);
  }

  removeAbandonedFoldersNow(tmp.path());

  std::set<std::string> kept{"zelk-" + dead + "-mixed0",  "zelk-" + alive + "-abc123",
                             "zelk-" + dead + "-toolong", "zelk-abc123",
                             "zelk-" + dead + "x-abc123", "other-" + dead + "-abc123",
                             "zelk-" + dead + "-file00",  "zelk-" + dead + "-link00"};
  if (root) kept.insert("zelk-" + dead + "-theirs");
  EXPECT_EQ(tmp.names(), kept);
  EXPECT_EQ(tmp.namesIn("zelk-" + dead + "-mixed0"), std::set<std::string>{"notes.txt"});
  EXPECT_EQ(tmp.namesIn("other-" + dead + "-abc123"), std::set<std::string>{"Zelk1.dat"});
  if (root) {
    EXPECT_EQ(tmp.namesIn("zelk-" + dead + "-theirs").size(), 1u);
  }
}

}  // namespace
}  // namespace zelk::test
