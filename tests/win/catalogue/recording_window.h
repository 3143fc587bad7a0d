/*
 * The class is a test double: calls that show or change something append a short text to `calls`,
 * and queries return the public fields the test sets beforehand. A test drives a flow with this
 * window installed, then checks `calls` through Count and Has. Terminate is kept apart in its own
 * counter, and EnableMain also updates the state that MainEnabled reports.
 */
#pragma once
// A main window that records what the catalogue's flows ask of it, with answers the test sets.

#include <string>
#include <vector>

#include "catalogue/main_window_port.h"

namespace kestrova::testing {

class RecordingWindow : public MainWindowPort {
 public:
  std::vector<std::string> calls;  // in order, e.g. "bell:1", "label:2 new update(s)", "message:<text>"
  int answer = 7;                  // what Message answers (6 Yes, 7 No, 1 OK)
  // Each query override returns one of these fields unchanged, so a test sets them before the flow
  // runs.
  bool visible = false, enabled = true, foreground = false, popupOpen = false, installBusy = false;
  bool exiting = false;
  int terminated = 0;

  void SetUpdatesLabel(const std::string& text) override { calls.push_back("label:" + text); }
  void ShowBell(bool show) override { calls.push_back(show ? "bell:1" : "bell:0"); }
  void ClearSearchText() override { calls.push_back("search:clear"); }
  void ShowSplash(const std::string& text) override { calls.push_back("splash:" + text); }
  void HideSplash() override { calls.push_back("splash:hide"); }
  int Message(const std::string& text, int kind, int buttons) override {
    calls.push_back("message:" + std::to_string(kind) + "/" + std::to_string(buttons) + ":" + text);
    return answer;
  }
  bool MainVisible() override { return visible; }
  bool MainEnabled() override { return enabled; }
  bool MainIsForeground() override { return foreground; }
  // Updating `enabled` here means a later MainEnabled call in the same flow sees the last value
  // set.
  void EnableMain(bool enable) override {
    enabled = enable;
    calls.push_back(enable ? "main:enable" : "main:disable");
  }
  bool PopupOpen() override { return popupOpen; }
  void ClosePopups() override { calls.push_back("popup:close"); }
  void ShowUpdatesPopupWindow(const std::string& text) override { calls.push_back("popup:" + text); }
  void StartCheckDelayedTimer() override { calls.push_back("timer:checkDelayed"); }
  bool InstallBusy() override { return installBusy; }
  void ShowAppIcon(TOneApp& app) override { calls.push_back("icon:" + app.id); }
  void DiscardGroupPanels() override { calls.push_back("discard:groups"); }
  void DiscardAppRows() override { calls.push_back("discard:apps"); }
  void RefreshNews() override { calls.push_back("news"); }
  void LoadGroupsAndApps() override { calls.push_back("rows"); }
  // Only counted, never written to `calls`, so Has and Count cannot see it.
  void Terminate() override { ++terminated; }
  void* MainHandle() override { return nullptr; }
  void ShowFromTray() override { calls.push_back("main:show"); }
  void CloseMain() override { calls.push_back("main:close"); }
  bool Exiting() override { return exiting; }
  // The selection is part of the text: app "7" selected records "check:7:1".
  void ShowAppChecked(TOneApp& app) override {
    calls.push_back("check:" + app.id + (app.selected ? ":1" : ":0"));
  }
  void UpdateInstallCaption() override { calls.push_back("caption:install"); }
  void BellClick() override { calls.push_back("bell:click"); }
  void ShowUpdateFinishedPopup(const std::string& text) override {
    calls.push_back("popup-finished:" + text);
  }

  // Matches whole entries only: with calls {"bell:1", "bell:0", "bell:1"}, Count("bell:1") is 2
  // and Count("bell") is 0.
  int Count(const std::string& call) const {
    int n = 0;
    for (const auto& c : calls) n += c == call ? 1 : 0;
    return n;
  }
  // Matches a prefix, since rfind at position 0 only finds a start match: Has("popup:") finds
  // "popup:text" but not "popup-finished:text".
  bool Has(const std::string& prefix) const {
    for (const auto& c : calls) {
      if (c.rfind(prefix, 0) == 0) return true;
    }
    return false;
  }
};

}  // namespace kestrova::testing
