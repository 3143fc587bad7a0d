#include "ui/dialog_layout.h"

#include <gtest/gtest.h>

namespace kestrova {
namespace {

TEST(MessageDialogLayout, ShortMessageKeepsTheMinimumSize) {
  const MessageDialogLayout l = LayoutMessageDialog(150, 15, kButtonOk, 116, 25);
  EXPECT_EQ(l.clientWidth, 400);
  EXPECT_EQ(l.clientHeight, 136);  // 56 + 15 + 25 + 40
  // One button, in the right-hand place: 16 pixels from the right edge, 14 from the bottom.
  EXPECT_FALSE(l.secondVisible);
  EXPECT_EQ(l.first, (LayoutRect{268, 97, 116, 25}));
}

TEST(MessageDialogLayout, LongWrappedMessageGrowsTheDialog) {
  // A message wrapped at half of a 1280-pixel screen, four lines high.
  const int wrap = MessageWrapWidth(1280);
  EXPECT_EQ(wrap, 640);
  const MessageDialogLayout l = LayoutMessageDialog(wrap, 64, kButtonYes | kButtonNo, 116, 25);
  EXPECT_EQ(l.clientWidth, 743);   // 83 + 640 + 20
  EXPECT_EQ(l.clientHeight, 185);  // 56 + 64 + 25 + 40
  EXPECT_TRUE(l.secondVisible);
  EXPECT_EQ(l.first, (LayoutRect{483, 146, 116, 25}));
  EXPECT_EQ(l.second, (LayoutRect{611, 146, 116, 25}));
  EXPECT_EQ(l.message, (LayoutRect{83, 56, 640, 64}));
}

TEST(MessageDialogLayout, ButtonSetsAreTheProgramsValues) {
  // Callers pass Yes 1, No 2 and OK 4; an OK set must not read as No, nor Yes and No as OK.
  struct Case {
    int buttons;
    int first, second;
    bool secondVisible;
  };
  const Case cases[] = {{4, kAnswerOk, kAnswerCancel, false},
                        {1 | 2, kAnswerYes, kAnswerNo, true},
                        {1, kAnswerYes, kAnswerCancel, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(FirstButtonAnswer(c.buttons), c.first) << c.buttons;
    EXPECT_EQ(SecondButtonAnswer(c.buttons), c.second) << c.buttons;
    EXPECT_EQ(LayoutMessageDialog(150, 15, c.buttons, 116, 25).secondVisible, c.secondVisible) << c.buttons;
  }
  EXPECT_EQ(CloseAnswer(4, kAnswerCancel), kAnswerCancel);
  EXPECT_EQ(CloseAnswer(1 | 2, kAnswerCancel), kAnswerNo);
}

TEST(MessageDialogLayout, Answers) {
  EXPECT_EQ(FirstButtonAnswer(kButtonYes | kButtonNo), kAnswerYes);
  EXPECT_EQ(FirstButtonAnswer(kButtonOk), kAnswerOk);
  EXPECT_EQ(SecondButtonAnswer(kButtonYes | kButtonNo), kAnswerNo);
  EXPECT_EQ(SecondButtonAnswer(kButtonOk), kAnswerCancel);
  // Closing by the frame: No when No is offered, else Cancel stays.
  EXPECT_EQ(CloseAnswer(kButtonYes | kButtonNo, kAnswerCancel), kAnswerNo);
  EXPECT_EQ(CloseAnswer(kButtonOk, kAnswerCancel), kAnswerCancel);
  EXPECT_EQ(CloseAnswer(kButtonYes | kButtonNo, kAnswerYes), kAnswerYes);
}

}  // namespace
}  // namespace kestrova
