#include "analytics/analytics_worker_win.h"

#include <objbase.h>

#include <stdexcept>

#include "analytics/analytics_engine_win.h"
#include "foundation/com_functions_win.h"

namespace kestrova {

namespace {

constexpr unsigned kHitTimeoutMs = 60'000;
constexpr int kHttpOk = 200;

// Any address inside this module names it.
HMODULE HoldOwnModule() {
  HMODULE module = nullptr;
  if (!GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, reinterpret_cast<LPCSTR>(&HoldOwnModule),
                          &module))
    return nullptr;
  // Linked into a program, the code lives as long as the process: nothing to hold.
  if (module == GetModuleHandleA(nullptr)) {
    FreeLibrary(module);
    return nullptr;
  }
  return module;
}

uint32_t RandomSeed() {
  LARGE_INTEGER counter{};
  QueryPerformanceCounter(&counter);
  return static_cast<uint32_t>(counter.QuadPart) ^ GetCurrentThreadId() ^ GetTickCount();
}

}  // namespace

TThANALYTICS::TThANALYTICS() : random_(RandomSeed()) {
  ComInitialize();
  posted_.reset(CreateEventA(nullptr, FALSE, FALSE, nullptr));
  if (!posted_) throw std::runtime_error("analytics: no event");
  // The thread keeps the module loaded until it has left the module's code for good, so a host that
  // unloads the library without stopping the engine never leaves it running in unmapped code.
  module_ = HoldOwnModule();
  thread_.reset(CreateThread(nullptr, 0, &ThreadProc, this, CREATE_SUSPENDED, nullptr));
  if (!thread_) {
    if (module_) FreeLibrary(module_);
    throw std::runtime_error("analytics: no thread");
  }
}

TThANALYTICS::~TThANALYTICS() = default;

void TThANALYTICS::Resume() { ResumeThread(thread_.get()); }

void TThANALYTICS::NotifyPosted() { SetEvent(posted_.get()); }

void TThANALYTICS::RequestTermination() {
  terminate_ = true;
  SetEvent(posted_.get());
}

bool TThANALYTICS::WaitForEnd() { return WaitForSingleObject(thread_.get(), INFINITE) == WAIT_OBJECT_0; }

DWORD WINAPI TThANALYTICS::ThreadProc(void* self) {
  auto* worker = static_cast<TThANALYTICS*>(self);
  const HMODULE module = worker->module_;
  worker->Execute();
  if (module) FreeLibraryAndExitThread(module, 0);
  return 0;
}

void TThANALYTICS::Execute() {
  try {
    while (!terminate_) {
      DispatchNext();
      if (!PumpMessages()) break;
      if (terminate_) break;
      const DWORD timeout = IdleTimeout();
      if (timeout != 0) WaitForWork(posted_.get(), timeout);
    }
  } catch (...) {
    // A failure ends the worker; its hits are dropped below.
  }
  ended_ = true;
  queue_.Discard();
  try {
    if (request_) request_->Abort();
    request_.reset();
  } catch (...) {
  }
}

bool TThANALYTICS::PumpMessages() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) return false;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  return true;
}

DWORD TThANALYTICS::IdleTimeout() {
  if (busy_ || queue_.Count() == 0) return INFINITE;
  return pacing_.WaitMs(GetTickCount64());
}

void TThANALYTICS::DispatchNext() {
  if (busy_ || pacing_.WaitMs(GetTickCount64()) > 0) return;
  Tevent* hit = queue_.Head();
  if (!hit) return;

  busy_ = true;
  request_.reset();
  request_ = std::make_unique<TConectPHPEx>(hit);
  request_->SetUrl(AnalyticsUrl());
  request_->SetOnRawDoneEx([this](void* context, const std::string&, int httpStatus) {
    OnHitDone(static_cast<Tevent*>(context), httpStatus);
  });
  request_->Clear();
  request_->SetMode(TConectPHP::kFormPost);
  request_->SetTimeout(kHitTimeoutMs);

  HitEnvironment env;
  env.ageMs = AgeMs(hit->created, NowMs());
  env.clientId = GetClientId();
  env.userLanguage = GetUserLanguage();
  env.screenWidth = GetSystemMetrics(SM_CXSCREEN);
  env.screenHeight = GetSystemMetrics(SM_CYSCREEN);
  env.cacheBuster = static_cast<int32_t>(random_());
  for (const HitParam& p : BuildHitParams(*hit, CurrentSettings(), env))
    request_->AddField(p.name, p.value, p.raw);
  request_->Start();
}

void TThANALYTICS::OnHitDone(Tevent* hit, int httpStatus) {
  if (ended_) return;  // a completion caused by the clean-up: the queue is gone
  if (httpStatus == kHttpOk || IsExpired(hit->created, NowMs())) {
    queue_.RemoveHead(hit);
    pacing_.Reset();
  } else {
    pacing_.Failed(GetTickCount64());
  }
  busy_ = false;
}

}  // namespace kestrova
