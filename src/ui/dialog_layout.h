#pragma once
// Where the message dialog puts its message and buttons, and how large it becomes.

namespace kestrova {

// Button sets of the message dialog, as callers pass them: Yes 1, No 2, OK 4. Answers.
inline constexpr int kButtonYes = 1;
inline constexpr int kButtonNo = 2;
inline constexpr int kButtonOk = 4;
inline constexpr int kAnswerOk = 1;
inline constexpr int kAnswerCancel = 2;
inline constexpr int kAnswerYes = 6;
inline constexpr int kAnswerNo = 7;

// Dialog kinds.
inline constexpr int kDialogError = 1;
inline constexpr int kDialogInformation = 2;
inline constexpr int kDialogConfirmation = 3;
inline constexpr int kDialogInformationOnTop = 4;

struct LayoutRect {
  int left = 0, top = 0, width = 0, height = 0;
  bool operator==(const LayoutRect&) const = default;
};

struct MessageDialogLayout {
  int clientWidth = 0;
  int clientHeight = 0;
  LayoutRect message;
  LayoutRect first;   // bOk
  LayoutRect second;  // bCancel
  bool secondVisible = true;
};

// The widest a message may be before it wraps: half the screen.
int MessageWrapWidth(int screenWidth);

// `messageWidth` and `messageHeight` are the message's measured size (already wrapped when it was wider
// than MessageWrapWidth); `buttonWidth` and `buttonHeight` the size of the button faces.
MessageDialogLayout LayoutMessageDialog(int messageWidth, int messageHeight, int buttons, int buttonWidth,
                                        int buttonHeight);

// The answer of a button press or of a close with the modal result `closing`.
int FirstButtonAnswer(int buttons);
int SecondButtonAnswer(int buttons);
int CloseAnswer(int buttons, int modalResult);

}  // namespace kestrova
