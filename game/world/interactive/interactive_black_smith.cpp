/*
 * Offers a smith's services through a conversation menu: enchanting, spheres and, when quests
 * work, a quest talk. BeginExecuteInteractive opens the talk and ties each option to a method;
 * Enchant goes on through a spoken line to its window, and Out ends the talk.
 */
#include "game/ui/framework/ui_singleton.hpp"
#include "game/ui/hud/windows/dialogue_pop_up.hpp"
#include "game/ui/windows/enchant_item_window.hpp"
#include "game/world/interactive/npc_services.hpp"

void InteractiveBlackSmith::Fields(engine::FieldVisitor& v) {
  InteractiveInGameObject::Fields(v);
  v("nameWindow", nameWindow);
  talk.Fields(v);
  v("sphereIds", sphereIds);
}

void InteractiveBlackSmith::BeginExecuteInteractive() {
  talk.Open();
  std::vector<std::string> options = {"npcblack1", "npcblack2", "bs_lvlrune", "bs_buyrune"};
  std::vector<engine::Action<>> actions = {{this, &InteractiveBlackSmith::EnchantEquipment},
                                           {this, &InteractiveBlackSmith::EnchantConsumables},
                                           {this, &InteractiveBlackSmith::LevelSpheres},
                                           {this, &InteractiveBlackSmith::BuySpheres}};
  // Text and action are added together, so both lists keep the same length and order.
  if (NpcConversation::QuestsWork()) {
    options.emplace_back(NpcConversation::kQuestOption);
    actions.emplace_back(this, &InteractiveBlackSmith::QuestPool);
  }
  NpcConversation::ShowMenu(world_prompt::Text(nameWindow), options, actions);
}

void InteractiveBlackSmith::Out() { talk.Leave(kSpeaker, "optalkbs"); }

void InteractiveBlackSmith::Enchant(const std::string& line, int mode) {
  NpcConversation::CloseMenu();
  auto* dialogue = UISingleton::Current()->ShowPopUp<DialoguePopUp>();
  if (!dialogue) return;
  // The window opens from the dialogue's callback, after the spoken line; the mode is captured by
  // value because this call has returned by then.
  dialogue->SetTextPull({kSpeaker}, {line},
                        engine::Action<>([mode] {
                          if (auto* enchant = UISingleton::Current()->ShowPopUp<EnchantItemWindow>())
                            enchant->SetTypeEnchanting(mode);
                        }).TiedTo(*this));
}

void InteractiveBlackSmith::BuySpheres() { NpcConversation::ShowShop(sphereIds, "bs_buyrune", true); }

void InteractiveBlackSmith::QuestPool() {
  // The flag keeps a repeated choice from starting the talk twice. The dials are built on first
  // use and reused while the list is not empty.
  if (talk.called) return;
  if (talk.pooldials.empty()) talk.BuildDials(talk.FirstPool());
  talk.called = true;
  talk.ShowFirstPool(true);
}

TARNMAIN_COMPONENT(InteractiveBlackSmith);
