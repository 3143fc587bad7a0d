#pragma once
// The publisher check of downloaded code: an intact embedded Authenticode signature by a pinned key.

#include <windows.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "trust/pe_image.h"
#include "trust/pinned_keys.h"
#include "trust/publisher_verdict.h"

namespace kestrova {

// Checks the file at `path` offline, after its shape (an image of the kind `role` names, nothing beside
// the signature): no user interface, no revocation look-up, no download of
// certificates. When `file` is an open handle (read access), the check reads through it (moving its file
// position), so a file held with writing denied from here until it is loaded or started is checked as it
// will be used.
PublisherCheck CheckPublisher(const std::string& path, CodeRole role, const std::vector<KeyPin>& pinned,
                              HANDLE file = INVALID_HANDLE_VALUE);

// The trusted verdicts of one run, keyed by the SHA-256 of a file's contents (read through the handle it
// is held by) and by the role they were checked for, so that contents checked once (the plug-in, loaded again
// at every update check) are not checked again, while a file whose contents changed in any way is.
// Refusals are not kept. Contents that one thread is checking are not checked beside it by another: that
// one waits for the verdict (the start's warm-up and the first load of the plug-in meet so).
class PublisherVerdicts {
 public:
  using Check = std::function<PublisherCheck()>;
  // The kept verdict for these contents in `role` under these pins, else `check`'s, kept when trusted.
  // Empty contents (a file that could not be read) are checked.
  PublisherCheck Checked(const std::string& contents, CodeRole role, const std::vector<KeyPin>& pinned,
                         const Check& check);
  // How many callers wait for a check running on another thread.
  size_t Waiting();

 private:
  struct Key {
    std::vector<unsigned char> contents;  // SHA-256
    CodeRole role;
    std::vector<KeyPin> pinned;
    bool operator==(const Key&) const = default;
  };
  struct Entry {
    Key key;
    PublisherCheck verdict;
  };
  std::mutex lock_;
  std::condition_variable changed_;  // a check ended
  std::vector<Entry> entries_;
  std::vector<Key> running_;
  size_t waiting_ = 0;
};

// CheckPublisher through the program's one list of verdicts: for a file that is checked each time it
// is used, while held with writing denied.
PublisherCheck CheckPublisherOnce(const std::string& path, CodeRole role, const std::vector<KeyPin>& pinned,
                                  HANDLE file);

}  // namespace kestrova
