#pragma once
// Hit times in milliseconds on the local wall clock. The clock is read once per use and passed in,
// so that ages and expiry can be computed for any moment (and tested with a fixed one).

#include <cstdint>

namespace kestrova {

// A failed hit older than this (four hours) is given up.
inline constexpr int64_t kHitLifetimeMs = 14'400'000;

// A stored date-time (days since 30 December 1899) as milliseconds, truncated toward zero.
int64_t MsFromDateTime(double days);
// The local wall-clock time now, in those milliseconds.
int64_t NowMs();

// Negative when the clock was set back after the hit was made.
inline int64_t AgeMs(int64_t createdMs, int64_t nowMs) { return nowMs - createdMs; }
// Exactly four hours old is not yet expired; a negative age never is.
inline bool IsExpired(int64_t createdMs, int64_t nowMs) { return AgeMs(createdMs, nowMs) > kHitLifetimeMs; }

}  // namespace kestrova
