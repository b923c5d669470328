#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/render/bounds.hpp"
#include "engine/scene/component.hpp"

namespace engine {

class Material;
class DrawList;
class Mesh;

/// The base of everything drawn in the world: its materials, its box in the world, shadows, and whether a camera
/// sees it. Visibility is a frustum test against every enabled camera whose culling mask holds the object's layer,
/// made once a frame in the Draw stage, with or without a display; when it changes, every component of the object
/// gets `OnBecameVisible` or `OnBecameInvisible`. A renderer starts invisible.
class Renderer : public Component {
  // What the frame's walk reads of every renderer, kept first: beside the component's own flags, mostly on the line
  // the walk brings in for them anyway. (Renderers started on lines of their own read fewer lines at 200 mobs, but
  // the heap's aligned blocks made the crowds slower by the clock.)
  bool visible_ = false;
  bool registered_ = false;
  bool shadowsOnly_ = false;

 public:
  Renderer();
  ~Renderer() override;

  /// Content paths of the shared materials, one per sub-mesh (authored); read at creation.
  std::vector<std::string> materialPaths;
  /// Casts the sun's character shadow.
  bool castShadows = false;
  /// Is darkened by shadows falling on it.
  bool receiveShadows = true;

  void Fields(FieldVisitor& v) override;
  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  /// The first material as shared with others (null when there is none).
  std::shared_ptr<Material> SharedMaterial() const;
  void SetSharedMaterial(std::shared_ptr<Material> material);
  const std::vector<std::shared_ptr<Material>>& SharedMaterials() const { return materials_; }
  void SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials);
  /// Material `index` as this renderer's own: the first call replaces a shared material by a copy, so changing it
  /// changes only this renderer. Null when there is no material at that index.
  std::shared_ptr<Material> GetMaterial(int index = 0);
  /// Every material as this renderer's own copy.
  const std::vector<std::shared_ptr<Material>>& GetMaterials();
  /// Sets material `index` (growing the list); the renderer draws a null material as nothing.
  void SetMaterial(int index, std::shared_ptr<Material> material);
  int MaterialCount() const { return static_cast<int>(materials_.size()); }

  /// The box in the world, at the object's current pose.
  virtual Bounds WorldBounds() const = 0;
  /// Seen by at least one camera in the last visibility pass.
  bool IsVisible() const { return visible_; }
  /// Drawn by no camera, only into the sun's shadow when it casts one; it is still seen where a camera's view holds
  /// it, so that what watches its visibility (an animator that rests when nobody sees it) goes on as before.
  bool ShadowsOnly() const { return shadowsOnly_; }
  void SetShadowsOnly(bool shadowsOnly) { shadowsOnly_ = shadowsOnly; }

  /// Renderer internals: adds what to draw, placed by `world` (the object's pose, smoothed between physics steps).
  virtual void Submit(DrawList& list, const Mat4& world) = 0;
  /// Renderer internals: records the visibility of this pass and sends the calls when it changed.
  void SetVisible(bool visible);
  /// Every enabled renderer on an active object.
  static const std::vector<Renderer*>& All();
  /// A count of the changes of any renderer's visibility: equal before and after a call, no renderer's changed.
  static std::uint64_t SightChanges();

 protected:
  /// At creation: loads the mesh that an authored `path` names and hands it to `set`; a renderer given no materials
  /// then takes those of the mesh's model. Nothing for an empty path; an error logged when the mesh does not load.
  void LoadAuthoredMesh(const std::string& path, const std::function<void(std::shared_ptr<Mesh>)>& set);

 private:
  void Register();
  void Unregister();

  std::vector<std::shared_ptr<Material>> materials_;
  std::vector<bool> owned_;
};

}  // namespace engine
