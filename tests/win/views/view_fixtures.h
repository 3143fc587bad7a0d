#pragma once
// Small pieces the view tests and the demo share: an autorun task that does nothing and a catalogue
// group made by hand.

#include <memory>
#include <string>

#include "catalogue/catalogue_model.h"
#include "selfupdate/autorun_task.h"

namespace kestrova::test {

class NoAutorun : public AutorunTask {
 public:
  void EnsureAutorunTask() override {}
  void RemoveAutorunTask() override {}
};

inline GroupPtr Group(const std::string& id, const std::string& name) {
  auto group = std::make_shared<TOneGroup>();
  group->id = id;
  group->name = name;
  return group;
}

}  // namespace kestrova::test
