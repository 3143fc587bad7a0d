#include <gtest/gtest.h>
#include <windows.h>
#include <winsock2.h>
// After windows.h, which it needs.
#include <wincrypt.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <vector>

#include "foundation/message_loop_win.h"
#include "net/conect_php_win.h"
#include "net/endpoints_win.h"
#include "win/machine_overrides_guard.h"

namespace kestrova {
namespace {

std::string Base() {
  const char* port = std::getenv("KESTROVA_TEST_PORT");
  return std::string("http://127.0.0.1:") + (port ? port : "9");
}

// Waits (processing messages) until the request is no longer busy, for at most `limitMs`.
bool Await(const TConectPHP& r, DWORD limitMs = 20000) {
  const DWORD start = GetTickCount();
  WaitProcessingMessages([&] { return r.busy() && GetTickCount() - start < limitMs; }, 5);
  return !r.busy();
}

struct Done {
  int calls = 0;
  int rawCalls = 0;
  std::vector<std::string> order;
  std::string reply;
  int code = -100;
  bool error = false;
  int status = -1;
};

void Watch(TConectPHP& r, Done& d) {
  r.SetOnRawDone([&d](const std::string&, int status) {
    d.rawCalls++;
    d.status = status;
    d.order.push_back("raw");
  });
  r.SetOnDone([&d](const std::string& reply, int code, bool error) {
    d.calls++;
    d.reply = reply;
    d.code = code;
    d.error = error;
    d.order.push_back("done");
  });
}

std::string Fetch(const std::string& path) {
  TConectPHP r;
  r.SetMode(TConectPHP::kGet);
  r.SetUrl(Base() + "/__raw?p=" + path);
  r.Start();
  EXPECT_TRUE(Await(r));
  return r.reply();
}

TEST(RequestClient, ResultCodesOfEveryKindOfEnding) {
  struct Case {
    const char* path;
    int code;
    bool error;
    const char* reply;
    int status;
  };
  const Case cases[] = {
      {"/ok", 5, true, "", 200},
      {"/plain", 3, true, "<x>1</x>", 200},
      {"/404", 7, true, "Not Found", 404},
      {"/500", 500, true, "Internal Server Error", 500},
      {"/reset", 5, true, "Socket Error", 0},
      {"/close", 0, true, "", 0},
  };
  for (const Case& c : cases) {
    TConectPHP r;
    Done d;
    Watch(r, d);
    r.SetUrl(Base() + c.path);
    r.Start();
    EXPECT_TRUE(r.busy());
    EXPECT_EQ(r.resultCode(), 1);
    ASSERT_TRUE(Await(r)) << c.path;
    EXPECT_EQ(r.resultCode(), c.code) << c.path;
    EXPECT_EQ(r.errorFlag(), c.error) << c.path;
    EXPECT_EQ(r.reply(), c.reply) << c.path;
    EXPECT_EQ(r.httpStatus(), c.status) << c.path;
    EXPECT_EQ(d.calls, 1) << c.path;
    EXPECT_EQ(d.code, c.code) << c.path;
    EXPECT_EQ(d.order, (std::vector<std::string>{"raw", "done"})) << c.path;
  }
}

TEST(RequestClient, ErrorNoIsTakenOutOfTheReplyAndRedirectsAreFollowed) {
  TConectPHP r;
  r.SetMode(TConectPHP::kGet);
  r.SetUrl(Base() + "\\redirect");  // backslashes become slashes
  r.Start();
  ASSERT_TRUE(Await(r));
  EXPECT_EQ(r.resultCode(), 0);
  EXPECT_FALSE(r.errorFlag());
  EXPECT_EQ(r.reply().rfind("GET /errno/0 HTTP/1.0\r\n", 0), 0u) << r.reply();
}

TEST(RequestClient, TimeoutMeasuresSilenceNotDuration) {
  TConectPHP silent;
  Done d;
  Watch(silent, d);
  silent.SetTimeout(1500);
  silent.SetUrl(Base() + "/silence");
  silent.Start();
  ASSERT_TRUE(Await(silent));
  EXPECT_EQ(silent.resultCode(), 8);
  EXPECT_EQ(silent.reply(), "Time out");
  EXPECT_EQ(silent.httpStatus(), 404);
  EXPECT_EQ(d.calls, 1);

  // One byte every 0.05 s for about 6 s, twice the time-out: a gap of 60 intervals would be needed to
  // time out, so only a client that measured the whole exchange would fail.
  TConectPHP slow;
  slow.SetTimeout(3000);
  slow.SetUrl(Base() + "/trickle");
  slow.Start();
  ASSERT_TRUE(Await(slow));
  EXPECT_EQ(slow.resultCode(), 0);
  EXPECT_FALSE(slow.errorFlag());
}

// Aborted while its exchange is on the way, with a short time-out: an exchange left attached would restart
// that time-out when its headers come and so be signalled. A witness started after the abort, with three
// times that time-out, is waited for until it times out; by then the aborted one would have been signalled.
TEST(RequestClient, AbortSignalsNothing) {
  constexpr unsigned kShortTimeoutMs = 300;
  TConectPHP r;
  Done d;
  Watch(r, d);
  r.SetTimeout(kShortTimeoutMs);
  r.SetUrl(Base() + "/silence");
  r.Start();
  r.Abort();
  EXPECT_EQ(r.resultCode(), 0);
  EXPECT_FALSE(r.busy());

  TConectPHP witness;
  witness.SetTimeout(3 * kShortTimeoutMs);
  witness.SetUrl(Base() + "/silence");
  witness.Start();
  ASSERT_TRUE(Await(witness));
  EXPECT_EQ(witness.resultCode(), 8);
  ProcessMessages();
  EXPECT_EQ(d.calls + d.rawCalls, 0);
  EXPECT_EQ(r.resultCode(), 0);
}

TEST(RequestClient, StartFailureIsCode2WithTheMessage) {
  TConectPHP r;
  Done d;
  Watch(r, d);
  r.SetUrl("not an address");
  r.Start();
  EXPECT_FALSE(r.busy());
  EXPECT_EQ(r.resultCode(), 2);
  EXPECT_TRUE(r.errorFlag());
  EXPECT_FALSE(r.reply().empty());
  EXPECT_EQ(d.calls, 1);
}

TEST(RequestClient, AFailingCallbackStillFinishesTheRequest) {
  TConectPHP r;
  int calls = 0;
  r.SetOnDone([&](const std::string&, int, bool) {
    ++calls;
    throw std::runtime_error("a caller's fault");
  });
  r.SetUrl(Base() + "/errno/0");
  r.Start();
  ASSERT_TRUE(Await(r));
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(r.resultCode(), 0);
}

TEST(RequestClient, ExtendedClientHandsOverItsContext) {
  int tag = 0;
  TConectPHPEx withContext(&tag);
  TConectPHPEx withoutContext;
  void* seen[2] = {};
  withContext.SetOnRawDoneEx([&](void* c, const std::string&, int) { seen[0] = c; });
  withoutContext.SetOnDoneEx([&](void* c, const std::string&, int, bool) {
    seen[1] = c;
    throw std::runtime_error("ignored by the client");
  });
  for (TConectPHPEx* r : {&withContext, &withoutContext}) {
    r->SetUrl(Base() + "/errno/0");
    r->Start();
    ASSERT_TRUE(Await(*r));
  }
  EXPECT_EQ(seen[0], &tag);
  EXPECT_EQ(seen[1], &withoutContext);
}

TEST(RequestClient, DeferredReleaseAbortsAtTheFirstTickAndFreesAtTheEleventh) {
  const size_t before = PendingReleaseCount();
  auto r = std::make_unique<TConectPHP>();
  r->SetUrl(Base() + "/silence");
  r->Start();
  TConectPHP* raw = r.get();
  ReleaseLater(std::move(r));
  EXPECT_TRUE(raw->busy());
  ReleaseTick();
  EXPECT_FALSE(raw->busy());
  EXPECT_EQ(raw->resultCode(), 0);
  for (int tick = 2; tick <= 10; ++tick) ReleaseTick();
  EXPECT_EQ(PendingReleaseCount(), before + 1);
  ReleaseTick();
  EXPECT_EQ(PendingReleaseCount(), before);
}

// Requests freed while WinHTTP is still working on them (a reload discards records whose icons are
// still coming) must neither crash nor disturb the requests that go on.
TEST(RequestClient, FreeingRequestsInFlightLeavesTheOthersWorking) {
  for (int round = 0; round < 3; ++round) {
    std::vector<std::unique_ptr<TConectPHP>> doomed, kept;
    std::vector<Done> done(6);
    for (int i = 0; i < 6; ++i) {
      doomed.push_back(std::make_unique<TConectPHP>());
      doomed.back()->SetUrl(Base() + (i % 2 ? "/silence" : "/trickle"));
      doomed.back()->Start();
      kept.push_back(std::make_unique<TConectPHP>());
      Watch(*kept.back(), done[static_cast<size_t>(i)]);
      kept.back()->SetUrl(Base() + "/errno/" + std::to_string(i));
      kept.back()->Start();
    }
    const DWORD start = GetTickCount();
    WaitProcessingMessages([&] { return GetTickCount() - start < 50u * static_cast<DWORD>(round); }, 5);
    doomed.clear();
    for (int i = 0; i < 6; ++i) {
      ASSERT_TRUE(Await(*kept[static_cast<size_t>(i)]));
      EXPECT_EQ(kept[static_cast<size_t>(i)]->resultCode(), i);
      EXPECT_EQ(done[static_cast<size_t>(i)].calls, 1);
    }
  }
}

// What went over the wire, split into request line, headers and body.
struct Wire {
  std::string requestLine;
  std::map<std::string, std::string> headers;  // names in lower case
  std::string body;
};

Wire Parse(const std::string& raw) {
  Wire w;
  const size_t end = raw.find("\r\n\r\n");
  std::string head = raw.substr(0, end);
  w.body = raw.substr(end + 4);
  size_t pos = head.find("\r\n");
  w.requestLine = head.substr(0, pos);
  while (pos != std::string::npos) {
    const size_t next = head.find("\r\n", pos + 2);
    const std::string line = head.substr(pos + 2, next == std::string::npos ? std::string::npos : next - pos - 2);
    const size_t colon = line.find(':');
    std::string name = line.substr(0, colon);
    for (char& c : name) c = static_cast<char>(tolower(c));
    w.headers[name] = line.substr(line.find_first_not_of(' ', colon + 1));
    pos = next;
  }
  return w;
}

// The headers every request carries; "Content-Length" only with a body (a POST's may be empty).
std::map<std::string, std::string> ExpectedHeaders(const std::string& contentType,
                                                   std::optional<size_t> bodyLength) {
  OSVERSIONINFOA vi{};
  vi.dwOSVersionInfoSize = sizeof vi;
  GetVersionExA(&vi);
  std::map<std::string, std::string> h = {
      {"accept", "image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, */*"},
      {"pragma", "no-cache"},
      {"content-type", contentType},
      {"user-agent", "Mozilla/3.0 (Windows NT " + std::to_string(vi.dwMajorVersion) + "." +
                         std::to_string(vi.dwMinorVersion) + "; compatible; ZVK)"},
      {"host", "127.0.0.1:" + std::string(std::getenv("KESTROVA_TEST_PORT"))},
  };
  if (bodyLength) h["content-length"] = std::to_string(*bodyLength);
  return h;
}

// Runs the request to its end and answers what the server received on `path`.
Wire Sent(TConectPHP& r, const std::string& path) {
  r.Start();
  EXPECT_TRUE(Await(r)) << path;
  return Parse(Fetch(path));
}

TEST(RequestClient, BytesOnTheWireForEachBodyForm) {
  const std::string form = "application/x-www-form-urlencoded";
  {
    TConectPHP r;
    r.SetUrl(Base() + "/errno/10");
    r.AddField("a", "x y&z=1/2.3");
    r.AddField("", "ignored");
    r.AddField("raw", "a b", true);
    const Wire w = Sent(r, "/errno/10");
    EXPECT_EQ(w.requestLine, "POST /errno/10 HTTP/1.0");
    const std::string body = "a=x%20y%26z=1/2.3&raw=a b\r\n\r\n";
    EXPECT_EQ(w.body, body);
    EXPECT_EQ(w.headers, ExpectedHeaders(form, body.size()));
  }
  {
    TConectPHP r;
    r.SetMode(TConectPHP::kGet);
    r.SetUrl(Base() + "/errno/11");
    r.AddField("?q", "1 2");
    r.AddField("id", "7");
    const Wire w = Sent(r, "/errno/11");
    EXPECT_EQ(w.requestLine, "GET /errno/11?q=1%202&id=7 HTTP/1.0");
    EXPECT_EQ(w.body, "");
    EXPECT_EQ(w.headers, ExpectedHeaders(form, std::nullopt));
  }
  {
    // Addresses announced by the server and GET fields go out as built: "^", "{", "}", backslash, byte
    // 127 and a percent sign that already escapes something pass unchanged. An 8-bit byte cannot travel
    // raw on a request line through WinHTTP, which would put the UTF-8 of a code-page reading of it there
    // instead: it goes as "%" and the byte's own two digits.
    TConectPHP r;
    r.SetMode(TConectPHP::kGet);
    r.SetUrl(Base() + "/wire/get/^{}%41\xE9/a");
    r.AddField("x", "^{}%41\xE9", true);  // as an announced address would hold it
    r.AddField("y", "^{}\\\x7F");         // the form encoding leaves these alone
    const Wire w = Sent(r, "/wire/get");
    EXPECT_EQ(w.requestLine, "GET /wire/get/^{}%41%E9/a?x=^{}%41%E9&y=^{}\\\x7F HTTP/1.0");
    EXPECT_EQ(w.body, "");
  }
  {
    // A form POST without fields ("/dll.php"): the body is empty, and the request still says so, since an
    // HTTP/1.0 server has no other way to know where a POST body ends.
    TConectPHP r;
    r.SetUrl(Base() + "/wire/empty");
    const Wire w = Sent(r, "/wire/empty");
    EXPECT_EQ(w.requestLine, "POST /wire/empty HTTP/1.0");
    EXPECT_EQ(w.body, "");
    EXPECT_EQ(w.headers, ExpectedHeaders(form, 0));
  }
  {
    char path[MAX_PATH];
    GetTempPathA(MAX_PATH, path);
    const std::string file = std::string(path) + "kestrova_apps_test.tmp";
    HANDLE h = CreateFileA(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    WriteFile(h, "a\0b", 3, &written, nullptr);
    CloseHandle(h);

    TConectPHP r;
    r.SetMode(TConectPHP::kMultipartPost);
    r.SetUrl(Base() + "/errno/12");
    r.AddField("ver", "3.4 x");
    ASSERT_TRUE(r.AddFile("APPS", file));
    const Wire w = Sent(r, "/errno/12");
    DeleteFileA(file.c_str());
    EXPECT_EQ(w.requestLine, "POST /errno/12 HTTP/1.0");
    const std::string contentType = w.headers.at("content-type");
    ASSERT_EQ(contentType.rfind("multipart/form-data; boundary=---------------------------", 0), 0u);
    const std::string boundary = contentType.substr(contentType.find('=') + 1);
    ASSERT_EQ(boundary.size(), 42u);
    const std::string body = "\r\n--" + boundary + "\r\nContent-Disposition: form-data; name=\"ver\"\r\n\r\n3.4 x" +
                             "\r\n--" + boundary + "\r\nContent-Disposition: form-data; name=\"APPS\"; filename=\"" +
                             file + "\"\r\nContent-Type: application/quorbix\r\n\r\n" + std::string("a\0b", 3) +
                             "\r\n--" + boundary + "--\r\n\r\n\r\n";
    EXPECT_EQ(w.body, body);
    EXPECT_EQ(w.headers, ExpectedHeaders(contentType, body.size()));
  }
}

// A pipe whose writer goes away after part of the data reads like a file whose read fails part-way.
class BrokenPipe {
 public:
  explicit BrokenPipe(const std::string& partialData)
      : name_("\\\\.\\pipe\\kestrova_addfile_" + std::to_string(GetCurrentProcessId())) {
    server_ =
        CreateNamedPipeA(name_.c_str(), PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE, 1, 65536, 65536, 0, nullptr);
    writer_ = std::thread([this, partialData] {
      ConnectNamedPipe(server_, nullptr);
      DWORD written = 0;
      WriteFile(server_, partialData.data(), static_cast<DWORD>(partialData.size()), &written, nullptr);
      FlushFileBuffers(server_);  // returns once the reader has taken everything
      CloseHandle(server_);
    });
  }
  ~BrokenPipe() { writer_.join(); }
  const std::string& name() const { return name_; }

 private:
  std::string name_;
  HANDLE server_;
  std::thread writer_;
};

// A file part that cannot be read whole is refused, and the request is then not sent: it ends at once as a
// start failure (code 2) through the usual completion.
TEST(RequestClient, AFilePartThatCannotBeReadWholeStopsTheRequest) {
  BrokenPipe pipe("a:1:{s:7:\"allapps\";");
  for (const std::string& file : {pipe.name(), std::string("C:\\no\\such\\folder\\apps.tmp")}) {
    TConectPHP r;
    Done d;
    Watch(r, d);
    r.SetMode(TConectPHP::kMultipartPost);
    r.SetUrl(Base() + "/wire/truncated");
    r.AddField("ver", "3.4");
    EXPECT_FALSE(r.AddFile("APPS", file)) << file;
    r.Start();
    EXPECT_FALSE(r.busy()) << file;
    EXPECT_EQ(r.resultCode(), 2) << file;
    EXPECT_TRUE(r.errorFlag()) << file;
    EXPECT_NE(r.reply().find(file), std::string::npos) << r.reply();
    EXPECT_EQ(d.calls, 1) << file;
  }
  EXPECT_EQ(Fetch("/wire/truncated"), "");  // nothing was sent
}

// Only the machine-wide key moves the program's server: the environment, which any program of the user can
// set for the elevated updater, is never read; without the key the built-in address stands.
TEST(RequestClient, BaseAddressComesFromTheMachineKeyAlone) {
  SetEnvironmentVariableA("KESTROVA_BASE_URL", "http://127.0.0.1:9");
  EXPECT_EQ(BaseAddress(), KESTROVA_BASE_URL);
  {
    const testing::OverridesGuard overrides(kBaseUrlOverride, Base());
    EXPECT_EQ(BaseAddress(), Base());
    TConectPHP r;
    ASSERT_TRUE(Prepare(r, RequestSpec{"/wire/keyed", 0, {}}));
    r.Start();
    ASSERT_TRUE(Await(r));
    EXPECT_EQ(r.resultCode(), 0) << r.reply();
    EXPECT_NE(Fetch("/wire/keyed"), "");  // the key's server has the request
  }
  EXPECT_EQ(BaseAddress(), KESTROVA_BASE_URL);
  SetEnvironmentVariableA("KESTROVA_BASE_URL", nullptr);
}

// Both exchanges that upload a file ("/update_check.php", "/submit-new-apps.php") go through Prepare: with
// the file gone they are refused before anything is sent.
TEST(RequestClient, RequestsPreparedWithAnUnreadableFileAreNotSent) {
  const testing::OverridesGuard overrides(kBaseUrlOverride, Base());
  const std::string missing = "C:\\no\\such\\folder\\apps.tmp";
  for (const RequestSpec& desc : {UpdateCheckRequest(Identity{}, missing), SubmitNewAppsRequest(missing)}) {
    TConectPHP r;
    EXPECT_FALSE(Prepare(r, desc)) << desc.path;
    r.Start();
    EXPECT_EQ(r.resultCode(), 2) << desc.path;
    EXPECT_FALSE(r.busy()) << desc.path;
    EXPECT_EQ(Fetch(desc.path), "") << desc.path;
  }
}

// A raw callback may free its request while the other callback is still to come: that one is told the
// context all the same. The request lives in storage that is overwritten once it is destroyed, so a read
// through the freed object cannot pass unnoticed.
TEST(RequestClient, ARequestFreedInItsRawCallbackStillHandsOverTheContext) {
  int tag = 0;
  alignas(TConectPHPEx) unsigned char storage[sizeof(TConectPHPEx)];
  auto* r = new (storage) TConectPHPEx(&tag);
  bool freed = false;
  std::vector<void*> seen;
  r->SetOnRawDoneEx([&](void* context, const std::string&, int) {
    seen.push_back(context);
    r->~TConectPHPEx();
    std::memset(storage, 0xA5, sizeof storage);
    freed = true;
  });
  r->SetOnDoneEx([&](void* context, const std::string&, int, bool) { seen.push_back(context); });
  r->SetUrl(Base() + "/errno/0");
  r->Start();
  const DWORD start = GetTickCount();
  WaitProcessingMessages([&] { return seen.size() < 2 && GetTickCount() - start < 20000; }, 5);
  ASSERT_TRUE(freed);
  EXPECT_EQ(seen, (std::vector<void*>{&tag, &tag}));
}

// What this process holds: committed private memory (as VirtualQuery reports it; Wine answers zero for the
// process counters) and open kernel handles (probed one by one; Wine answers zero for the count).
struct Footprint {
  size_t privateBytes = 0;
  size_t handles = 0;
};

Footprint MeasureFootprint() {
  Footprint f;
  MEMORY_BASIC_INFORMATION mbi;
  for (const char* p = nullptr; VirtualQuery(p, &mbi, sizeof mbi) == sizeof mbi;) {
    if (mbi.State == MEM_COMMIT && mbi.Type == MEM_PRIVATE) f.privateBytes += mbi.RegionSize;
    const char* next = static_cast<const char*>(mbi.BaseAddress) + mbi.RegionSize;
    if (next <= p) break;
    p = next;
  }
  for (uintptr_t h = 4; h < 0x10000; h += 4) {
    DWORD flags = 0;
    if (GetHandleInformation(reinterpret_cast<HANDLE>(h), &flags)) ++f.handles;
  }
  return f;
}

// A port on this machine where nobody listens: bound once, then let go.
int RefusedPort() {
  WSADATA wsa;
  WSAStartup(MAKEWORD(2, 2), &wsa);
  SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
  int size = sizeof a;
  getsockname(s, reinterpret_cast<sockaddr*>(&a), &size);
  closesocket(s);
  WSACleanup();
  return ntohs(a.sin_port);
}

// A certificate in the machine's root store while the guard lives, as an administrator installs a CA.
class TrustedRoot {
 public:
  explicit TrustedRoot(const std::string& der)
      : store_(CertOpenStore(CERT_STORE_PROV_SYSTEM_W, 0, 0, CERT_SYSTEM_STORE_LOCAL_MACHINE, L"Root")) {
    // Written through at once: the chain engine reads the roots from the registry, not from this handle.
    if (!store_ ||
        !CertAddEncodedCertificateToStore(
            store_, X509_ASN_ENCODING, reinterpret_cast<const BYTE*>(der.data()),
            static_cast<DWORD>(der.size()), CERT_STORE_ADD_REPLACE_EXISTING, &added_) ||
        !CertControlStore(store_, 0, CERT_STORE_CTRL_COMMIT, nullptr))
      throw std::runtime_error("cannot add the test CA to the root store");
  }
  ~TrustedRoot() {
    if (added_) CertDeleteCertificateFromStore(added_);  // frees the context too
    if (store_) {
      CertControlStore(store_, 0, CERT_STORE_CTRL_COMMIT, nullptr);
      CertCloseStore(store_, 0);
    }
  }
  TrustedRoot(const TrustedRoot&) = delete;
  TrustedRoot& operator=(const TrustedRoot&) = delete;

 private:
  HCERTSTORE store_;
  PCCERT_CONTEXT added_ = nullptr;
};

// How a request ended, as one line: code, error flag and reply.
std::string EndingOf(const std::string& url) {
  TConectPHP r;
  r.SetUrl(url);
  r.Start();
  EXPECT_TRUE(Await(r)) << url;
  return std::to_string(r.resultCode()) + (r.errorFlag() ? " error " : " ") + r.reply();
}

// Over https the server must show a certificate from a root the machine trusts, for the host asked for.
// One that does not (self-signed, or the trusted CA's certificate for another host) ends the request as a
// server that cannot be reached does, with the same code and message, and nothing is sent to it.
TEST(RequestClient, HttpsNeedsACertificateFromATrustedRoot) {
  std::istringstream tls(EndingOf(Base() + "/tls"));  // "3 error <ports> <CA>": a reply without Error_No
  std::string code, error, trusted, selfSigned, otherName, caHex;
  ASSERT_TRUE(tls >> code >> error >> trusted >> selfSigned >> otherName >> caHex);
  std::string ca;
  for (size_t i = 0; i + 1 < caHex.size(); i += 2)
    ca += static_cast<char>(std::stoi(caHex.substr(i, 2), nullptr, 16));
  const TrustedRoot root(ca);

  const std::string refused = EndingOf("http://127.0.0.1:" + std::to_string(RefusedPort()) + "/wire/refused");
  EXPECT_EQ(refused, "5 error Socket Error");
  EXPECT_EQ(EndingOf("https://localhost:" + trusted + "/wire/https-trusted"), "0 ");
  EXPECT_NE(Fetch("/wire/https-trusted"), "");
  const struct {
    const char* what;
    std::string port;
    const char* path;
  } untrusted[] = {
      {"self-signed", selfSigned, "/wire/https-self-signed"},
      {"another host's name", otherName, "/wire/https-other-name"},
  };
  for (const auto& u : untrusted) {
    EXPECT_EQ(EndingOf("https://localhost:" + u.port + u.path), refused) << u.what;
    EXPECT_EQ(Fetch(u.path), "") << u.what << ": the server got the request";
  }
}

// Every start leaves nothing behind once it has failed: a request that could not even connect gives back
// its memory and its handles. Compared after a warm-up (first-use allocations of WinHTTP and the heap), with
// a margin far below what one lost exchange per start would hold.
TEST(RequestClient, FailedStartsLeaveNothingBehind) {
  const std::string address = "http://127.0.0.1:" + std::to_string(RefusedPort()) + "/refused";
  const auto startMany = [&](int count) {
    for (int i = 0; i < count; ++i) {
      TConectPHP r;
      r.SetUrl(address);
      r.Start();
      ASSERT_TRUE(Await(r));
      ASSERT_EQ(r.resultCode(), 5);
    }
    ProcessMessages();
  };
  startMany(30);
  const Footprint before = MeasureFootprint();
  startMany(300);
  const Footprint after = MeasureFootprint();
  EXPECT_LE(after.handles, before.handles + 4);
  EXPECT_LE(after.privateBytes, before.privateBytes + 2 * 1024 * 1024)
      << "grew by " << (after.privateBytes - before.privateBytes) << " bytes";
}

// A folder of this test's own for reply files, emptied first.
std::string ReplyFolder() {
  char temp[MAX_PATH] = {};
  GetTempPathA(MAX_PATH, temp);
  const std::string folder = std::string(temp) + "kestrova_reply_files\\";
  CreateDirectoryA(folder.c_str(), nullptr);
  WIN32_FIND_DATAA found;
  const HANDLE search = FindFirstFileA((folder + "*").c_str(), &found);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      DeleteFileA((folder + found.cFileName).c_str());
    } while (FindNextFileA(search, &found));
    FindClose(search);
  }
  return folder;
}

std::vector<std::string> FilesIn(const std::string& folder) {
  std::vector<std::string> names;
  WIN32_FIND_DATAA found;
  const HANDLE search = FindFirstFileA((folder + "*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(found.cFileName);
  } while (FindNextFileA(search, &found));
  FindClose(search);
  return names;
}

std::optional<uint64_t> FileSize(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return std::nullopt;
  return (uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow;
}

constexpr uint64_t kMiB = 1 << 20;

// Waits for the end of a long reply, handling each notification as soon as it is posted (the turns of
// Await would make one of many megabytes take minutes).
bool AwaitLong(const TConectPHP& r, DWORD limitMs) {
  const DWORD start = GetTickCount();
  while (r.busy() && GetTickCount() - start < limitMs) {
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_ALLINPUT);
    ProcessMessages();
  }
  return !r.busy();
}

// A reply kept in memory may be 8 MiB long, one streamed into a file 256 MiB; beyond that, and for a body
// that never ends, the request fails as a connection broken after its status line: status 200, reply
// "Socket Error". A failed body leaves no file behind, and an older file where it was to go is kept.
TEST(RequestClient, RepliesBeyondTheirLimitFailAsABrokenConnection) {
  const std::string folder = ReplyFolder();
  const std::string target = folder + "kit.exe";
  struct Case {
    std::string path;
    bool toFile;
    bool stored;
  };
  const Case cases[] = {
      {"/big/" + std::to_string(8 * kMiB), false, true},
      {"/big/" + std::to_string(8 * kMiB + 1), false, false},
      {"/endless", false, false},
      {"/big/" + std::to_string(20 * kMiB), true, true},
      {"/endless", true, false},
  };
  for (const Case& c : cases) {
    {
      std::ofstream old(target, std::ios::binary | std::ios::trunc);
      old << "the kit before";
    }
    TConectPHP r;
    Done d;
    Watch(r, d);
    r.SetMode(TConectPHP::kGet);
    r.SetUrl(Base() + c.path);
    if (c.toFile) r.SetReplyFile(target);
    r.Start();
    ASSERT_TRUE(AwaitLong(r, 300000)) << c.path;
    EXPECT_EQ(d.calls, 1) << c.path;
    EXPECT_EQ(r.httpStatus(), 200) << c.path;
    if (c.stored) {
      EXPECT_EQ(r.resultCode(), 0) << c.path;
      EXPECT_FALSE(r.errorFlag()) << c.path;
      if (c.toFile)
        EXPECT_EQ(FileSize(target), 20 * kMiB) << c.path;
      else
        EXPECT_EQ(r.reply().size(), 8 * kMiB - std::strlen("<Error_No>0</Error_No>")) << c.path;
    } else {
      EXPECT_EQ(r.resultCode(), 200) << c.path;
      EXPECT_TRUE(r.errorFlag()) << c.path;
      EXPECT_TRUE(r.reply() == "Socket Error") << c.path << ": " << r.reply().substr(0, 80);
      EXPECT_EQ(FileSize(target), uint64_t{14}) << c.path << ": the older file was touched";
    }
    EXPECT_EQ(FilesIn(folder), std::vector<std::string>{"kit.exe"}) << c.path << ": a part was left behind";
  }
}

// A body into a file that stops coming, or an error page, leaves nothing behind either; the file at the
// target appears only whole.
TEST(RequestClient, AReplyFileAppearsOnlyWhole) {
  const std::string folder = ReplyFolder();
  const std::string target = folder + "plugin.dll";
  {
    TConectPHP r;
    r.SetTimeout(1500);
    r.SetMode(TConectPHP::kGet);
    r.SetUrl(Base() + "/stall/100000");
    r.SetReplyFile(target);
    r.Start();
    // Half the body has come and is on its way into the file; the target is not there yet.
    const DWORD start = GetTickCount();
    WaitProcessingMessages([&] { return FilesIn(folder).empty() && GetTickCount() - start < 20000; }, 5);
    EXPECT_EQ(FilesIn(folder), std::vector<std::string>{"plugin.dll.part"});
    ASSERT_TRUE(Await(r));
    EXPECT_EQ(r.resultCode(), 8);
    EXPECT_EQ(FilesIn(folder), std::vector<std::string>{});
  }
  for (const char* path : {"/404", "/500"}) {
    TConectPHP r;
    r.SetMode(TConectPHP::kGet);
    r.SetUrl(Base() + path);
    r.SetReplyFile(target);
    r.Start();
    ASSERT_TRUE(Await(r));
    EXPECT_TRUE(r.errorFlag()) << path;
    EXPECT_EQ(FilesIn(folder), std::vector<std::string>{}) << path;
  }
  // Clear forgets the file: the next reply is kept in memory again.
  TConectPHP r;
  r.SetMode(TConectPHP::kGet);
  r.SetReplyFile(target);
  r.Clear();
  r.SetUrl(Base() + "/errno/0");
  r.Start();
  ASSERT_TRUE(Await(r));
  EXPECT_EQ(r.reply().rfind("GET /errno/0 ", 0), 0u);
  EXPECT_EQ(FilesIn(folder), std::vector<std::string>{});
}

// However lively, an exchange ends at its deadline: the trickle never leaves the silence time-out running
// out, and still fails as a time-out once the whole exchange has taken longer than allowed.
TEST(RequestClient, DeadlineEndsALivelyExchange) {
  TConectPHP r;
  Done d;
  Watch(r, d);
  r.SetTimeout(3000);
  r.SetDeadline(1500);
  r.SetUrl(Base() + "/trickle");
  r.Start();
  ASSERT_TRUE(Await(r));
  EXPECT_EQ(r.resultCode(), 8);
  EXPECT_EQ(r.reply(), "Time out");
  EXPECT_EQ(d.calls, 1);
}

}  // namespace
}  // namespace kestrova
