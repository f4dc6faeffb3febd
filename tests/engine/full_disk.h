// A full disk for the length of a scope, as a file size limit makes one: a
// write past `bytes` fails with EFBIG (the signal that would end the process
// is ignored meanwhile). end() gives the disk back early.
#pragma once
#include <signal.h>
#include <sys/resource.h>

class FullDisk {
 public:
  explicit FullDisk(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &old_);
    struct rlimit small = old_;
    small.rlim_cur = bytes;
    oldSignal_ = signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &small);
  }
  ~FullDisk() { end(); }
  FullDisk(const FullDisk&) = delete;
  FullDisk& operator=(const FullDisk&) = delete;
  void end() {
    if (ended_) return;
    setrlimit(RLIMIT_FSIZE, &old_);
    signal(SIGXFSZ, oldSignal_);
    ended_ = true;
  }

 private:
  struct rlimit old_ {};
  sighandler_t oldSignal_ = SIG_DFL;
  bool ended_ = false;
};
