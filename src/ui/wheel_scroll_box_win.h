#pragma once
// The scroll box of every list of rows: the program places the rows itself, the coupled skinned bar
// scrolls them with the window system's scroll function, and the wheel moves the bar.

#include <windows.h>

#include "ui/window_win.h"

namespace kestrova {

struct TWheelScrollObject;

class TWheelTeScrollBox : public Window {
 public:
  ~TWheelTeScrollBox() override;

  bool Create(HWND parent, int left, int top, int width, int height);

  TWheelScrollObject* Coupling() const { return coupling_; }
  // Moves the box's content, child windows included, by dy pixels and repaints the box.
  void ScrollContents(int dy);

  // The bar's side of the coupling (TAdvScrollBar::SetScrollBox).
  void Couple(TWheelScrollObject* coupling) { coupling_ = coupling; }
  void Uncouple();

  // A scroll box of this program, or none.
  static TWheelTeScrollBox* FromWindow(HWND hwnd);

 protected:
  bool HasPaint() const override { return true; }
  void Paint(HDC dc) override;
  LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

 private:
  TWheelScrollObject* coupling_ = nullptr;
};

// The bar's maximum becomes the content height; the bar shows only when the content is taller than
// the box.
void UpdateScrollRange(TWheelScrollObject& coupling);
// Around a rebuild of a box's rows: no drawing in between, one repaint of the box and its children
// at the end.
void BeginRowsUpdate(TWheelTeScrollBox& box);
void EndRowsUpdate(TWheelTeScrollBox& box);

// A step of the program's message filter: a wheel message goes to the scroll box under the cursor in
// the foreground window, whatever has the focus. Answers true when it was delivered there.
bool RouteMouseWheel(const MSG& msg);

}  // namespace kestrova
