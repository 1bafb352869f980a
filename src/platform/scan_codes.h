// PC keyboard scan codes of the keys the game reads with KeyDown.
#pragma once

namespace Scan {
constexpr int Esc = 1;
constexpr int Minus = 12;
constexpr int Equals = 13;
constexpr int Backspace = 14;
constexpr int Q = 16;
constexpr int R = 19;
constexpr int T = 20;
constexpr int Y = 21;
constexpr int P = 25;
constexpr int Enter = 28;
constexpr int Ctrl = 29;
constexpr int A = 30;
constexpr int H = 35;
constexpr int L = 38;
constexpr int LeftShift = 42;
constexpr int Z = 44;
constexpr int X = 45;
constexpr int C = 46;
constexpr int N = 49;
constexpr int M = 50;
constexpr int Alt = 56;
constexpr int Space = 57;
constexpr int F1 = 59;
constexpr int F2 = 60;
constexpr int F3 = 61;
constexpr int F5 = 63;
constexpr int F9 = 67;  // sound off and on; no screen of the game reads it
constexpr int Up = 72;
constexpr int KeypadMinus = 74;
constexpr int Left = 75;
constexpr int Right = 77;
constexpr int KeypadPlus = 78;
constexpr int Down = 80;
constexpr int Insert = 82;
constexpr int Delete = 83;
constexpr int F11 = 87;
constexpr int F12 = 88;
}  // namespace Scan
