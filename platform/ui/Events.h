#pragma once
// Event numbers and key codes as the window procedures use them. Numbers
// above Event::User are private events that code posts to itself (the window
// kit's 1450, …).
namespace ui {

namespace Event {
constexpr int None = 0;
constexpr int Accepted = 1;
constexpr int NewSelection = 2;
constexpr int ScrollUp = 3;
constexpr int ScrollDown = 4;
constexpr int PageUp = 5;
constexpr int PageDown = 6;
constexpr int ScrollTop = 7;
constexpr int ScrollBottom = 8;
constexpr int Locate = 9;
constexpr int MouseDown = 10;
constexpr int MouseUp = 11;
constexpr int MouseIn = 12;
constexpr int MouseOut = 13;
constexpr int MouseMove = 14;
constexpr int AlertKey = 15;
constexpr int PreAlertKey = 16;
constexpr int Dragging = 17;
constexpr int Drag = 18;
constexpr int Drop = 19;
constexpr int TabChanging = 21;
constexpr int Expanded = 24;
constexpr int Contracted = 25;
constexpr int Rejected = 26;
constexpr int DroppedDown = 28;
constexpr int ColumnResize = 30;
constexpr int HeaderPressed = 31;
constexpr int Selected = 0x101;
constexpr int CloseWindow = 0x201;
constexpr int CloseDown = 0x202;
constexpr int OpenWindow = 0x203;
constexpr int LoseFocus = 0x205;
constexpr int GainFocus = 0x206;
constexpr int Timer = 0x20B;
constexpr int Moved = 0x220;
constexpr int Sized = 0x221;
constexpr int Completed = 0x225;
constexpr int User = 0x400;
}  // namespace Event

// Key codes: the key plus Shift 0x100, Ctrl 0x200, Alt 0x400.
namespace Key {
constexpr int MouseLeft = 1;
constexpr int MouseRight = 2;
constexpr int MouseCenter = 3;
constexpr int MouseLeft2 = 5;  // double click
constexpr int Backspace = 8;
constexpr int Tab = 9;
constexpr int Enter = 13;
constexpr int Esc = 27;
constexpr int Space = 32;
constexpr int PgUp = 33;
constexpr int PgDn = 34;
constexpr int End = 35;
constexpr int Home = 36;
constexpr int Left = 37;
constexpr int Up = 38;
constexpr int Right = 39;
constexpr int Down = 40;
constexpr int Insert = 45;
constexpr int Delete = 46;
constexpr int F1 = 112;
constexpr int F2 = 113;
constexpr int F3 = 114;
constexpr int F4 = 115;
constexpr int F5 = 116;
constexpr int F6 = 117;
constexpr int F7 = 118;
constexpr int F8 = 119;
constexpr int F9 = 120;
constexpr int F10 = 121;
constexpr int F11 = 122;
constexpr int F12 = 123;
constexpr int Semicolon = 186;
constexpr int Equals = 187;
constexpr int Comma = 188;
constexpr int Minus = 189;
constexpr int Period = 190;
constexpr int Slash = 191;
constexpr int Backquote = 192;  // ` (Ctrl+` is a history key)
constexpr int OpenBracket = 219;
constexpr int CloseBracket = 221;
constexpr int Apostrophe = 222;
// The numeric keypad has codes of its own: Pad0 … Pad9 are 96 … 105.
constexpr int Pad0 = 96;
constexpr int Pad1 = 97;
constexpr int Pad2 = 98;
constexpr int Pad3 = 99;
constexpr int Pad4 = 100;
constexpr int Pad5 = 101;
constexpr int Pad6 = 102;
constexpr int Pad7 = 103;
constexpr int Pad8 = 104;
constexpr int Pad9 = 105;
constexpr int PadMultiply = 106;
constexpr int PadPlus = 107;
constexpr int PadMinus = 109;
constexpr int PadDecimal = 110;
constexpr int PadDivide = 111;
constexpr int Shift = 0x100;
constexpr int Ctrl = 0x200;
constexpr int Alt = 0x400;
// Letters and digits are their upper-case character codes: Alt+I is Alt | 'I'.
}  // namespace Key

// The character a key types (letters lower case unless Shift is held), 0 for
// keys that type none.
char keyChar(int keycode);

// Key names as resources write them (key=InsertKey, alert=F7Key,CtrlF2).
int keyFromName(const char* name);

}  // namespace ui
