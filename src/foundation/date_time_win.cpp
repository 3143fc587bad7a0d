/*
 * Fills a CivilDateTime from the system's local time, field by field.
 */
#include <windows.h>

#include "foundation/date_time.h"

namespace kestrova {

CivilDateTime LocalNow() {
  SYSTEMTIME st{};
  GetLocalTime(&st);
  return {st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond, st.wMilliseconds};
}

}  // namespace kestrova
