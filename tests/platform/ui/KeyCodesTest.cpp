// Key codes: the numeric keypad keeps codes of its own, apart from the digit
// row and the punctuation keys, and resources can name them.
#include <gtest/gtest.h>

#include "ui/Events.h"

namespace {

TEST(KeyCodes, KeypadKeysTypeTheirCharactersYetKeepTheirOwnCodes) {
  struct Case {
    int code;
    char typed;
  };
  for (const Case& c : {Case{ui::Key::Pad0, '0'}, {ui::Key::Pad1, '1'}, {ui::Key::Pad9, '9'},
                        {ui::Key::PadDecimal, '.'}, {ui::Key::PadPlus, '+'}, {ui::Key::PadMinus, '-'},
                        {ui::Key::PadMultiply, '*'}, {ui::Key::PadDivide, '/'}, {'1', '1'}, {ui::Key::Period, '.'}})
    EXPECT_EQ(ui::keyChar(c.code), c.typed) << c.code;
  EXPECT_NE(ui::Key::Pad1, '1');
  EXPECT_NE(ui::Key::PadDecimal, ui::Key::Period);
  EXPECT_EQ(ui::keyChar(ui::Key::Ctrl | ui::Key::Pad1), 0);
}

TEST(KeyCodes, ResourcesNameKeypadAndBackquoteKeys) {
  EXPECT_EQ(ui::keyFromName("KeyPad9"), ui::Key::Pad9);
  EXPECT_EQ(ui::keyFromName("Pad1Key"), ui::Key::Pad1);
  EXPECT_EQ(ui::keyFromName("Pad1"), ui::Key::Pad1);
  EXPECT_EQ(ui::keyFromName("DecimalKey"), ui::Key::PadDecimal);
  EXPECT_EQ(ui::keyFromName("CtrlBackquote"), ui::Key::Ctrl | ui::Key::Backquote);
  EXPECT_EQ(ui::keyFromName("PadPlus"), ui::Key::PadPlus);
}

}  // namespace
