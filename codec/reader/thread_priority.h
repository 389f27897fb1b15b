#pragma once
// The seven-step priority scale of a framework thread class, as TThread and the decode options
// name it.

enum class TThreadPriority : int {
  tpIdle = 0,
  tpLowest = 1,
  tpLower = 2,
  tpNormal = 3,
  tpHigher = 4,
  tpHighest = 5,
  tpTimeCritical = 6,
};
