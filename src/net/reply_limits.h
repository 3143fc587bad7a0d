#pragma once
// How much a request may bring back and for how long: a server (or anyone between it and the program)
// must not be able to fill the memory or the disk, or hold a request open for ever.

#include <cstdint>

namespace kestrova {

inline constexpr std::uint64_t kTextReplyLimit = 8ull << 20;    // a reply kept in memory
inline constexpr std::uint64_t kDownloadLimit = 256ull << 20;   // a body streamed into a file
inline constexpr unsigned kDefaultDeadlineMs = 10 * 60 * 1000;  // a whole exchange, however lively

// Whether a reply that has brought `received` bytes may take `more`.
constexpr bool WithinReplyLimit(std::uint64_t received, std::uint64_t more, bool toFile) {
  const std::uint64_t limit = toFile ? kDownloadLimit : kTextReplyLimit;
  return received <= limit && more <= limit - received;
}

}  // namespace kestrova
