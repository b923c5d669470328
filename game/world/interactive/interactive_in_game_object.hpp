#pragma once
#include <string>

#include "engine/core/action.hpp"
#include "engine/core/math.hpp"
#include "engine/scene/component.hpp"

namespace engine {
class Collider;
}
class GamePlayWindow;
class HumanoidWrapper;

/// The callback a use prompt carries: pressing the prompt runs it.
using OnInteractiveActived = engine::Action<>;

/// What every usable world object shares: the HUD prompt it puts up for the local player's character and the
/// recognition of character bodies. Objects that do not derive from the protocol below use these as well.
namespace world_prompt {
/// The HUD window while one exists; none before the HUD has been made.
GamePlayWindow* Hud();
/// The body of a character behind that collider; none for anything else.
HumanoidWrapper* BodyOf(engine::Collider& other);
/// True when the body belongs to the local player's character.
bool IsMainCharacter(const HumanoidWrapper* body);
/// True when the collider is the local player's character's body.
bool IsMainCharacter(engine::Collider& other);
/// The current language's text of a key.
std::string Text(const std::string& key);
/// Puts a prompt keyed by `guid` on the HUD, with the localised `textKey`.
void Show(const engine::Vec3& point, const std::string& guid, const std::string& atlas, const std::string& icon,
          const std::string& textKey, OnInteractiveActived action);
/// Removes the prompt with that key from the HUD; nothing without a HUD.
void Hide(const std::string& guid);
}  // namespace world_prompt

/// The base of usable world objects and NPC services. When the local player's character walks into the object's
/// trigger the object puts a use prompt on the HUD; pressing it runs `BeginExecuteInteractive`, the most derived
/// one; walking out takes the prompt away and runs `Out`. Any character body walking in runs `SomeDo`.
///
/// Authored fields: "GlobalIndex", "ControllerIndex", "Guid", "nameIcon", "text", "atlas", "Ignored", "offset".
class InteractiveInGameObject : public engine::Component {
 public:
  /// The object's index in a world-wide registry (the fog registry writes it for gates and boss fogs).
  std::int32_t GlobalIndex = 0;
  /// The index a boss fog sends in room events.
  std::int32_t ControllerIndex = 0;
  /// The prompt's key on the HUD and the target of quest tasks that ask to use an object.
  std::string Guid;
  /// Sprite name of the prompt icon.
  std::string nameIcon;
  /// Localisation key of the prompt text.
  std::string text;
  /// Sprite atlas of the icon.
  std::string atlas = "icons";
  /// Set: no prompt is offered.
  bool Ignored = false;
  /// The prompt's callback; holds this object's own use step.
  OnInteractiveActived onInteractiveActived;
  /// The prompt stands at the object's position plus this.
  engine::Vec3 offset{0, 1.8f, 0};
  /// This object's prompt is on the HUD.
  bool showed = false;

  void Fields(engine::FieldVisitor& v) override;
  void OnCreate() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;

  /// Whether the prompt is offered to the main character.
  virtual bool Valid() { return true; }
  /// Run when any character body enters the trigger while no prompt is shown.
  virtual void SomeDo(HumanoidWrapper* /*characterWrapper*/) {}
  /// Run when the main character leaves the trigger.
  virtual void Out() {}
  /// The use action; the base hides the prompt.
  virtual void BeginExecuteInteractive();
  /// Removes this object's prompt from that HUD window.
  virtual void ClearCurrent(GamePlayWindow* window);
  /// True while the object offers no prompt.
  virtual bool CheckGlobalDisabled() { return Ignored; }

  /// The HUD prompt of this object goes, and `showed` with it.
  void HidePrompt();
};
