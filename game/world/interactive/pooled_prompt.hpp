#pragma once
#include <string>

#include "engine/core/action.hpp"
#include "engine/core/math.hpp"
#include "game/data/pool/subject_entity.hpp"

/// A pooled object that offers a use prompt to the local player's character, as chests and loot piles do: the
/// prompt's authored look, its callback bound to the object's use step, and putting it up and taking it down.
/// A pooled object going back to its pool forgets that its prompt was up.
///
/// Authored fields: those of the pooled object, "Guid", "nameIcon", "text", "atlas", "offset".
class PooledPrompt : public SubjectEntity {
 public:
  std::string Guid;
  std::string nameIcon;
  std::string text;
  std::string atlas = "icons";
  engine::Vec3 offset{0};
  /// This object's prompt is on the HUD.
  bool showed = false;
  engine::Action<> onInteractiveActived;

  void Fields(engine::FieldVisitor& v) override;
  void OnCreate() override;
  void Disable() override;

  /// The use, run by the prompt.
  virtual void BeginExecuteInteractive() = 0;

 protected:
  PooledPrompt(std::string icon, std::string textKey, engine::Vec3 promptOffset);
  /// Puts the prompt up above the object.
  void ShowPrompt();
  /// Takes the prompt down.
  void HidePrompt();
};
