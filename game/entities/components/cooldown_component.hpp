#pragma once
#include <map>

/// The running cooldowns of an entity, keyed by cooldown index; slots that share an index share one cooldown.
class CooldownComponent {
 public:
  /// True while the cooldown of that index runs.
  bool CheckCD(int archIndex) const {
    auto found = running_.find(archIndex);
    return found != running_.end() && found->second.left > 0;
  }
  /// Starts (or restarts) the cooldown of that index for `totalcd` seconds.
  void SetToRender(int archIndex, float totalcd) { running_[archIndex] = {totalcd, totalcd}; }
  /// Advances every cooldown by `deltaTime` seconds and forgets the finished ones.
  void Render(float deltaTime) {
    for (auto it = running_.begin(); it != running_.end();) {
      it->second.left -= deltaTime;
      it = it->second.left > 0 ? std::next(it) : running_.erase(it);
    }
  }
  /// Seconds left of the running cooldown, 0 when none.
  float GetCD(int archIndex) const {
    auto found = running_.find(archIndex);
    return found == running_.end() ? 0 : found->second.left;
  }
  /// The full length of the running cooldown, 0 when none.
  float GetTotalCD(int archIndex) const {
    auto found = running_.find(archIndex);
    return found == running_.end() ? 0 : found->second.total;
  }

 private:
  struct Running {
    float left = 0;
    float total = 0;
  };
  std::map<int, Running> running_;
};
