// For comparison only: the worker's wait replaced by a plain 10 ms sleep, as a polling worker would
// do. Linked into the comparison host ahead of the engine library, so the library's own wait is
// never pulled in there.
#include <windows.h>

#include "analytics/analytics_worker_win.h"

namespace kestrova {

void WaitForWork(HANDLE, DWORD) { Sleep(10); }

}  // namespace kestrova
