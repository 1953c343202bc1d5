// Tweens: floats that move between two values over a span of the program clock, shaped by an
// easing procedure. Values are computed when read, so nothing advances per frame.
// Main thread only.
#pragma once

#include <cstdint>

namespace gui {

// --- Easing ------------------------------------------------------------------------------------
using EasingProcedure = float (*)(float t);   // progress 0 <= t < 1 -> factor

float EaseSineOut(float t);      // sin(t * pi / 2)
float EaseLinearHalf(float t);   // t / 0.5 before half time, then 1
float EaseQuadLate(float t);     // 0 before half time, then (2t - 1)^2
float EaseQuadIn(float t);       // t^2
float EaseCosInOut(float t);     // (1 - cos(t * pi)) / 2

// --- Record ------------------------------------------------------------------------------------
struct Tween {
  int32_t Number;            // 0..65535, or its own handle when created with -1
  EasingProcedure Easing;    // null: linear
  float From;                // value before and at StartTime
  float To;                  // value at and after EndTime
  int64_t StartTime;         // ms of the program clock
  int64_t EndTime;           // ms of the program clock
};

// --- Operations --------------------------------------------------------------------------------
// A tween argument is a number 0..65535 or a handle; one that names no live tween makes every
// operation do nothing (GetTweenValue then gives 0.0).

// A tween holding value at once. number -1: anonymous; 0..65535: replaces the tween under that
// number. Returns the new tween's handle (65536 or more), or 0 for any other number.
int32_t CreateTween(int32_t number, EasingProcedure easing, float value);
// Moves from the current value to target over duration seconds after delay seconds. A target
// equal to the current To changes nothing; a null easing keeps the old one. Returns 0.
int32_t SetTween(int32_t tween, float target, float duration, EasingProcedure easing, float delay);
float GetTweenValue(int32_t tween);
int32_t SetTweenEasing(int32_t tween, EasingProcedure easing);   // null: linear; returns 0
int32_t FreeTween(int32_t tween);                                // returns 0
int32_t FindTween(int32_t tween);           // the live tween's handle, or 0
Tween* TweenByNumber(int32_t tween);        // the record, or null

// b * n with n the integer nearest to a / b, halves away from zero (7.5, 5 -> 10). b = 0
// cannot snap and gives a unchanged.
float RoundToMultiple(float a, float b);

}  // namespace gui
