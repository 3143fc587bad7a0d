#include <windows.h>

#include "analytics/analytics_worker_win.h"

namespace kestrova {

void WaitForWork(HANDLE posted, DWORD timeoutMs) {
  // Input already waiting also ends the wait, not only input that arrives from now on.
  MsgWaitForMultipleObjectsEx(1, &posted, timeoutMs, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
}

}  // namespace kestrova
