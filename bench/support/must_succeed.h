#pragma once
// A step of a benchmark's setup that must succeed: a figure from a picture that could not be
// made would mean nothing, so the benchmark stops with the reason.

#include <cstdio>
#include <cstdlib>

#include "base/status.h"

inline void MustSucceed(const QavStatus& status) {
  if (status.IsOk())
    return;
  std::fprintf(stderr, "benchmark setup failed: %s\n", QavSentence(status).c_str());
  std::exit(1);
}
