#pragma once
// The keyboard of the program's forms, apart from any window: the order in which Tab visits the
// controls (line by line from the top, left to right within a line) and what a key does for the kind
// of control that has the focus.

#include <cstddef>
#include <vector>

namespace kestrova {

// The virtual keys the forms answer (the system's numbers).
inline constexpr unsigned kKeyTab = 0x09;
inline constexpr unsigned kKeyReturn = 0x0D;
inline constexpr unsigned kKeyEscape = 0x1B;
inline constexpr unsigned kKeySpace = 0x20;
inline constexpr unsigned kKeyLeft = 0x25;
inline constexpr unsigned kKeyUp = 0x26;
inline constexpr unsigned kKeyRight = 0x27;
inline constexpr unsigned kKeyDown = 0x28;

struct StopRect {
  int left = 0, top = 0, right = 0, bottom = 0;
};

// The indexes of `stops` in reading order. A control belongs to the line of the first control above it
// when its top lies above that control's middle, so a check picture and a slightly lower label or a
// combo box a few pixels off read as one line.
std::vector<std::size_t> ReadingOrder(const std::vector<StopRect>& stops);

// The position after `current` in a cycle of `count` (before it when `backwards`), wrapping round; a
// `current` outside the cycle starts at the first (the last when backwards). -1 for an empty cycle.
int NextInCycle(int count, int current, bool backwards);

// What the focused control is, as far as keys go.
enum class StopKind {
  Button,  // presses on Enter and Space
  Link,    // a text that acts when clicked: as a button
  Check,   // a check picture: Space toggles it
  Edit,    // a text field: it keeps Space and the arrows
  List,    // a list or drop-down list: it keeps Space and the arrows
  Other,   // the form itself, or a control that takes no keys
};

enum class FormKeyAction {
  None,      // the key is the control's own
  Next,      // the next control in reading order
  Previous,  // the one before
  Press,     // the focused button or link acts
  Toggle,    // the focused check picture flips
  Default,   // the form's default button acts
  Cancel,    // the form closes as by its close button
};

FormKeyAction ActionForKey(unsigned key, bool shift, StopKind focused);

}  // namespace kestrova
