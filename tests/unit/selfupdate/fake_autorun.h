#pragma once
// An autorun job that only records what it was asked to do.

#include <string>
#include <vector>

#include "selfupdate/autorun_task.h"

namespace kestrova::test {

class FakeAutorun : public AutorunTask {
 public:
  void EnsureAutorunTask() override { calls.push_back("ensure"); }
  void RemoveAutorunTask() override { calls.push_back("remove"); }
  std::vector<std::string> calls;
};

}  // namespace kestrova::test
