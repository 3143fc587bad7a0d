#pragma once
// How the end of an HTTP exchange becomes the request's result code, error flag and reply.

#include <optional>
#include <string>

namespace kestrova {

// Result codes the request client sets by itself (a server reply sets its own through "Error_No").
enum RequestCode : int {
  kCodeAborted = 0,
  kCodeRunning = 1,
  kCodeStartFailed = 2,
  kCodeNoErrorNo = 3,
  kCodeSocketError = 5,  // also a reply that was exactly "OK"
  kCodeSocksError = 6,
  kCodeNotFound = 7,
  kCodeTimeout = 8,
};

struct RequestOutcome {
  int resultCode = kCodeRunning;
  bool errorFlag = true;
  std::string reply;
};

// "Error_No" holds a decimal integer, blanks allowed before it.
std::optional<int> ParseErrorNo(const std::string& text);

// The whole body arrived with status 200: the reply's "Error_No" element is taken out as the code.
// A body that is exactly "OK" without "Error_No" gives code 5, error flag set and an empty reply.
RequestOutcome OutcomeOfDocument(std::string body);
// The response ended with a status other than 200 (0 when none came): 7 for 404, else the status.
RequestOutcome OutcomeOfFailedStatus(int status, const std::string& reasonPhrase);
// The connection failed: before a status "Socket Error" with code 5; after one the status, with the
// reason phrase unless that is "OK".
RequestOutcome OutcomeOfSocketError(std::optional<int> status, const std::string& reasonPhrase);
RequestOutcome OutcomeOfTimeout();
// A body stored whole in its file: code 0, error flag clear, no reply.
RequestOutcome OutcomeOfStoredFile();
RequestOutcome OutcomeOfStartFailure(const std::string& message);

}  // namespace kestrova
