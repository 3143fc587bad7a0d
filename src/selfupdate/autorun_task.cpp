/*
 * Builds the trigger record for the autorun job: it begins today, and either fires at log-on or
 * repeats every day at the given hour and minute.
 */
#include "selfupdate/autorun_task.h"

namespace kestrova {

TriggerRecord MakeTriggerRecord(const CivilDateTime& today, bool atLogon, int startHour, int startMinute) {
  TriggerRecord r;
  r.beginYear = static_cast<uint16_t>(today.year);
  r.beginMonth = static_cast<uint16_t>(today.month);
  r.beginDay = static_cast<uint16_t>(today.day);
  if (atLogon) {
    r.type = kTriggerAtLogon;
  } else {
    r.type = kTriggerDaily;
    r.startHour = static_cast<uint16_t>(startHour);
    r.startMinute = static_cast<uint16_t>(startMinute);
    r.daysInterval = 1;
  }
  return r;
}

}  // namespace kestrova
