#pragma once
#include <string>

namespace engine {
class Object;
}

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
};
