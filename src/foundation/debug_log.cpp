/*
 * Builds one support log line from already formatted date text, the pid and the message.
 */
#include "foundation/debug_log.h"

namespace kestrova {

std::string FormatLogLine(const std::string& dateTimeText, unsigned long pid, const std::string& message) {
  return dateTimeText + " - pid =" + std::to_string(pid) + " - " + message;
}

}  // namespace kestrova
