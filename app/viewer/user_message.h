#pragma once
#include <string>

#include "app/viewer/graphic_errors.h"

// The whole text of an error for a line-oriented front end: the fixed message, then the
// detail (file and reason) on a line of its own when there is one.
inline std::string FullMessage(const std::string& message, const std::string& detail) {
  if (detail.empty())
    return message;
  return message + "\n" + detail;
}

inline std::string FullMessage(const Exception& error) {
  return FullMessage(error.what(), error.Detail());
}

inline std::string FullMessage(const TRefusal& refusal) {
  return FullMessage(refusal.heading, refusal.detail);
}
