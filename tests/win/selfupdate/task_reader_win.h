#pragma once
// Reads the autorun job back through the scheduler, as the tests see it.

#include <mstask.h>
#include <windows.h>

#include <string>

namespace kestrova::test {

struct JobSeen {
  bool exists = false;
  std::string application, parameters, account;
  HRESULT accountResult = E_FAIL;
  DWORD flags = 0, taskFlags = 0;
  WORD triggerCount = 0;
  TASK_TRIGGER trigger{};
};

JobSeen ReadJob(const char* name);
// How many jobs of that name the task store lists.
int CountJobs(const char* name);

}  // namespace kestrova::test
