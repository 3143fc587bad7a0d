/*
 * A single InstallState per process, made on first use as a function-local static.
 */
#include "install/install_state.h"

namespace kestrova {

InstallState& Installs() {
  static InstallState state;
  return state;
}

}  // namespace kestrova
