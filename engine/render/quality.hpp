#pragma once

namespace engine {

/// What the game trades between looks and speed. Every setting takes effect from the next frame; the three upload
/// settings are kept and read back as set (uploads here are immediate and far below any budget).
class Quality {
 public:
  /// Frames a second the host's loop aims at; 0 or less for as fast as the display allows. Default 60.
  static int TargetFrameRate();
  static void SetTargetFrameRate(int framesPerSecond);

  /// Bones that move each vertex: 1, 2 or 4 (the strongest influences, renormalised). Other values are taken to
  /// the nearest of those. Default 4.
  static int SkinWeights();
  static void SetSkinWeights(int bones);

  /// Level-of-detail bias: small things far away are skipped, and a larger bias draws them farther (an object is
  /// skipped when its box covers less than 1 / (400 x bias) of the screen's height). Default 1. Clamped to 0.1..10.
  static float LodBias();
  static void SetLodBias(float bias);

  /// Mip levels dropped from every texture at upload: 0 full size, 1 half, 2 quarter, 3 eighth. Clamped to 0..3.
  static int TextureLimit();
  static void SetTextureLimit(int levels);

  /// The sun's character shadows (default on).
  static bool Shadows();
  static void SetShadows(bool enabled);
  /// Size of the shadow map, pixels a side (256..4096, default 1024).
  static int ShadowResolution();
  static void SetShadowResolution(int pixels);
  /// Metres from the main camera within which characters cast shadows (default 30).
  static float ShadowDistance();
  static void SetShadowDistance(float metres);

  /// Particles drawn at most across all systems, a cheap cut for slow devices (default 4000).
  static int ParticleBudget();
  static void SetParticleBudget(int particles);

  /// Upload settings the game saves and restores around scene loads.
  static int AsyncUploadTimeSlice();
  static void SetAsyncUploadTimeSlice(int milliseconds);
  static int AsyncUploadBufferSize();
  static void SetAsyncUploadBufferSize(int megabytes);
  static bool AsyncUploadPersistentBuffer();
  static void SetAsyncUploadPersistentBuffer(bool persistent);

  /// Priority of background loading threads (lower is gentler); kept and applied to the threads the engine starts.
  enum class ThreadPriority { Low = 0, BelowNormal = 1, Normal = 2, High = 4 };
  static ThreadPriority BackgroundLoadingPriority();
  static void SetBackgroundLoadingPriority(ThreadPriority priority);
};

}  // namespace engine
