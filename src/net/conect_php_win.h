#pragma once
// The request client: one object per HTTP exchange with the product server (or a download, or an
// analytics hit). The caller sets an address, a body form and fields, starts the request and is told
// exactly once, on the thread that created the object, when it has finished.
//
// Built on WinHTTP in asynchronous mode; every WinHTTP notification is handed to a hidden window of
// the creating thread, so completions run inside that thread's message loop (the thread must pump).

#include <functional>
#include <memory>
#include <string>

#include "net/request_outcome.h"

namespace kestrova {

class TConectPHP {
 public:
  using DoneCallback = std::function<void(const std::string& reply, int resultCode, bool errorFlag)>;
  using RawDoneCallback = std::function<void(const std::string& reply, int httpStatus)>;

  TConectPHP();
  virtual ~TConectPHP();  // detaches the callbacks and aborts a running request
  TConectPHP(const TConectPHP&) = delete;
  TConectPHP& operator=(const TConectPHP&) = delete;

  enum Mode : int { kFormPost = 0, kGet = 1, kMultipartPost = 2 };
  void SetMode(int mode);
  // Backslashes become slashes.
  void SetUrl(const std::string& url);
  // Modes 0 and 1: "&name=value" (value form-encoded unless `raw`); mode 2: a form-data part with the
  // value unchanged. An empty name adds nothing.
  void AddField(const std::string& name, const std::string& value, bool raw = false);
  // Mode 2 only: a file part (content type "application/quorbix") holding the file's bytes, read now;
  // the file is opened with writing denied to others when `shareDenyWrite`. False when the file cannot be
  // read whole; the body is then never sent: Start ends the request at once as a start failure (code 2)
  // until Clear starts a new one.
  bool AddFile(const std::string& name, const std::string& path, bool shareDenyWrite = true);
  // Empties the fields and the reply file, and starts a new multipart body with a new boundary.
  void Clear();
  // Inactivity time-out: the request fails with code 8 after this long without data (50,000 ms).
  void SetTimeout(unsigned milliseconds);
  // The whole exchange fails with code 8 after this long, however lively (10 minutes).
  void SetDeadline(unsigned milliseconds);
  // Until Clear: the body of a 200 reply goes into a file at `path` instead of `reply`, written beside it
  // under a temporary name and put in place only when the whole body has arrived; a request that ends any
  // other way leaves nothing behind (an older file at `path` is left as it was). A stored body ends the
  // request with code 0 and the error flag clear. Empty: into `reply`.
  // A reply kept in memory may hold 8 MiB, one into a file 256 MiB; a longer one fails as a broken
  // connection does.
  void SetReplyFile(const std::string& path);
  void SetOnDone(DoneCallback callback);
  void SetOnRawDone(RawDoneCallback callback);  // called before the other one

  // Sends the request and returns at once: busy() is true, resultCode() 1, until completion.
  void Start();
  // Result code 0, no completion is signalled.
  void Abort();

  bool busy() const;
  const std::string& reply() const;
  int resultCode() const;
  bool errorFlag() const;
  int httpStatus() const;  // of the last response; 0 when none
  int mode() const;
  const std::string& url() const;
  const std::string& params() const;

 private:
  struct Impl;
  std::shared_ptr<Impl> impl_;
};

// A request whose callbacks also receive a context: the object given at creation, or the request
// itself when none is given. Failures raised inside the done callback are caught and ignored.
class TConectPHPEx : public TConectPHP {
 public:
  using DoneExCallback = std::function<void(void* context, const std::string& reply, int resultCode, bool errorFlag)>;
  using RawDoneExCallback = std::function<void(void* context, const std::string& reply, int httpStatus)>;

  explicit TConectPHPEx(void* context = nullptr);
  void SetOnDoneEx(DoneExCallback callback);
  void SetOnRawDoneEx(RawDoneExCallback callback);
  void* context() const { return context_; }

 private:
  void* context_;
};

// Deferred release of finished or abandoned requests (the main window's timer runs ReleaseTick every
// 10 s): a request still running at a tick is aborted; each is freed at the eleventh tick.
void ReleaseLater(std::unique_ptr<TConectPHP> request);
void ReleaseTick();
size_t PendingReleaseCount();

}  // namespace kestrova
