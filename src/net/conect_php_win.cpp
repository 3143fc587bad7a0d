#include "net/conect_php_win.h"

#include <windows.h>
#include <winhttp.h>

#include <cstdio>
#include <list>

#include "foundation/date_time.h"
#include "foundation/message_loop_win.h"
#include "foundation/win_handle.h"
#include "net/form_encoding.h"
#include "net/multipart_body.h"
#include "net/reply_limits.h"
#include "net/winhttp_handle_win.h"

namespace kestrova {

namespace {

constexpr UINT kNotifyMessage = WM_APP + 1;
constexpr UINT_PTR kTimeoutTimer = 1;
constexpr UINT_PTR kDeadlineTimer = 2;
constexpr unsigned kDefaultTimeoutMs = 50000;
constexpr char kWindowClass[] = "KestrovaRequestWindow";
constexpr char kFileContentType[] = "application/quorbix";

// What WinHTTP is given is plain ASCII (the address once RequestLineAddress has escaped it, the headers):
// each byte becomes the same UTF-16 unit, with no code page in between.
std::wstring AsciiToWide(const std::string& s) { return std::wstring(s.begin(), s.end()); }

std::string Narrow(const std::wstring& s) {
  if (s.empty()) return {};
  const int n = WideCharToMultiByte(CP_ACP, 0, s.data(), static_cast<int>(s.size()), nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_ACP, 0, s.data(), static_cast<int>(s.size()), out.data(), n, nullptr, nullptr);
  return out;
}

std::string ErrorText(DWORD error) {
  char* text = nullptr;
  const DWORD n = FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_HMODULE |
                                     FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                 GetModuleHandleA("winhttp.dll"), error, 0, reinterpret_cast<char*>(&text), 0, nullptr);
  std::string out = n ? std::string(text, n) : std::string();
  if (text) LocalFree(text);
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r' || out.back() == ' ')) out.pop_back();
  char code[32];
  std::snprintf(code, sizeof code, "Error %lu", static_cast<unsigned long>(error));
  return out.empty() ? std::string(code) : std::string(code) + ": " + out;
}

// All of a file's bytes, or nothing when a read fails or ends short of the size the file had when opened.
std::optional<std::string> ReadWhole(HANDLE file) {
  LARGE_INTEGER size{};
  const bool sized = GetFileSizeEx(file, &size);
  std::string bytes;
  char buffer[65536];
  DWORD got = 0;
  do {
    if (!ReadFile(file, buffer, sizeof buffer, &got, nullptr)) return std::nullopt;
    bytes.append(buffer, got);
  } while (got > 0);
  if (sized && bytes.size() != static_cast<uint64_t>(size.QuadPart)) return std::nullopt;
  return bytes;
}

std::string UserAgent() {
  OSVERSIONINFOA vi{};
  vi.dwOSVersionInfoSize = sizeof vi;
  GetVersionExA(&vi);
  return "Mozilla/3.0 (Windows NT " + std::to_string(vi.dwMajorVersion) + "." + std::to_string(vi.dwMinorVersion) +
         "; compatible; ZVK)";
}

// One HTTP exchange on WinHTTP. WinHTTP calls back on its own threads; every notification is posted
// to the owning request's window and handled there. The exchange keeps itself alive until WinHTTP
// reports that its request handle is closing, since WinHTTP may still write into its buffers.
struct Exchange : std::enable_shared_from_this<Exchange> {
  HWND window = nullptr;
  UniqueInternet session, connect;
  HINTERNET request = nullptr;  // closed explicitly: its closing is the last notification
  std::string body;             // what is sent; must outlive the send
  std::string received;
  std::uint64_t receivedBytes = 0;  // of the body, kept or not
  char chunk[65536];
  int status = 0;
  bool statusKnown = false;
  std::string reasonPhrase;
  std::shared_ptr<Exchange> keepAlive;

  // On the owning thread. WinHTTP answers the closing of the request handle with its last
  // notification, which releases keepAlive.
  void Close() {
    if (HINTERNET h = std::exchange(request, nullptr)) WinHttpCloseHandle(h);
    connect.reset();
    session.reset();
  }
  ~Exchange() {
    if (request) {  // never sent, or its sending failed at once: no notification may reach a freed exchange
      WinHttpSetStatusCallback(request, nullptr, 0, 0);
      WinHttpCloseHandle(request);
    }
  }
};

struct Notification {
  std::shared_ptr<Exchange> exchange;
  DWORD status;
  DWORD bytes;
  DWORD error;
};

void CALLBACK OnWinHttpStatus(HINTERNET, DWORD_PTR context, DWORD status, LPVOID info, DWORD length) noexcept {
  auto* ex = reinterpret_cast<Exchange*>(context);
  if (!ex) return;
  if (status == WINHTTP_CALLBACK_STATUS_HANDLE_CLOSING) {
    // The last notification for this exchange: let it go.
    std::shared_ptr<Exchange> last = std::move(ex->keepAlive);
    return;
  }
  auto n = std::make_unique<Notification>();
  n->exchange = ex->shared_from_this();
  n->status = status;
  n->bytes = 0;
  n->error = 0;
  if (status == WINHTTP_CALLBACK_STATUS_READ_COMPLETE) n->bytes = length;
  if (status == WINHTTP_CALLBACK_STATUS_DATA_AVAILABLE && info) n->bytes = *static_cast<DWORD*>(info);
  if (status == WINHTTP_CALLBACK_STATUS_REQUEST_ERROR && info)
    n->error = static_cast<DWORD>(static_cast<WINHTTP_ASYNC_RESULT*>(info)->dwError);
  if (status == WINHTTP_CALLBACK_STATUS_SENDREQUEST_COMPLETE || status == WINHTTP_CALLBACK_STATUS_HEADERS_AVAILABLE ||
      status == WINHTTP_CALLBACK_STATUS_DATA_AVAILABLE || status == WINHTTP_CALLBACK_STATUS_READ_COMPLETE ||
      status == WINHTTP_CALLBACK_STATUS_REQUEST_ERROR) {
    if (PostMessageA(ex->window, kNotifyMessage, 0, reinterpret_cast<LPARAM>(n.get()))) n.release();
  }
}

}  // namespace

struct TConectPHP::Impl : std::enable_shared_from_this<TConectPHP::Impl> {
  int mode = kFormPost;
  std::string url;
  std::string params;
  std::unique_ptr<TMsMultiPartFormDataStream> multipart;
  std::string missingPart;  // why a file part could not be added; such a body is never sent
  unsigned timeoutMs = kDefaultTimeoutMs;
  unsigned deadlineMs = kDefaultDeadlineMs;
  std::string replyFile;  // where a 200 body goes instead of `reply`; empty: into `reply`
  std::string partFile;   // the body on its way there
  UniqueFile part;
  DoneCallback onDone;
  RawDoneCallback onRawDone;

  bool busy = false;
  std::string reply;
  int resultCode = kCodeAborted;
  bool errorFlag = false;
  int httpStatus = 0;
  int finishCount = 0;
  unsigned generation = 0;  // counts starts, so a callback that restarts the request is noticed

  UniqueWindow window;
  std::shared_ptr<Exchange> exchange;

  void StartTimer() { SetTimer(window.get(), kTimeoutTimer, timeoutMs, nullptr); }
  void StopTimer() {
    KillTimer(window.get(), kTimeoutTimer);
    KillTimer(window.get(), kDeadlineTimer);
  }

  // Drops the exchange: nothing it reports later reaches this request, and a body it was writing into a
  // file is thrown away.
  void Detach() {
    if (exchange) {
      exchange->Close();
      exchange.reset();
    }
    if (part) {
      part.reset();
      DeleteFileA(partFile.c_str());
    }
  }

  // Takes a piece of the body: into memory or into the file, within the limit of either.
  bool Keep(Exchange& ex, const char* data, DWORD size) {
    const bool toFile = !replyFile.empty();
    if (!WithinReplyLimit(ex.receivedBytes, size, toFile)) return false;
    ex.receivedBytes += size;
    if (!toFile) {
      ex.received.append(data, size);
      return true;
    }
    if (ex.status != 200) return true;  // an error page is no file
    if (!OpenPart()) return false;
    DWORD written = 0;
    return WriteFile(part.get(), data, size, &written, nullptr) && written == size;
  }

  // The file the body is written into until it is whole, opened when the first piece (or the end) comes.
  bool OpenPart() {
    if (part) return true;
    partFile = replyFile + ".part";
    part.reset(CreateFileA(partFile.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                           nullptr));
    return static_cast<bool>(part);
  }

  // The whole body is in the file: it takes the place of the old one. False when it cannot.
  bool CommitFile() {
    if (!OpenPart()) return false;
    const bool flushed = FlushFileBuffers(part.get());
    part.reset();
    if (flushed && MoveFileExA(partFile.c_str(), replyFile.c_str(), MOVEFILE_REPLACE_EXISTING)) return true;
    DeleteFileA(partFile.c_str());
    return false;
  }

  void Finish(const RequestOutcome& outcome, int status) {
    StopTimer();
    if (finishCount++ > 0) return;
    resultCode = outcome.resultCode;
    errorFlag = outcome.errorFlag;
    reply = outcome.reply;
    httpStatus = status;
    Detach();
    const unsigned started = generation;
    // Copies: a callback may destroy or restart the request.
    const RawDoneCallback raw = onRawDone;
    const DoneCallback done = onDone;
    const std::string replyCopy = reply;
    // The request is finished even when a callback fails: nobody may keep waiting for it.
    struct ClearBusy {
      Impl& self;
      unsigned started;
      ~ClearBusy() {
        if (self.generation == started) self.busy = false;
      }
    } clearBusy{*this, started};
    if (raw) raw(replyCopy, status);
    if (done) done(replyCopy, outcome.resultCode, outcome.errorFlag);
  }

  void OnNotification(const Notification& n) {
    if (n.exchange != exchange) return;  // from an exchange that was aborted or replaced
    Exchange& ex = *exchange;
    switch (n.status) {
      case WINHTTP_CALLBACK_STATUS_SENDREQUEST_COMPLETE:
        if (!WinHttpReceiveResponse(ex.request, nullptr)) Failed(GetLastError());
        break;
      case WINHTTP_CALLBACK_STATUS_HEADERS_AVAILABLE: {
        StartTimer();
        DWORD code = 0, size = sizeof code;
        if (WinHttpQueryHeaders(ex.request, WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                                WINHTTP_HEADER_NAME_BY_INDEX, &code, &size, WINHTTP_NO_HEADER_INDEX)) {
          ex.status = static_cast<int>(code);
          ex.statusKnown = true;
        }
        wchar_t phrase[256] = {};
        DWORD phraseSize = sizeof phrase;
        if (WinHttpQueryHeaders(ex.request, WINHTTP_QUERY_STATUS_TEXT, WINHTTP_HEADER_NAME_BY_INDEX, phrase,
                                &phraseSize, WINHTTP_NO_HEADER_INDEX))
          ex.reasonPhrase = Narrow(std::wstring(phrase, phraseSize / sizeof(wchar_t)));
        WaitForData();
        break;
      }
      case WINHTTP_CALLBACK_STATUS_DATA_AVAILABLE:
        if (n.bytes == 0) {
          DocumentEnded();
        } else {
          StartTimer();  // the time-out measures silence, not the whole exchange
          const DWORD want = std::min<DWORD>(n.bytes, sizeof ex.chunk);
          if (!WinHttpReadData(ex.request, ex.chunk, want, nullptr)) Failed(GetLastError());
        }
        break;
      case WINHTTP_CALLBACK_STATUS_READ_COMPLETE:
        if (n.bytes == 0) {
          DocumentEnded();
        } else if (!Keep(ex, ex.chunk, n.bytes)) {
          BrokenOff();
        } else {
          StartTimer();
          WaitForData();
        }
        break;
      case WINHTTP_CALLBACK_STATUS_REQUEST_ERROR:
        Failed(n.error);
        break;
      default:
        break;
    }
  }

  // Asks for whatever has arrived, so that every piece of data counts against the time-out.
  void WaitForData() {
    if (!WinHttpQueryDataAvailable(exchange->request, nullptr)) Failed(GetLastError());
  }

  void DocumentEnded() {
    Exchange& ex = *exchange;
    if (ex.status == 200 && !replyFile.empty()) {
      if (CommitFile())
        Finish(OutcomeOfStoredFile(), ex.status);
      else
        BrokenOff();
    } else if (ex.status == 200)
      Finish(OutcomeOfDocument(std::move(ex.received)), ex.status);
    else
      Finish(OutcomeOfFailedStatus(ex.status, ex.reasonPhrase), ex.status);
  }

  void Failed(DWORD error) {
    if (!exchange) return;
    Exchange& ex = *exchange;
    const int status = ex.status;
    if (ex.statusKnown)
      Finish(OutcomeOfSocketError(ex.status, ex.reasonPhrase), status);
    else if (error == ERROR_WINHTTP_INVALID_SERVER_RESPONSE)
      Finish(OutcomeOfFailedStatus(0, ""), status);  // closed without any response
    else
      Finish(OutcomeOfSocketError(std::nullopt, ""), status);
  }

  // Ends the exchange as a connection broken after its status would: a reply too long, or a body that
  // cannot be stored.
  void BrokenOff() {
    Exchange& ex = *exchange;
    const int status = ex.status;
    Finish(OutcomeOfSocketError(ex.statusKnown ? std::optional<int>(status) : std::nullopt, ex.reasonPhrase),
           status);
  }

  void OnTimeout() {
    StopTimer();
    Detach();
    resultCode = kCodeAborted;
    // An aborted exchange reads as status 404, "Connection aborted on request".
    Finish(OutcomeOfTimeout(), 404);
  }

  static LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) noexcept {
    auto* impl = reinterpret_cast<Impl*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    try {
      // A callback may free the request object; the state lives until this message is handled.
      const std::shared_ptr<Impl> self = impl ? impl->shared_from_this() : nullptr;
      if (msg == kNotifyMessage) {
        std::unique_ptr<Notification> n(reinterpret_cast<Notification*>(lp));
        if (self) self->OnNotification(*n);
        return 0;
      }
      if (msg == WM_TIMER && (wp == kTimeoutTimer || wp == kDeadlineTimer)) {
        if (self) self->OnTimeout();
        return 0;
      }
    } catch (...) {
      // A failing completion callback reaches the general error handler, never the window system.
      ReportCurrentException();
    }
    return DefWindowProcA(hwnd, msg, wp, lp);
  }

  void CreateWindowForThread() {
    WNDCLASSA wc{};
    wc.lpfnWndProc = WindowProc;
    // The class belongs to the module that holds the window procedure: a library loaded again at
    // another address registers its own class instead of finding one that points into the old copy.
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCSTR>(&Impl::WindowProc), &wc.hInstance);
    wc.lpszClassName = kWindowClass;
    RegisterClassA(&wc);  // fails harmlessly when the class exists
    window.reset(CreateWindowExA(0, kWindowClass, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr));
    SetWindowLongPtrA(window.get(), GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  }

  void DestroyWindowAndPending() {
    if (!window) return;
    SetWindowLongPtrA(window.get(), GWLP_USERDATA, 0);
    MSG msg;
    while (PeekMessageA(&msg, window.get(), kNotifyMessage, kNotifyMessage, PM_REMOVE))
      delete reinterpret_cast<Notification*>(msg.lParam);
    window.reset();
  }

  // Opens and sends; on failure answers the error's message.
  std::optional<std::string> Send(const std::string& address, const std::string& contentType, std::string body) {
    auto ex = std::make_shared<Exchange>();
    ex->window = window.get();
    ex->body = std::move(body);

    const std::wstring wurl = AsciiToWide(RequestLineAddress(address));
    URL_COMPONENTS parts{};
    parts.dwStructSize = sizeof parts;
    parts.dwHostNameLength = parts.dwUrlPathLength = parts.dwExtraInfoLength = parts.dwSchemeLength = 1;
    if (!WinHttpCrackUrl(wurl.c_str(), 0, 0, &parts)) return ErrorText(GetLastError());
    const std::wstring host(parts.lpszHostName, parts.dwHostNameLength);
    std::wstring path(parts.lpszUrlPath, parts.dwUrlPathLength);
    path.append(parts.lpszExtraInfo, parts.dwExtraInfoLength);
    if (path.empty()) path = L"/";

    ex->session.reset(WinHttpOpen(AsciiToWide(UserAgent()).c_str(), WINHTTP_ACCESS_TYPE_NO_PROXY,
                                  WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, WINHTTP_FLAG_ASYNC));
    if (!ex->session) return ErrorText(GetLastError());
    // Our own timer guards the exchange; WinHTTP's own limits are lifted.
    WinHttpSetTimeouts(ex->session.get(), 0, 0, 0, 0);
    ex->connect.reset(WinHttpConnect(ex->session.get(), host.c_str(), parts.nPort, 0));
    if (!ex->connect) return ErrorText(GetLastError());
    const wchar_t* accept[] = {L"image/gif", L"image/x-xbitmap", L"image/jpeg", L"image/pjpeg", L"*/*", nullptr};
    // The path and query go out as built: WinHTTP escapes nothing more.
    DWORD flags = WINHTTP_FLAG_ESCAPE_DISABLE | WINHTTP_FLAG_ESCAPE_DISABLE_QUERY;
    if (parts.nScheme == INTERNET_SCHEME_HTTPS) flags |= WINHTTP_FLAG_SECURE;
    ex->request = WinHttpOpenRequest(ex->connect.get(), mode == kGet ? L"GET" : L"POST", path.c_str(), L"HTTP/1.0",
                                     WINHTTP_NO_REFERER, accept, flags);
    if (!ex->request) return ErrorText(GetLastError());
    DWORD noKeepAlive = WINHTTP_DISABLE_KEEP_ALIVE;
    WinHttpSetOption(ex->request, WINHTTP_OPTION_DISABLE_FEATURE, &noKeepAlive, sizeof noKeepAlive);
    if (WinHttpSetStatusCallback(ex->request, OnWinHttpStatus,
                                 WINHTTP_CALLBACK_FLAG_ALL_COMPLETIONS | WINHTTP_CALLBACK_FLAG_HANDLES,
                                 0) == WINHTTP_INVALID_STATUS_CALLBACK)
      return ErrorText(GetLastError());
    const std::wstring headers = L"Pragma: no-cache\r\nContent-Type: " + AsciiToWide(contentType) + L"\r\n";
    ex->keepAlive = ex;
    exchange = ex;
    const DWORD size = static_cast<DWORD>(ex->body.size());
    if (!WinHttpSendRequest(ex->request, headers.c_str(), static_cast<DWORD>(headers.size()),
                            size ? ex->body.data() : WINHTTP_NO_REQUEST_DATA, size, size,
                            reinterpret_cast<DWORD_PTR>(ex.get()))) {
      const DWORD error = GetLastError();
      exchange.reset();
      // Nothing was sent, so no closing notification is sure to bring the exchange back: it lets go of
      // itself here, and its destructor closes the request with the callback removed.
      ex->keepAlive.reset();
      return ErrorText(error);
    }
    return std::nullopt;
  }
};

TConectPHP::TConectPHP() : impl_(std::make_shared<Impl>()) {
  impl_->multipart = std::make_unique<TMsMultiPartFormDataStream>(LocalNow());
  impl_->CreateWindowForThread();
}

TConectPHP::~TConectPHP() {
  impl_->onDone = nullptr;
  impl_->onRawDone = nullptr;
  impl_->StopTimer();
  impl_->Detach();
  impl_->DestroyWindowAndPending();
}

void TConectPHP::SetMode(int mode) { impl_->mode = mode; }

void TConectPHP::SetUrl(const std::string& url) {
  impl_->url = url;
  for (char& c : impl_->url)
    if (c == '\\') c = '/';
}

void TConectPHP::AddField(const std::string& name, const std::string& value, bool raw) {
  if (name.empty()) return;
  if (impl_->mode == kMultipartPost) {
    impl_->multipart->AddFormField(name, value);
    return;
  }
  if (!impl_->params.empty()) impl_->params += '&';
  impl_->params += name + "=" + (raw ? value : FormEncode(value));
}

bool TConectPHP::AddFile(const std::string& name, const std::string& path, bool shareDenyWrite) {
  if (impl_->mode != kMultipartPost) return false;
  UniqueFile file(CreateFileA(path.c_str(), GENERIC_READ, shareDenyWrite ? FILE_SHARE_READ : FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  const std::optional<std::string> bytes = file ? ReadWhole(file.get()) : std::nullopt;
  if (!bytes) {
    impl_->missingPart = "Cannot read file \"" + path + "\"";
    return false;
  }
  impl_->multipart->AddFile(name, path, kFileContentType, *bytes);
  return true;
}

void TConectPHP::Clear() {
  impl_->params.clear();
  impl_->replyFile.clear();
  impl_->missingPart.clear();
  impl_->multipart = std::make_unique<TMsMultiPartFormDataStream>(LocalNow());
}

void TConectPHP::SetTimeout(unsigned milliseconds) { impl_->timeoutMs = milliseconds; }
void TConectPHP::SetDeadline(unsigned milliseconds) { impl_->deadlineMs = milliseconds; }
void TConectPHP::SetReplyFile(const std::string& path) { impl_->replyFile = path; }
void TConectPHP::SetOnDone(DoneCallback callback) { impl_->onDone = std::move(callback); }
void TConectPHP::SetOnRawDone(RawDoneCallback callback) { impl_->onRawDone = std::move(callback); }

void TConectPHP::Start() {
  Impl& s = *impl_;
  const std::shared_ptr<Impl> keep = impl_;  // a completion during Start may free the request
  s.StopTimer();
  s.Detach();
  s.reply.clear();
  s.resultCode = kCodeRunning;
  s.errorFlag = true;
  s.httpStatus = 0;
  s.finishCount = 0;
  ++s.generation;

  std::string address = s.url;
  std::string contentType = "application/x-www-form-urlencoded";
  std::string body;
  if (!s.params.empty() || s.mode == kMultipartPost) {
    if (s.mode == kFormPost) {
      body = s.params + "\r\n\r\n";
    } else if (s.mode == kGet) {
      address += (s.params[0] == '?' ? "" : "?") + s.params;
    } else {
      contentType = s.multipart->contentType();
      body = s.multipart->Close() + "\r\n\r\n";
    }
  }
  s.busy = true;
  if (s.mode == kMultipartPost && !s.missingPart.empty()) {
    s.Finish(OutcomeOfStartFailure(s.missingPart), 0);
    return;
  }
  if (const std::optional<std::string> error = s.Send(address, contentType, std::move(body))) {
    s.Finish(OutcomeOfStartFailure(*error), 0);
    return;
  }
  s.StartTimer();
  SetTimer(s.window.get(), kDeadlineTimer, s.deadlineMs, nullptr);
}

void TConectPHP::Abort() {
  impl_->resultCode = kCodeAborted;
  impl_->StopTimer();
  impl_->Detach();
  // Nobody will be told, so nobody may keep waiting for it.
  impl_->busy = false;
}

bool TConectPHP::busy() const { return impl_->busy; }
const std::string& TConectPHP::reply() const { return impl_->reply; }
int TConectPHP::resultCode() const { return impl_->resultCode; }
bool TConectPHP::errorFlag() const { return impl_->errorFlag; }
int TConectPHP::httpStatus() const { return impl_->httpStatus; }
int TConectPHP::mode() const { return impl_->mode; }
const std::string& TConectPHP::url() const { return impl_->url; }
const std::string& TConectPHP::params() const { return impl_->params; }

TConectPHPEx::TConectPHPEx(void* context) : context_(context ? context : this) {}

void TConectPHPEx::SetOnDoneEx(DoneExCallback callback) {
  if (!callback) return SetOnDone(nullptr);
  // The context is copied: the other callback may have freed this request by the time this one runs.
  SetOnDone(
      [context = context_, callback = std::move(callback)](const std::string& reply, int code, bool error) {
        try {
          callback(context, reply, code, error);
        } catch (...) {
          // Failures of this notification are the caller's to ignore.
        }
      });
}

void TConectPHPEx::SetOnRawDoneEx(RawDoneExCallback callback) {
  if (!callback) return SetOnRawDone(nullptr);
  SetOnRawDone([context = context_, callback = std::move(callback)](const std::string& reply, int status) {
    callback(context, reply, status);
  });
}

namespace {
struct TOnePhpFree {
  int countdown = 10;
  std::unique_ptr<TConectPHP> request;
};
std::list<TOnePhpFree>& ReleaseList() {
  static std::list<TOnePhpFree> entries;
  return entries;
}
}  // namespace

void ReleaseLater(std::unique_ptr<TConectPHP> request) {
  if (request) ReleaseList().push_back({10, std::move(request)});
}

void ReleaseTick() {
  auto& entries = ReleaseList();
  for (auto it = entries.begin(); it != entries.end();) {
    if (it->countdown > 0) {
      if (it->request->busy()) it->request->Abort();
      --it->countdown;
      ++it;
    } else {
      it = entries.erase(it);
    }
  }
}

size_t PendingReleaseCount() { return ReleaseList().size(); }

}  // namespace kestrova
