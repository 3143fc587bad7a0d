#pragma once
// The autorun job that starts the updater at log-on: its fixed properties, the trigger record the
// scheduler is given, and the small interface the settings window and the maintenance modes use.

#include <cstdint>

#include "foundation/date_time.h"

namespace kestrova {

inline constexpr const char* kAutorunTaskName = "Kestrova Updater";
inline constexpr const char* kAutorunParameters = "-startup";

// Trigger types and the job's work item flag, as the scheduler numbers them.
inline constexpr uint32_t kTriggerDaily = 1;
inline constexpr uint32_t kTriggerAtLogon = 7;
inline constexpr uint32_t kRunOnlyIfLoggedOn = 0x2000;

// The fields of the scheduler's 48-byte trigger record that this program sets.
struct TriggerRecord {
  uint16_t beginYear = 0, beginMonth = 0, beginDay = 0;
  uint16_t startHour = 0, startMinute = 0;
  uint32_t type = 0;
  uint16_t daysInterval = 0;
};

// At log-on: start 00:00, no day interval; otherwise daily at the given time.
TriggerRecord MakeTriggerRecord(const CivilDateTime& today, bool atLogon, int startHour, int startMinute);

// Creates or deletes the autorun job; does nothing when the scheduler is unavailable.
class AutorunTask {
 public:
  virtual ~AutorunTask() = default;
  // Creates the job unless one with at least one trigger exists.
  virtual void EnsureAutorunTask() = 0;
  virtual void RemoveAutorunTask() = 0;
};

}  // namespace kestrova
