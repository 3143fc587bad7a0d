#include <windows.h>

#include "foundation/debug_log.h"
#include "foundation/environment_win.h"

namespace kestrova {

namespace {
// The system's short date and long time formats; the time is left out at exactly midnight, as the
// standard date-time text does.
std::string NowText() {
  SYSTEMTIME st{};
  GetLocalTime(&st);
  char date[128] = {}, time[128] = {};
  GetDateFormatA(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &st, nullptr, date, sizeof date);
  if (st.wHour == 0 && st.wMinute == 0 && st.wSecond == 0 && st.wMilliseconds == 0) return date;
  GetTimeFormatA(LOCALE_USER_DEFAULT, 0, &st, nullptr, time, sizeof time);
  return std::string(date) + " " + time;
}

// The log is the updater's: this code linked into a library (tarn_analytics.dll) runs inside another
// program, which has no such log, so there it never writes one, whatever the marker says.
bool LinkedIntoTheProgram() {
  HMODULE module = nullptr;
  GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCSTR>(&LinkedIntoTheProgram), &module);
  return module != nullptr && module == GetModuleHandleA(nullptr);
}
}  // namespace

bool IsDebugMode() {
  static const bool on = LinkedIntoTheProgram() && FileExists(kDebugMarkerPath);
  return on;
}

void DebugLog(const std::string& message) {
  if (!IsDebugMode()) return;
  try {
    AppendLine(kDebugLogPath, FormatLogLine(NowText(), GetCurrentProcessId(), message));
  } catch (...) {
    // Nobody who logs can handle a failing log; the line is lost.
  }
}

}  // namespace kestrova
