/*
 * Computes the message dialog's client size and the places of its message and two buttons from
 * measured sizes, and maps button sets to answers. The client grows past the designed minimum only
 * as far as the message needs, and the buttons keep their designed distances to the right and
 * bottom edges.
 */
#include "ui/dialog_layout.h"

#include <algorithm>

namespace kestrova {
namespace {

// The dialog as designed: client 529 x 154, message at 83, 56, buttons at 269 and 397, 115, both kept
// at their distance from the right and bottom edges.
constexpr int kDesignWidth = 529;
constexpr int kDesignHeight = 154;
constexpr int kMinWidth = 400;
constexpr int kMinHeight = 130;
constexpr int kMessageLeft = 83;
constexpr int kMessageTop = 56;
constexpr int kFirstLeft = 269;
constexpr int kSecondLeft = 397;
constexpr int kButtonTop = 115;
constexpr int kDesignButtonWidth = 116;
constexpr int kDesignButtonHeight = 25;

}  // namespace

int MessageWrapWidth(int screenWidth) { return screenWidth / 2; }

MessageDialogLayout LayoutMessageDialog(int messageWidth, int messageHeight, int buttons, int buttonWidth,
                                        int buttonHeight) {
  MessageDialogLayout out;
  // For a message 300 wide: max(400, 83 + 300 + 20) = 403.
  out.clientWidth = std::max(kMinWidth, kMessageLeft + messageWidth + 20);
  out.clientHeight = std::max(kMinHeight, kMessageTop + messageHeight + buttonHeight + 40);
  out.message = {kMessageLeft, kMessageTop, messageWidth, messageHeight};
  // Faces of another size keep the designed right and bottom edges.
  const int rightOfFirst = kDesignWidth - (kFirstLeft + kDesignButtonWidth);
  const int rightOfSecond = kDesignWidth - (kSecondLeft + kDesignButtonWidth);
  const int below = kDesignHeight - (kButtonTop + kDesignButtonHeight);
  const int top = out.clientHeight - below - buttonHeight;
  out.first = {out.clientWidth - rightOfFirst - buttonWidth, top, buttonWidth, buttonHeight};
  out.second = {out.clientWidth - rightOfSecond - buttonWidth, top, buttonWidth, buttonHeight};
  // A one-button set hides the second button and moves the first into its place at the right edge.
  if (buttons == kButtonOk || buttons == kButtonYes) {
    out.secondVisible = false;
    out.first.left = out.second.left;
  }
  return out;
}

int FirstButtonAnswer(int buttons) { return (buttons & kButtonYes) ? kAnswerYes : kAnswerOk; }

int SecondButtonAnswer(int buttons) { return (buttons & kButtonNo) ? kAnswerNo : kAnswerCancel; }

int CloseAnswer(int buttons, int modalResult) {
  // Closing with Cancel on a set that has No answers No.
  if (modalResult == kAnswerCancel && (buttons & kButtonNo)) return kAnswerNo;
  return modalResult;
}

}  // namespace kestrova
