#pragma once
// The library's public codes (enum qav_code in qav/qav.h) and the codec's statuses: several
// statuses share a public code, and the sentence a caller reads is always the status's own.

#include "base/status.h"
#include "qav/qav.h"

int PublicCode(QavCode code);

// Fills the caller's error (when given) with the status's public code and its sentence, cut
// to the message's room; QAV_OK and "" for Ok. Returns the public code.
int ReportStatus(const QavStatus& status, qav_error* error);

// qav_strerror: the words for a public code without the facts of a file.
const char* PublicCodeSentence(int code);
