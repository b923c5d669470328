#pragma once
#include <string>
#include <vector>

#include "engine/core/action.hpp"
#include "engine/core/life.hpp"
#include "engine/core/math.hpp"
#include "engine/scene/component.hpp"
#include "game/data/items/item_container.hpp"

/// A sacrifice altar: the player pays a list of items to be carried to a teleport point; the passage is free once
/// a quest and a checkpoint say it was earned. It drives a quest at the destination and may hand out a key item.
///
/// Authored fields: "ids", "counts", "Guid", "nameIcon", "atlas", "offset", "tpId", "qvInd", "qvIndCompleted",
/// "lockabletpind", "itemIdGiveaway", "bossRequired".
class InteractiveCFCBonfire : public engine::Component {
 public:
  /// The fixed prompt text.
  static constexpr const char* kPromptText = "npccfc";

  /// The price: catalog ids and counts, in parallel; a count of 1 takes the whole inventory entry.
  std::vector<std::int32_t> ids;
  std::vector<std::int32_t> counts;
  /// The price as a list to show, built at creation.
  std::vector<ItemRef> loot;
  std::string Guid;
  std::string nameIcon = "item_soul";
  std::string atlas = "icons";
  engine::Vec3 offset{0, 1.5f, 0};
  bool showed = false;
  engine::Action<> onInteractiveActived;
  /// Teleport-point key of the destination.
  std::int32_t tpId = 0;
  std::int32_t qvInd = 34;
  std::int32_t qvIndCompleted = 33;
  std::int32_t lockabletpind = 28;
  std::int32_t itemIdGiveaway = 0;
  std::int32_t bossRequired = 0;

  void Fields(engine::FieldVisitor& v) override;
  void OnCreate() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;

  /// The use: the key item when it is due, then the price list with its take action.
  void BeginExecuteInteractive();
  /// The take action of the price list.
  void Pay();
  /// True when the character holds every price entry.
  bool CanPay() const;
  /// True when the passage is free.
  bool FreePassage() const;
  /// True when the key item is due now.
  bool KeyItemDue() const;

 private:
  void Teleport();
};

/// A trigger at a passage that lets the player through only while the inventory holds a badge; the badge is handed
/// out once the second boss has been beaten.
///
/// Authored fields: "ids", "gate".
class InteractiveChecker : public engine::Component {
 public:
  /// The boss whose defeat releases the badge.
  static constexpr int kBadgeBoss = 2;

  std::int32_t ids = 0;
  ItemRef loot;
  engine::Ref<engine::Object> gate;

  void Fields(engine::FieldVisitor& v) override;
  void OnCreate() override;
  void OnTriggerEnter(engine::Collider& other) override;
};
