#include "engine/core/curve.hpp"

#include <algorithm>

#include "engine/core/fields.hpp"

namespace engine {

Curve::Curve(std::vector<Key> keys) : keys_(std::move(keys)) {
  std::stable_sort(keys_.begin(), keys_.end(), [](const Key& a, const Key& b) { return a.time < b.time; });
}

Curve Curve::Linear(float t0, float v0, float t1, float v1) {
  float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0;
  return Curve({{t0, v0, slope, slope}, {t1, v1, slope, slope}});
}

Curve Curve::Constant(float value) { return Curve({{0, value, 0, 0}}); }

float Curve::Evaluate(float time) const {
  if (keys_.empty()) return 0;
  if (time <= keys_.front().time) return keys_.front().value;
  if (time >= keys_.back().time) return keys_.back().value;
  auto next = std::upper_bound(keys_.begin(), keys_.end(), time, [](float t, const Key& k) { return t < k.time; });
  const Key& b = *next;
  const Key& a = *(next - 1);
  float span = b.time - a.time;
  if (span <= 0) return b.value;
  float t = (time - a.time) / span;
  float t2 = t * t, t3 = t2 * t;
  float h00 = 2 * t3 - 3 * t2 + 1, h10 = t3 - 2 * t2 + t, h01 = -2 * t3 + 3 * t2, h11 = t3 - t2;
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

Color Gradient::Evaluate(float time) const {
  time = Clamp01(time);
  Color color = Color::White();
  if (!colorKeys.empty()) {
    const ColorKey* before = &colorKeys.front();
    const ColorKey* after = &colorKeys.back();
    for (auto& key : colorKeys) {
      if (key.time <= time) before = &key;
    }
    for (auto it = colorKeys.rbegin(); it != colorKeys.rend(); ++it)
      if (it->time >= time) after = &*it;
    if (time <= colorKeys.front().time) {
      color = colorKeys.front().color;
    } else if (time >= colorKeys.back().time) {
      color = colorKeys.back().color;
    } else if (fixed) {
      color = after->color;
    } else {
      float span = after->time - before->time;
      color = span > 0 ? Lerp(before->color, after->color, (time - before->time) / span) : after->color;
    }
  }
  float alpha = 1;
  if (!alphaKeys.empty()) {
    if (time <= alphaKeys.front().time) {
      alpha = alphaKeys.front().alpha;
    } else if (time >= alphaKeys.back().time) {
      alpha = alphaKeys.back().alpha;
    } else {
      for (std::size_t i = 1; i < alphaKeys.size(); ++i) {
        if (alphaKeys[i].time >= time) {
          auto& a = alphaKeys[i - 1];
          auto& b = alphaKeys[i];
          float span = b.time - a.time;
          alpha = fixed || span <= 0 ? b.alpha : Lerp(a.alpha, b.alpha, (time - a.time) / span);
          break;
        }
      }
    }
  }
  color.a = alpha;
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
}

}  // namespace engine
