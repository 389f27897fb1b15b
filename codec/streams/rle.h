#pragma once
// The run-length code of QAV files. A stream is a sequence of runs, each starting with a
// control byte c: 0 is an empty run, 1..128 a literal run of c stored bytes, 129..255 a repeat
// run of one stored value byte written c - 128 times.

#include <cstddef>
#include <cstdint>

#include "base/status.h"

// The format's own names for these three (RleExpand, RleExpandedSize, RleExpandToSize) are
// thin forms over them, gathered in codec/reader/format_entry_points.h.

// The status of a bounded form: Ok, RunPastEnd (the last run reaches past the stored bytes),
// ExpansionTooLong (the expansion does not fit the destination or overshoots outputSize) or
// ExpansionShort (the stored bytes end before outputSize bytes were produced).
struct RleOutcome {
  QavStatus status = QavStatus::Ok();
  size_t produced = 0;  // bytes written (or counted)
  size_t consumed = 0;  // stored bytes read
};

// Expands storedLength bytes into at most capacity bytes of destination.
RleOutcome RleExpandBounded(const uint8_t* source, size_t storedLength, uint8_t* destination,
                            size_t capacity);
// Counts the expansion of storedLength bytes; writes nothing.
RleOutcome RleExpandedSizeBounded(const uint8_t* source, size_t storedLength);
// Expands runs until exactly outputSize bytes are produced, reading at most storedLength bytes.
// Ok only when the last run read ends exactly on outputSize.
RleOutcome RleExpandToSizeBounded(const uint8_t* source, size_t storedLength, uint8_t* destination,
                                  size_t outputSize);
