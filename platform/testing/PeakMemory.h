#pragma once
// How much a call makes the process's peak resident memory grow (Linux: writing 5 to
// /proc/self/clear_refs starts a new peak at the present size), for the tests that bound
// what reading an answer or an archive may take.

#include <QtGlobal>

#include <functional>

// The growth in kibibytes while `call` runs; negative where it cannot be measured.
qint64 peakGrowthKiB(const std::function<void()> &call);
