#include "foundation/tagged_text.h"

#include <cstring>

#include "foundation/text.h"

namespace kestrova {

namespace {

char Up(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// First position at or after `from` where `upperNeedle` matches `hay` with a..z folded.
// The needle always starts with '<', which lets memchr do the scanning.
size_t FindFolded(std::string_view hay, std::string_view upperNeedle, size_t from = 0) {
  const size_t n = upperNeedle.size();
  if (n == 0 || hay.size() < n) return std::string_view::npos;
  const size_t last = hay.size() - n;
  size_t i = from;
  while (i <= last) {
    const void* hit = std::memchr(hay.data() + i, upperNeedle[0], last - i + 1);
    if (hit == nullptr) return std::string_view::npos;
    i = static_cast<size_t>(static_cast<const char*>(hit) - hay.data());
    size_t k = 1;
    while (k < n && Up(hay[i + k]) == upperNeedle[k]) ++k;
    if (k == n) return i;
    ++i;
  }
  return std::string_view::npos;
}

}  // namespace

std::string TaggedText::str() const {
  std::string out;
  out.reserve(size());
  out.append(buf_, 0, keptEnd_);
  out.append(buf_, restBegin_, std::string::npos);
  return out;
}

std::string TaggedText::release() && {
  Compact();
  return std::move(buf_);
}

void TaggedText::Compact() {
  if (keptEnd_ != restBegin_) buf_.erase(keptEnd_, restBegin_ - keptEnd_);
  keptEnd_ = restBegin_ = 0;
  cleanFor_.reset();
}

std::optional<size_t> TaggedText::Find(std::string_view upperNeedle, bool prefixClean) const {
  const std::string_view all(buf_);
  const std::string_view kept = all.substr(0, keptEnd_);
  const std::string_view rest = all.substr(restBegin_);
  if (!prefixClean) {
    const size_t at = FindFolded(kept, upperNeedle);
    if (at != std::string_view::npos) return at;
  }
  // A match may straddle the joint between the kept part and the rest.
  const size_t n = upperNeedle.size();
  if (n > 1 && keptEnd_ > 0 && !rest.empty()) {
    const size_t tail = std::min(n - 1, kept.size());
    std::string joint(kept.substr(kept.size() - tail));
    joint.append(rest.substr(0, std::min(n - 1, rest.size())));
    const size_t at = FindFolded(joint, upperNeedle);
    if (at != std::string_view::npos && at < tail) return kept.size() - tail + at;
  }
  const size_t at = FindFolded(rest, upperNeedle);
  if (at != std::string_view::npos) return keptEnd_ + at;
  return std::nullopt;
}

bool TakeTagged(std::string_view name, TaggedText& source, std::string& value, bool trim, std::string* error) {
  value.clear();
  const std::string upperName = UpperAscii(name);
  const std::string open = "<" + upperName + ">";
  const std::string close = "</" + upperName + ">";
  const bool prefixClean = source.keptEnd_ == 0 || source.cleanFor_ == upperName;

  auto fail = [&](const char* what) {
    if (error) *error = "Tag " + std::string(name) + " " + what;
    return false;
  };
  const std::optional<size_t> p = source.Find(open, prefixClean);
  if (!p) return fail("not found");
  const std::optional<size_t> q = source.Find(close, prefixClean);
  if (!q) return fail("not close");
  if (*q < *p) return fail("error");

  if (*p < source.keptEnd_) source.Compact();  // the element starts in the kept part: plain removal
  // From here the element lies in the rest: logical position x is buffer position restBegin_ + x - keptEnd_.
  const size_t shift = source.restBegin_ - source.keptEnd_;
  const size_t valueBegin = *p + open.size();
  if (*q > valueBegin) value.assign(source.buf_, valueBegin + shift, *q - valueBegin);
  const size_t elementEnd = *q + close.size() + shift;
  const size_t elementBegin = *p + shift;
  // Text between the kept part and the element joins the kept part; the element is skipped.
  const size_t gap = elementBegin - source.restBegin_;
  if (gap > 0 && shift > 0) std::memmove(&source.buf_[source.keptEnd_], &source.buf_[source.restBegin_], gap);
  source.keptEnd_ += gap;
  source.restBegin_ = elementEnd;
  // Nothing before the element held either tag, so the kept part is free of them.
  source.cleanFor_ = upperName;

  if (trim) value = TrimControls(value);
  return true;
}

bool TakeElement(std::string_view name, TaggedText& source, std::string& value, std::string* error) {
  return TakeTagged(name, source, value, true, error);
}

bool TakeElementRaw(std::string_view name, TaggedText& source, std::string& value, std::string* error) {
  return TakeTagged(name, source, value, false, error);
}

namespace {
bool TakeFromString(std::string_view name, std::string& source, std::string& value, bool trim,
                    std::string* error) {
  TaggedText text(std::move(source));
  const bool ok = TakeTagged(name, text, value, trim, error);
  source = std::move(text).release();
  return ok;
}
}  // namespace

bool TakeElement(std::string_view name, std::string& source, std::string& value, std::string* error) {
  return TakeFromString(name, source, value, true, error);
}

bool TakeElementRaw(std::string_view name, std::string& source, std::string& value, std::string* error) {
  return TakeFromString(name, source, value, false, error);
}

std::string MakeElement(std::string_view name, std::string_view value) {
  std::string out;
  out.reserve(name.size() * 2 + value.size() + 5);
  out.append("<").append(name).append(">").append(value).append("</").append(name).append(">");
  return out;
}

}  // namespace kestrova
