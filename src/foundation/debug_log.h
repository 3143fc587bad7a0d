#pragma once
// The support trace: on only when the marker file existed at start.

#include <string>

namespace kestrova {

inline constexpr const char* kDebugMarkerPath = "c:\\kestrovadebug.txt";
inline constexpr const char* kDebugLogPath = "c:\\ksupd.log";

// "<date and time> - pid =<pid> - <message>".
std::string FormatLogLine(const std::string& dateTimeText, unsigned long pid, const std::string& message);

// Whether the marker file existed when this was first asked (the program asks at start). Always false in
// a library: only the updater has a log.
bool IsDebugMode();
// Appends one line to the log in debug mode; a log that cannot be written is ignored.
void DebugLog(const std::string& message);

}  // namespace kestrova
