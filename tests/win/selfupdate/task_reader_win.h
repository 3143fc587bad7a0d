#pragma once
// Reads the autorun job back through the scheduler, as the tests see it.

#include <mstask.h>
#include <windows.h>

#include <functional>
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
// Wine's scheduler service reads a job file after each change, and while it holds the file a deletion
// fails with a sharing violation: waits (bounded) until the file has been free for a few turns in a row.
void WaitUntilJobFileSettles(const char* name);
// Runs `removal` until the job is gone, waiting for the file to settle before each further try (the
// service may take the file again between the check and the deletion); answers whether it is gone.
bool RemoveUntilGone(const char* name, const std::function<void()>& removal);

}  // namespace kestrova::test
