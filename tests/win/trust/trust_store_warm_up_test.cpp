// The start's warm-up thread and what is held back until it has ended.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>

#include "foundation/win_handle.h"
#include "trust/trust_store_warm_up_win.h"

namespace kestrova {
namespace {

// An action asked for at the start runs once, when the work ends (on its thread, or at once if it has
// ended already); one asked for after the work has ended runs at once, on the caller.
TEST(TrustStoreWarmUp, ActionsAfterwardsRunOnceTheWorkHasEnded) {
  const DWORD caller = GetCurrentThreadId();
  const UniqueKernelHandle ran(CreateEventA(nullptr, TRUE, FALSE, nullptr));
  std::atomic<int> runs = 0;
  {
    TrustStoreWarmUp warmUp("", true);
    warmUp.AfterWards([&] {
      ++runs;
      SetEvent(ran.get());
    });
    ASSERT_EQ(WaitForSingleObject(ran.get(), 120'000), WAIT_OBJECT_0);
    DWORD lateOn = 0;
    warmUp.AfterWards([&] { lateOn = GetCurrentThreadId(); });
    EXPECT_EQ(lateOn, caller);
  }
  EXPECT_EQ(runs, 1);
}

}  // namespace
}  // namespace kestrova
