// The HUD's spell buttons and the two rows on their turning roller.
#include "engine/core/log.hpp"
#include "engine/core/time.hpp"
#include "engine/scene/object.hpp"
#include "engine/tween/tween.hpp"
#include "game/data/pool/entity_objects_system.hpp"
#include "game/data/records/char_info.hpp"
#include "game/data/spells/spells_storage.hpp"
#include "game/progression/player_entity.hpp"
#include "game/progression/player_entity_operator.hpp"
#include "game/ui/hud/game_play_window.hpp"
#include "game/ui/hud/windows/attuned_spells_button.hpp"
#include "game/ui/hud/windows/spell_roller_widget.hpp"

namespace {

/// The roller's pulse at the end of a turn.
constexpr float kPulseScale = 1.1f;
/// Buttons per row.
constexpr int kRowSize = 3;

}  // namespace

// Resets each button to a blocked, empty state and refills only those whose slot holds a known
// spell. Slots past the end of AttunedSpells, or with no current character, read as -1 and stay
// blocked.
void GamePlayWindow::RedrawSpells() {
  auto character = PlayerEntity::CurrentCharacter;
  for (int i = 0; i < static_cast<int>(attunedSpells.size()); ++i) {
    auto* button = attunedSpells[i].Get();
    if (!button) continue;
    button->CantPress(true);
    button->Clear();
    // Without this, each redraw would stack another handler on the button and one press would cast
    // the spell several times.
    button->Pressed.Clear();
    button->ArchIndex = AttunedSpellsButton::kNoSpell;
    int id = character && i < static_cast<int>(character->AttunedSpells.size()) ? character->AttunedSpells[i] : -1;
    if (id != -1) {
      if (auto spell = EntityObjectsSystem::Current()->GetMetaSpell(id)) {
        button->ArchIndex = spell->ArchIndex;
        button->SetIcon(spell->IconAtlas, spell->IconName);
        button->Sfx = false;
        // The spell id is stored on the button because UseSpellB reads it back as the argument for
        // Pressed.
        button->callBackObject = id;
        button->Pressed += engine::Action<int>(this, &GamePlayWindow::TrySpellCast);
        button->CantPress(false);
      }
    }
    if (button->ArchIndex != AttunedSpellsButton::kNoSpell) button->Redraw();
  }
}

void GamePlayWindow::TrySpellCast(int spellId) { PlayerEntityOperator::ExecuteSpell(spellId); }

void GamePlayWindow::UseSpellB(int indx) {
  // Buttons of both rows lie in one list, so in row 2 the position 1 becomes 1 + 3 = 4.
  int index = currentRow == 1 ? indx : indx + kRowSize;
  if (index < 0 || index >= static_cast<int>(attunedSpells.size())) return;
  auto* button = attunedSpells[index].Get();
  // An empty Pressed marks a slot that RedrawSpells left without a spell.
  if (!button || button->Pressed.Empty()) return;
  int value = button->callBackObject;
  button->Pressed(value);
}

void GamePlayWindow::ChangeSpells() { ChangeRow(0); }

// The argument is ignored: this toggles between the rows, turning one way to row 2 and the
// opposite way back to row 1. Calls during a turn are dropped.
void GamePlayWindow::ChangeRow(int) {
  if (spellRolling) return;
  currentRow = currentRow == 1 ? 2 : 1;
  RedrawSpells();
  StartRoll(currentRow == 2 ? 1 : -1);
}

void GamePlayWindow::ChangeRowSide(int direction) {
  if (spellRolling) return;
  currentRow = currentRow == 1 ? 2 : 1;
  RedrawSpells();
  StartRoll(direction);
}

void GamePlayWindow::SetAlignSpellRoll(int align) { spellRotationAligment = align; }

// Records the direction first, since MoveSpellRoller reads it from the field. With the default
// half turn, a return point at z 0 and direction 1 give a target of z 180, then 360 on the next
// such turn.
void GamePlayWindow::StartRoll(int direction) {
  spellRotationAligment = direction;
  engine::Vec3 from = srw ? srw->GetReturnPoint() : engine::Vec3(0);
  targetPointSR = from + spellRotationPassA * static_cast<float>(direction);
  if (srw) srw->SetTweenReturnPosition(targetPointSR);
  currentTimeRoll = timeRollSR;
  MoveSpellRoller();
  // Set even without a roller object; the countdown in SpellRoll releases it, not the tween.
  spellRolling = true;
}

void GamePlayWindow::MoveSpellRoller() {
  if (!spellRoller) return;
  if (srw) srw->rotated = true;
  // The tween can outlive the window, so its callback goes through a reference that may read as
  // null.
  engine::Ref<GamePlayWindow> self(this);
  // Angles read back in 0..360 while the target keeps counting half turns: turn by the half turn itself.
  engine::Vec3 from = spellRoller->LocalEulerAngles();
  engine::Vec3 end = from + spellRotationPassA * static_cast<float>(spellRotationAligment);
  rollTween_ =
      engine::Tweens::LocalRotate(*spellRoller, end, timeRollSR, engine::RotateMode::FastBeyond360).OnComplete([self] {
        auto* hud = self.Get();
        if (!hud || !hud->spellRoller) return;
        if (hud->srw) hud->srw->rotated = false;
        float half = hud->timeRollSR * 0.5f;
        auto& roller = *hud->spellRoller;
        engine::Ref<engine::Object> held(roller);
        // Pulse after the turn: with the default 0.6 s it grows to 1.1 over 0.3 s and shrinks back
        // over another 0.3 s.
        engine::Tweens::Scale(roller, kPulseScale, half).OnComplete([held, half] {
          if (auto* object = held.Get()) engine::Tweens::Scale(*object, 1.0f, half);
        });
      });
}

// Takes one fixed step off the countdown per call, so it has to run once per fixed step for the
// lock to last as long as the turn.
void GamePlayWindow::SpellRoll() {
  currentTimeRoll -= engine::Time::FixedStep();
  if (currentTimeRoll <= 0) EndRoll();
}

// Row changes are accepted again from here.
void GamePlayWindow::EndRoll() {
  if (spellRoller) spellRoller->SetLocalScale(engine::Vec3(1));
  spellRolling = false;
}
