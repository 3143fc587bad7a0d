#pragma once
// Fuzzed bytes as reply text: low byte values stand for whole tags, so the fuzzer reaches the
// records' structure instead of spelling tag names letter by letter.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace fuzz {

inline std::string ReplyText(const uint8_t* data, size_t size, const std::vector<std::string_view>& tags) {
  std::string text;
  for (size_t i = 0; i < size; ++i) {
    const size_t token = data[i] / 2;
    if (data[i] % 2 == 0 && token < tags.size()) {
      text += tags[token];
    } else {
      text += static_cast<char>(data[i]);
    }
  }
  return text;
}

}  // namespace fuzz
