/*
 * Plays one keyed clip at a time by writing sampled values straight into scene objects found by
 * name. Clips gather in `loaded_`, from the paths in `clips` or through AddClip. Play picks one by
 * name, binds its tracks to objects and poses its start; Advance then moves `time_`, wraps or
 * clamps it, poses again and fires the events passed. `playing_` is an index into `loaded_`, with
 * -1 for nothing playing. Event listeners may call back into the player, so `playing_` and `time_`
 * are set before events fire.
 */
#include "engine/animation/animation.hpp"

#include <algorithm>
#include <cmath>

#include "engine/animation/mesh_link.hpp"
#include "engine/assets/resources.hpp"
#include "engine/core/log.hpp"
#include "engine/scene/object.hpp"

namespace engine {

TARNMAIN_COMPONENT(Animation);

namespace {

std::vector<Ref<Animation>>& Registry() {
  static std::vector<Ref<Animation>> players;
  return players;
}

Object* FindNamed(Object& root, const std::string& name) {
  // A track may name the player's own object, so the root is tried before the objects under it.
  if (root.Name() == name) return &root;
  return root.FindDeep(name);
}

}  // namespace

struct Animation::Loaded {
  std::string name;
  std::shared_ptr<const AnimationClip> clip;
  /// The object each track moves, or null.
  std::vector<Ref<Object>> targets;
  // Set by the first Play of this clip and not cleared afterwards, so the search by bone name runs
  // once per clip.
  bool bound = false;
};

void Animation::Fields(FieldVisitor& v) {
  v("clips", clips);
  v("clip", clip);
  v("playAutomatically", playAutomatically);
  v("wrapMode", wrapMode);
  v("speed", speed);
}

void Animation::OnCreate() {
  auto& registry = Registry();
  // References to destroyed players turn null but stay in the list until the next player is
  // created, which is why All tests each one too.
  std::erase_if(registry, [](const Ref<Animation>& player) { return !player; });
  registry.emplace_back(this);
  LoadClips();
}

void Animation::OnEnable() {
  // The flag outlives a disable, so switching the object off and on again does not restart the
  // default clip.
  if (playAutomatically && !autoPlayed_) {
    autoPlayed_ = true;
    Play();
  }
}

void Animation::OnDestroy() { loaded_.clear(); }

std::vector<Animation*> Animation::All() {
  std::vector<Animation*> found;
  All(found);
  return found;
}

void Animation::All(std::vector<Animation*>& out) {
  out.clear();
  for (const auto& player : Registry())
    if (player && player->IsActiveAndEnabled()) out.push_back(player.Get());
}

// Paths added to `clips` since the last look are read now; each is read once.
void Animation::LoadClips() {
  for (const auto& path : clips) {
    if (std::find(readPaths_.begin(), readPaths_.end(), path) != readPaths_.end()) continue;
    // Noted before the load, so a path that fails to load is not tried again at every Play.
    readPaths_.push_back(path);
    if (auto loaded = Resources::Load<AnimationClip>(path)) AddClip(loaded);
  }
}

void Animation::AddClip(std::shared_ptr<const AnimationClip> newClip, std::string name) {
  if (!newClip) return;
  auto loaded = std::make_shared<Loaded>();
  if (name.empty())
    loaded->name = newClip->name;
  else
    loaded->name = std::move(name);
  loaded->clip = std::move(newClip);
  // Names are not checked for duplicates: Play searches from the front, so the clip added first
  // wins.
  loaded_.push_back(std::move(loaded));
}

void Animation::Bind(Loaded& loaded) {
  loaded.targets.clear();
  // A bone that is not found still gets a null entry, because Pose pairs `targets[i]` with
  // `tracks[i]` by index.
  for (const auto& track : loaded.clip->tracks) loaded.targets.emplace_back(FindNamed(GetObject(), track.bone));
  loaded.bound = true;
}

bool Animation::Play() {
  LoadClips();
  if (loaded_.empty()) return false;
  return Play(clip.empty() ? loaded_.front()->name : clip);
}

bool Animation::Play(std::string_view clipName) {
  LoadClips();
  for (std::size_t i = 0; i < loaded_.size(); ++i) {
    if (loaded_[i]->name != clipName) continue;
    if (!loaded_[i]->bound) Bind(*loaded_[i]);
    playing_ = static_cast<int>(i);
    time_ = 0;
    Pose(*loaded_[i], 0);
    // Events count as due after `from` and up to `to`, so starting at -1 lets an event at time 0
    // fire.
    FireEvents(*loaded_[i], -1, 0);
    return true;
  }
  Log::Error("{}: the clip player has no clip \"{}\"", GetObject().Path(), clipName);
  return false;
}

void Animation::Stop() { playing_ = -1; }

bool Animation::IsPlaying(std::string_view clipName) const {
  return playing_ >= 0 && loaded_[playing_]->name == clipName;
}

void Animation::Pose(const Loaded& loaded, float clipTime) {
  const auto& tracks = loaded.clip->tracks;
  for (std::size_t i = 0; i < tracks.size(); ++i) {
    Object* target = loaded.targets[i].Get();
    // Null when the bone was not found at binding or has been destroyed since; the other tracks
    // still play.
    if (!target) continue;
    const auto& track = tracks[i];
    switch (track.property) {
      case AnimationClip::Property::Translation:
        target->SetLocalPosition(AnimationClip::SampleVec3(track, clipTime));
        break;
      case AnimationClip::Property::Rotation:
        target->SetLocalRotation(AnimationClip::SampleQuat(track, clipTime));
        break;
      case AnimationClip::Property::Scale: target->SetLocalScale(AnimationClip::SampleVec3(track, clipTime)); break;
      case AnimationClip::Property::Weights: {
        std::vector<float> weights(track.width);
        AnimationClip::SampleWeights(track, clipTime, weights.data());
        MeshLink::SetBlendShapes(*target, weights.data(), track.width);
        break;
      }
    }
  }
}

void Animation::FireEvents(const Loaded& loaded, float from, float to) {
  // The due events are copied first, so a listener that changes the player's clips cannot disturb
  // this loop.
  std::vector<AnimationEvent> due;
  for (const auto& event : loaded.clip->events)
    if (event.time > from && event.time <= to) due.push_back(event);
  Ref<Object> alive(&GetObject());
  for (const auto& event : due) {
    // Listeners are listed anew for each event and held by Ref, since a handler may add or remove
    // components while the list is walked.
    std::vector<Ref<Component>> listeners;
    for (const auto& component : GetObject().Components()) listeners.emplace_back(component.get());
    for (auto& listener : listeners) {
      if (!alive) return;
      if (listener && listener->IsActiveAndEnabled()) listener->OnAnimationEvent(event.name, event.number, event.text);
    }
  }
}

void Animation::Advance(float seconds) {
  if (playing_ < 0) return;
  auto loaded = loaded_[playing_];  // held: an event may stop or replace it
  float length = loaded->clip->length;
  float before = time_;
  // `time_` is not wrapped here: a looping clip of 2 seconds reads 5 after two and a half passes,
  // and only `sampleAt` comes back to 1.
  time_ += seconds * speed;
  float sampleAt = time_;
  bool ends = false;
  switch (wrapMode) {
    case WrapMode::Loop: sampleAt = Repeat(time_, length); break;
    case WrapMode::PingPong: sampleAt = PingPong(time_, length); break;
    case WrapMode::ClampForever: sampleAt = std::min(time_, length); break;
    case WrapMode::Once:
      sampleAt = std::min(time_, length);
      ends = time_ >= length;
      break;
  }
  Pose(*loaded, sampleAt);
  if (wrapMode == WrapMode::Loop && length > 0) {
    float a = before, b = time_;
    float passA = std::floor(a / length), passB = std::floor(b / length);
    // With length 2, a step from 1.5 to 2.5 goes from pass 0 to pass 1: events after 1.5 up to 2
    // fire first, then those from the start up to 0.5.
    if (passA == passB) {
      FireEvents(*loaded, a - passA * length, b - passB * length);
    } else {
      FireEvents(*loaded, a - passA * length, length);
      FireEvents(*loaded, -1, b - passB * length);
    }
  } else if (wrapMode != WrapMode::PingPong) {
    // Both ends are clamped, so once the time is past the end the window is empty and an event on
    // the last key does not fire again each frame.
    FireEvents(*loaded, std::min(before, length), std::min(time_, length));
  }
  // A listener may have stopped the player or started another clip, and that other clip must go on
  // playing.
  if (ends && playing_ >= 0 && loaded_[playing_] == loaded) playing_ = -1;
}

}  // namespace engine
