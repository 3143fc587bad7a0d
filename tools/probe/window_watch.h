#pragma once
// What window_watch.exe and its hook library share. The watch hands the hook the record file's name in
// a named shared memory block: the hook runs inside every program of the prefix, which inherits nothing
// from the watch. Named objects belong to one wineserver, so there is one watch per prefix at a time.

namespace kestrova::probe {

inline constexpr const char* kWatchBlockName = "KestrovaWindowWatch";
inline constexpr unsigned long kWatchBlockSize = 4096;  // the record file's name, ending in a zero
inline constexpr const char* kWatchHookLibrary = "window_watch_hook.dll";
inline constexpr const char* kWatchHookProcedure = "WindowWatchHook";

}  // namespace kestrova::probe
