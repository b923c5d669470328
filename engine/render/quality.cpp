/*
 * Holds the quality settings as one set of values for the whole program. Setters with a limited
 * range correct the value before storing it, so readers can use it unchecked; the others store
 * what they are given. Nothing is pushed to the users of a setting: they see a change when they
 * next read it.
 */
#include "engine/render/quality.hpp"

#include <algorithm>

namespace engine {
namespace {

// These defaults do not pass through the setters, so they must lie within the setters' ranges
// themselves.
struct State {
  int frameRate = 60;
  int skinWeights = 4;
  float lodBias = 1;
  int textureLimit = 0;
  bool shadows = true;
  int shadowResolution = 1024;
  float shadowDistance = 30;
  int particleBudget = 4000;
  int uploadSlice = 2;
  int uploadBuffer = 16;
  bool uploadPersistent = true;
  Quality::ThreadPriority priority = Quality::ThreadPriority::Normal;
};

// Built on the first call, so settings can be used even while other statics are being initialised.
State& S() {
  static State state;
  return state;
}

}  // namespace

int Quality::TargetFrameRate() { return S().frameRate; }
void Quality::SetTargetFrameRate(int framesPerSecond) { S().frameRate = framesPerSecond; }

int Quality::SkinWeights() { return S().skinWeights; }
// 3 goes up to 4, while 0 and negative counts become 1.
void Quality::SetSkinWeights(int bones) { S().skinWeights = bones <= 1 ? 1 : bones <= 2 ? 2 : 4; }

float Quality::LodBias() { return S().lodBias; }
void Quality::SetLodBias(float bias) { S().lodBias = std::clamp(bias, 0.1f, 10.0f); }

int Quality::TextureLimit() { return S().textureLimit; }
// Each level halves the sides, so the limit of 3 turns 1024 pixels into 128.
void Quality::SetTextureLimit(int levels) { S().textureLimit = std::clamp(levels, 0, 3); }

bool Quality::Shadows() { return S().shadows; }
void Quality::SetShadows(bool enabled) { S().shadows = enabled; }
int Quality::ShadowResolution() { return S().shadowResolution; }
// Clamped but not rounded to a power of two: 1000 stays 1000.
void Quality::SetShadowResolution(int pixels) { S().shadowResolution = std::clamp(pixels, 256, 4096); }
float Quality::ShadowDistance() { return S().shadowDistance; }
void Quality::SetShadowDistance(float metres) { S().shadowDistance = std::max(1.0f, metres); }

int Quality::ParticleBudget() { return S().particleBudget; }
// Zero is allowed and draws no particles, though systems go on simulating.
void Quality::SetParticleBudget(int particles) { S().particleBudget = std::max(0, particles); }

int Quality::AsyncUploadTimeSlice() { return S().uploadSlice; }
void Quality::SetAsyncUploadTimeSlice(int milliseconds) { S().uploadSlice = milliseconds; }
int Quality::AsyncUploadBufferSize() { return S().uploadBuffer; }
void Quality::SetAsyncUploadBufferSize(int megabytes) { S().uploadBuffer = megabytes; }
bool Quality::AsyncUploadPersistentBuffer() { return S().uploadPersistent; }
void Quality::SetAsyncUploadPersistentBuffer(bool persistent) { S().uploadPersistent = persistent; }

Quality::ThreadPriority Quality::BackgroundLoadingPriority() { return S().priority; }
void Quality::SetBackgroundLoadingPriority(ThreadPriority priority) { S().priority = priority; }

}  // namespace engine
