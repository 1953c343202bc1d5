/*
 * Keeps tweens in one handle table and works out their values from the program clock on demand.
 * CreateTween adds a resting record, SetTween gives it a new target and time span, and
 * GetTweenValue interpolates between From and To. No call here stores progress, so reading a value
 * changes nothing.
 */
#include "gui/tween.h"

#include <cmath>

#include "platform/clock.h"
#include "platform/handle_table.h"

namespace gui {
namespace {

constexpr float kPi = 3.1415927f;

platform::HandleTable<Tween>& Tweens() {
  static platform::HandleTable<Tween> table;   // built on first use, not at start-up
  return table;
}

int64_t Now() { return static_cast<int64_t>(platform::NowMs()); }

}  // namespace

float EaseSineOut(float t) { return std::sin(t * kPi / 2.0f); }
float EaseLinearHalf(float t) { return t < 0.5f ? t / 0.5f : 1.0f; }
// At t = 0.75 this gives (1.5 - 1)^2 = 0.25.
float EaseQuadLate(float t) { return t < 0.5f ? 0.0f : std::pow(t * 2.0f - 1.0f, 2.0f); }
float EaseQuadIn(float t) { return std::pow(t, 2.0f); }
float EaseCosInOut(float t) { return (1.0f - std::cos(t * kPi)) / 2.0f; }

int32_t CreateTween(int32_t number, EasingProcedure easing, float value) {
  if (number != -1 && !platform::IsObjectNumber(number)) return 0;
  auto& table = Tweens();
  int32_t handle = table.Add(std::make_unique<Tween>(Tween{number, easing, value, value, 0, 0}));
  if (handle == 0) return 0;
  if (number == -1) {
    table.Get(handle)->Number = handle;
  } else {
    // The old handle must be looked up before SetNumber, since afterwards the number leads to the
    // new tween.
    int32_t old = table.HandleOfNumber(number);
    table.SetNumber(number, handle);
    if (old) table.Free(old);
  }
  return handle;
}

Tween* TweenByNumber(int32_t tween) { return Tweens().Resolve(tween); }

float GetTweenValue(int32_t tween) {
  const Tween* record = TweenByNumber(tween);
  if (!record) return 0.0f;
  int64_t now = Now();
  // Testing the end first also covers a span of zero or less, so the division below has a divisor
  // of at least 1 ms.
  if (now >= record->EndTime) return record->To;
  if (now < record->StartTime) return record->From;
  float t = static_cast<float>(now - record->StartTime) /
            static_cast<float>(record->EndTime - record->StartTime);
  float factor = record->Easing ? record->Easing(t) : t;
  // From 10 to 20 with EaseQuadIn at t = 0.25, the factor is 0.0625 and the value 10.625.
  return record->From + factor * (record->To - record->From);
}

int32_t SetTween(int32_t tween, float target, float duration, EasingProcedure easing, float delay) {
  Tween* record = TweenByNumber(tween);
  // With an unchanged target, a running move keeps its timing, and the easing passed in is ignored
  // too.
  if (!record || target == record->To) return 0;
  // The value is taken before a new easing replaces the old, so a retarget never jumps.
  record->From = GetTweenValue(tween);
  if (easing) record->Easing = easing;
  record->To = target;
  double now = static_cast<double>(Now());
  // At clock 1000, a delay of 0.5 and a duration of 2 give start 1500 and end 3500.
  double start = now + static_cast<double>(delay) * 1000.0;
  double end = start + static_cast<double>(duration) * 1000.0;
  // Out-of-range or non-finite spans are clamped so the conversion stays defined.
  auto toTime = [](double ms) -> int64_t {
    // The negated test also catches NaN, for which every ordering comparison is false; it becomes
    // 0.
    if (!(ms > -9.0e15)) return ms != ms ? 0 : -9000000000000000LL;
    if (ms > 9.0e15) return 9000000000000000LL;
    return static_cast<int64_t>(std::nearbyint(ms));   // halves to even
  };
  record->StartTime = toTime(start);
  record->EndTime = toTime(end);
  return 0;
}

int32_t SetTweenEasing(int32_t tween, EasingProcedure easing) {
  if (Tween* record = TweenByNumber(tween)) record->Easing = easing;
  return 0;
}

int32_t FreeTween(int32_t tween) {
  auto& table = Tweens();
  table.Free(table.HandleOf(tween));   // also clears its number
  return 0;
}

int32_t FindTween(int32_t tween) { return Tweens().HandleOf(tween); }

float RoundToMultiple(float a, float b) {
  if (b == 0.0f) return a;
  // Negative halves also move away from zero: -7.5 and 5 give -1.5, then -2, then -10.
  return b * std::round(a / b);
}

}  // namespace gui
