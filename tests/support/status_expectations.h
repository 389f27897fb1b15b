#pragma once
// A step of a test that must succeed, with the status shown when it does not.

#include <gtest/gtest.h>

#include "base/status.h"

inline testing::AssertionResult Succeeded(const QavStatus& status) {
  if (status.IsOk())
    return testing::AssertionSuccess();
  return testing::AssertionFailure() << testing::PrintToString(status);
}

#define EXPECT_OK(expression) EXPECT_TRUE(Succeeded(expression))
#define ASSERT_OK(expression) ASSERT_TRUE(Succeeded(expression))
