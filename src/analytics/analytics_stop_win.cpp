// Draining and stopping the engine (offered by the library; the updater waits with a bound of its own).
#include <windows.h>

#include "analytics/analytics_engine_win.h"
#include "analytics/analytics_win.h"
#include "analytics/analytics_worker_win.h"

namespace kestrova {

void StopANALYTICSNow() {
  constexpr DWORD kPollMs = 10;
  while (EventNetrimise() > 0) Sleep(kPollMs);
  AnalyticsEngine& e = Engine();
  e.stopped = true;
  std::unique_ptr<TThANALYTICS> worker;
  {
    std::lock_guard<std::mutex> guard(e.workerLock);
    worker = std::move(e.worker);
  }
  if (!worker) return;
  worker->RequestTermination();
  if (!worker->WaitForEnd()) (void)worker.release();  // still running: its object must outlive it
}

}  // namespace kestrova
