/*
 * Evaluates keyed values over time: cubic Hermite interpolation for curves, linear or stepped
 * blending for gradients. A curve sorts its keys when built and after each field visit, because
 * evaluation binary-searches them. A gradient's key lists are public and may be in any order, so
 * its lookups scan every key.
 */
#include "engine/core/curve.hpp"

#include <algorithm>

#include "engine/core/fields.hpp"

namespace engine {

Curve::Curve(std::vector<Key> keys) : keys_(std::move(keys)) {
  std::stable_sort(keys_.begin(), keys_.end(), [](const Key& a, const Key& b) { return a.time < b.time; });
}

Curve Curve::Linear(float t0, float v0, float t1, float v1) {
  // With both tangents equal to this slope the cubic is a straight line: (0, 0) to (2, 1) gives
  // slope 0.5, and time 1 evaluates to 0.5. Equal times would divide by zero, so they get 0.
  float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0;
  return Curve({{t0, v0, slope, slope}, {t1, v1, slope, slope}});
}

Curve Curve::Constant(float value) { return Curve({{0, value, 0, 0}}); }

float Curve::Evaluate(float time) const {
  if (keys_.empty()) return 0;
  if (time <= keys_.front().time) return keys_.front().value;
  if (time >= keys_.back().time) return keys_.back().value;
  // A time strictly between the end keys has a key on each side. Where keys share a time, the last
  // of them becomes `a`, so the curve steps there.
  auto next = std::upper_bound(keys_.begin(), keys_.end(), time, [](float t, const Key& k) { return t < k.time; });
  const Key& b = *next;
  const Key& a = *(next - 1);
  float span = b.time - a.time;
  if (span <= 0) return b.value;
  float t = (time - a.time) / span;
  float t2 = t * t, t3 = t2 * t;
  float h00 = 2 * t3 - 3 * t2 + 1, h10 = t3 - 2 * t2 + t, h01 = -2 * t3 + 3 * t2, h11 = t3 - t2;
  // Tangents are per unit of time while t runs from 0 to 1, hence the factor `span`.
  return h00 * a.value + h10 * span * a.outTangent + h01 * b.value + h11 * span * b.inTangent;
}

void Curve::Key::Fields(FieldVisitor& v) {
  v("time", time);
  v("value", value);
  v("inTangent", inTangent);
  v("outTangent", outTangent);
}

void Curve::Fields(FieldVisitor& v) {
  v("keys", keys_);
  std::stable_sort(keys_.begin(), keys_.end(), [](const Key& a, const Key& b) { return a.time < b.time; });
}

namespace {

/// The keys on either side of `time` (the same key twice past an end), whatever order the keys are in.
template <class Key>
std::pair<const Key*, const Key*> Bracket(const std::vector<Key>& keys, float time) {
  // `keys` must not be empty. Among equal times `before` takes the last key and `after` the first.
  const Key *before = nullptr, *after = nullptr, *first = &keys.front(), *last = &keys.front();
  for (const Key& key : keys) {
    if (key.time <= time && (!before || key.time >= before->time)) before = &key;
    if (key.time >= time && (!after || key.time < after->time)) after = &key;
    if (key.time < first->time) first = &key;
    if (key.time >= last->time) last = &key;
  }
  return {before ? before : first, after ? after : last};
}

template <class Key, class Value>
Value Blend(const std::vector<Key>& keys, float time, bool fixed, Value Key::*value) {
  auto [before, after] = Bracket(keys, time);
  float span = after->time - before->time;
  if (before == after || span <= 0) return fixed ? after->*value : before->*value;
  // A stepped key covers the stretch leading up to it: with keys at 0 and 1, time 0.25 gives the
  // value at 1.
  if (fixed) return after->*value;
  return Lerp(before->*value, after->*value, (time - before->time) / span);
}

template <class Key>
void SortByTime(std::vector<Key>& keys) {
  std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) { return a.time < b.time; });
}

}  // namespace

Color Gradient::Evaluate(float time) const {
  time = Clamp01(time);
  Color color = colorKeys.empty() ? Color::White() : Blend(colorKeys, time, fixed, &ColorKey::color);
  // Overwrites any alpha the colour keys carried.
  color.a = alphaKeys.empty() ? 1.0f : Blend(alphaKeys, time, fixed, &AlphaKey::alpha);
  return color;
}

void Gradient::ColorKey::Fields(FieldVisitor& v) {
  v("time", time);
  v("color", color);
}
void Gradient::AlphaKey::Fields(FieldVisitor& v) {
  v("time", time);
  v("alpha", alpha);
}
void Gradient::Fields(FieldVisitor& v) {
  v("colorKeys", colorKeys);
  v("alphaKeys", alphaKeys);
  v("fixed", fixed);
  SortByTime(colorKeys);
  SortByTime(alphaKeys);
}

}  // namespace engine
