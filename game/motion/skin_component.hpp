#pragma once
#include <memory>
#include <string>

#include "engine/core/life.hpp"

namespace engine {
class Object;
}
class CharacterWrapperData;

/// The appearance of a character entity: its body, wear, hair and special pieces from the pool.
class SkinComponent {
 public:
  virtual ~SkinComponent() = default;
  /// Shows or hides the helmet piece of the look.
  void EnableHelmet(bool show);
  /// The appearance text of the current look.
  std::string SerializeCharacterWrapper() const;
  /// The body's transform.
  engine::Object* GetTransformWrapper() const;
  /// Returns the pooled pieces and takes a pooled body of that id (mobs and NPCs).
  void SetWrapper(int bodyId);
  /// Applies colours, hair, head pieces and blend shapes without rebuilding the body.
  void SetWrapperInfoOnly(const CharacterWrapperData& wrapperData);
  /// Gives the body that animator controller.
  void ChangeAnimationRuntimeController(const std::string& controller);
  /// Stores the owner GUID on the body so that its colliders map back to the entity.
  void SetOnCharWrapperOwnerGUID(const std::string& guid);
};
