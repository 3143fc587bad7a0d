#pragma once
// The report the uninstall mode sends: one analytics event, then a bounded wait for its delivery.

namespace kestrova {

// About 100 seconds of 10 ms turns.
inline constexpr unsigned kUninstallWaitTurns = 10'000;

// Returns once the event was delivered or after `waitTurns` turns, whichever comes first; the report
// is lost when the network stays down that long.
void SendUninstallReport(unsigned waitTurns = kUninstallWaitTurns);

}  // namespace kestrova
