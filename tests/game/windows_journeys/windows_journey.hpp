#pragma once
// The fixture of the item windows' journeys: the real game booted on the real content, offline, with a character
// made as the creator makes one, in the world with the HUD showing. Errors that name these windows, their
// templates or their texts fail a journey; the world's own are other journeys' business.
#include <mutex>
#include <string>
#include <vector>

#include "engine/assets/data_assets.hpp"
#include "engine/core/log.hpp"
#include "engine/input/input.hpp"
#include "engine/scene/object.hpp"
#include "engine/widgets/label.hpp"
#include "engine/widgets/ui_root.hpp"
#include "engine/widgets/widget.hpp"
#include "engine/widgets/widgets.hpp"
#include "game/app/app_helper.hpp"
#include "game/app/entity_manager.hpp"
#include "game/data/records/char_info.hpp"
#include "game/entities/character_entity.hpp"
#include "game/progression/player_entity.hpp"
#include "game/progression/player_entity_operator.hpp"
#include "game/progression/player_save_handler.hpp"
#include "game/ui/framework/frontend/lobby_window.hpp"
#include "game/ui/framework/ui_singleton.hpp"
#include "game/ui/framework/widgets/meta_item_slot.hpp"
#include "game/ui/hud/game_play_window.hpp"
#include "tests/support/journey.hpp"

class JourneyWindows : public testing_support::Journey {
 protected:
  using Op = PlayerEntityOperator;

  void SetUp() override {
    testing_support::Journey::SetUp();
    // Listens beside the fixture's own listener, which is replaced: only this area's errors count here.
    engine::Log::SetListener([this](engine::LogLevel level, std::string_view line) {
      if (level != engine::LogLevel::Error) return;
      std::lock_guard lock(mutex_);
      errors_.emplace_back(line);
    });
  }

  void TearDown() override {
    testing_support::Journey::TearDown();
    std::lock_guard lock(mutex_);
    for (auto& error : errors_)
      for (const char* mine :
           {"ui/items", "texts/windows", "InventoryPopUp", "ItemVendorWindow", "BuyItemWindow", "SellItemsWindow",
            "EnchantItemWindow", "CountSelectionPopUp", "CoinWindow", "SpellVendorWindow", "StatsPopUp",
            "PopUpLootPreview", "TutorialPopUp", "QuestLogWindow", "CustomItemInfoModul", "text key"})
        EXPECT_EQ(error.find(mine), std::string::npos) << error;
  }

  /// Boots to the first state, makes a warden offline as the creator does, and enters the world from the lobby.
  void Enter(const std::string& name = "Aldric") {
    Boot();
    ASSERT_TRUE(WaitUntil(
        [] {
          engine::DataAssets::WaitAll();
          return AppHelper::UICollector() != nullptr && !AppHelper::Current()->Loading();
        },
        30));
    Wait(0.5f);
    PlayerSaveHandler::OFFLINE = true;
    Op::ResetCharInfo();
    Op::ApplyClassIndex(0, true, false, 0);
    Op::CreateCharacter(name);
    ASSERT_TRUE(WaitUntil([this] { return Shown<LobbyWindow>() != nullptr; }, 20));
    Wait(0.5f);
    TapOn(Shown<LobbyWindow>(), "Enter");
    ASSERT_TRUE(WaitUntil([this] { return (hud = Shown<GamePlayWindow>()) != nullptr; }, 30));
    // The hero arrives standing; until it has settled on the ground it can change nothing it wears.
    ASSERT_TRUE(WaitUntil(
        [] {
          auto* hero = EntityManager::Current()->GetCharacterEntity(PlayerEntity::MainCharacterGUID());
          return hero && !hero->ChangePositionAndEventsLocked();
        },
        10));
    Wait(1.5f);
  }

  CharInfo& Character() { return *PlayerEntity::CurrentCharacter; }

  template <class T>
  T* Shown() {
    auto* window = UISingleton::Current()->GetWindow<T>();
    return window && window->opened ? window : nullptr;
  }

  /// The object at a path under a window, which must be there.
  static engine::Object* Part(UIWindow* window, const std::string& path) {
    auto* object = window ? window->GetObject().Find(path) : nullptr;
    EXPECT_TRUE(object) << "no " << path;
    return object;
  }

  /// A tap on the middle of a widget, as a finger gives it.
  void TapOn(engine::Object* object) {
    ASSERT_TRUE(object);
    auto* widget = object->GetComponent<engine::Widget>();
    ASSERT_TRUE(widget) << object->Path();
    auto* root = widget->Root();
    ASSERT_TRUE(root);
    engine::Vec2 window = root->WorldToScreen(widget->WorldCenter());
    Tap(window * engine::Vec2(engine::Input::ScreenSize()) / engine::Vec2(engine::Widgets::ScreenSize()));
  }
  void TapOn(UIWindow* window, const std::string& path) { TapOn(Part(window, path)); }

  /// The text a label under a window shows.
  static std::string TextOf(UIWindow* window, const std::string& path) {
    auto* object = Part(window, path);
    auto* label = object ? object->GetComponent<engine::Label>() : nullptr;
    return label ? label->Text() : std::string();
  }

  static std::string T(const char* key) { return engine::Widgets::Text(key); }

  /// How many of an item the character carries, over all stacks.
  int Held(std::uint32_t id) {
    int count = 0;
    for (auto& item : Character().Inventory)
      if (item && item->MetaID() == id) count += item->Count;
    return count;
  }
  /// The shown slot of a list that holds an item of that id.
  template <class Slots>
  static MetaItemSlot* SlotOf(const Slots& slots, std::uint32_t id) {
    for (auto& slot : slots)
      if (slot && slot->ItemContainer && slot->ItemContainer->MetaID() == id && slot->GetObject().ActiveSelf())
        return slot.Get();
    return nullptr;
  }
  /// Sets the gold as the game's own operations change it.
  void Gold(std::uint32_t gold) {
    Op::RemoveGold(Character().GetGold);
    Op::AddGold(gold);
  }

  GamePlayWindow* hud = nullptr;

 private:
  std::mutex mutex_;
  std::vector<std::string> errors_;
};
