/*
 * Turns each way a request can end into a RequestOutcome of result code, error flag and reply
 * text. A server document carries its code in an Error_No element, which is taken out of the
 * reply. HTTP failures, socket errors, time-outs, stored downloads and start failures each map to
 * a fixed code and message.
 */
#include "net/request_outcome.h"

#include <climits>

#include "foundation/tagged_text.h"
#include "foundation/text.h"

namespace kestrova {

// Accepts leading blanks (not tabs), an optional sign and at least one digit, with nothing after.
// " -12" gives -12, while "12 ", "+" and "" give nothing.
std::optional<int> ParseErrorNo(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  if (i >= text.size()) return std::nullopt;
  long long value = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    value = value * 10 + (text[i] - '0');
    // The loop stops once the value passes INT_MAX + 1, so the long long never overflows.
    // "-2147483648" passes, and "2147483648" is rejected by the range check after the sign.
    if (value > static_cast<long long>(INT_MAX) + 1) return std::nullopt;
  }
  if (negative) value = -value;
  if (value > INT_MAX || value < INT_MIN) return std::nullopt;
  return static_cast<int>(value);
}

RequestOutcome OutcomeOfDocument(std::string body) {
  RequestOutcome out;
  std::string reply = body;
  std::string value;
  std::optional<int> code;
  // TakeElementRaw works on the copy `reply` and removes the element from it, so the outcome's
  // reply never holds the Error_No element.
  if (TakeElementRaw("Error_No", reply, value)) code = ParseErrorNo(value);
  if (code) {
    out.resultCode = *code;
    out.errorFlag = false;
    out.reply = std::move(reply);
  } else {
    // The element (when it was there) is gone from the reply even when its value was no number.
    out.resultCode = kCodeNoErrorNo;
    out.reply = std::move(reply);
    // When there is no usable code and what remains is exactly "OK", the reply is emptied and the
    // outcome gets the socket-error code.
    if (out.reply == "OK") {
      out.reply.clear();
      out.resultCode = kCodeSocketError;
    }
  }
  return out;
}

RequestOutcome OutcomeOfFailedStatus(int status, const std::string& reasonPhrase) {
  // Only 404 is remapped. Any other status becomes the result code itself (500 gives 500), with
  // the error flag set and the reason phrase as the reply.
  return {status == 404 ? kCodeNotFound : status, true, reasonPhrase};
}

RequestOutcome OutcomeOfSocketError(std::optional<int> status, const std::string& reasonPhrase) {
  if (!status) return {kCodeSocketError, true, "Socket Error"};
  // A reason phrase equal to "OK" in any letter case is replaced by "Socket Error", so an error
  // outcome never reads as success.
  return {*status, true, EqualsNoCase(reasonPhrase, "OK") ? std::string("Socket Error") : reasonPhrase};
}

RequestOutcome OutcomeOfTimeout() { return {kCodeTimeout, true, "Time out"}; }

RequestOutcome OutcomeOfStoredFile() { return {kCodeAborted, false, ""}; }

RequestOutcome OutcomeOfStartFailure(const std::string& message) { return {kCodeStartFailed, true, message}; }

}  // namespace kestrova
