#pragma once
// When the self-update timer starts the periodic check.

namespace kestrova {

// The self-update timer ("timerUpdateUpdater", first interval ten minutes): a check starts when the
// main window is enabled, no installer kit runs and no update popup shows, and the next one follows
// seven hours later; otherwise the timer looks again after ten seconds.
inline constexpr unsigned kSelfUpdateFirstIntervalMs = 600'000;
// The first interval of a run that counts as started `startedEarlierMs` before it was (the tests' way
// past the ten minutes): what is left of the ten minutes, at least one second.
unsigned SelfUpdateFirstIntervalMs(long long startedEarlierMs);
struct SelfUpdateTick {
  bool startCheck;
  unsigned nextIntervalMs;
};
SelfUpdateTick TimerUpdateUpdaterTick(bool mainEnabled, bool installerRunning, bool popupShown);

}  // namespace kestrova
