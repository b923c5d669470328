#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/fields.hpp"
#include "engine/core/life.hpp"
#include "game/data/world/instance_reward_provider.hpp"
#include "game/ui/framework/ui_window.hpp"

namespace engine {
class Label;
class Sprite;
}  // namespace engine

/// One siege band: levels above `minLevel` up to `maxLevel`, its reward record and the teleport key of its entry.
class SiegeLimitations {
 public:
  int minLevel = 0;
  int maxLevel = 0;
  int indexReward = 0;
  int worldNumber = 0;
  void Fields(engine::FieldVisitor& v) {
    v("minLevel", minLevel);
    v("maxLevel", maxLevel);
    v("indexReward", indexReward);
    v("worldNumber", worldNumber);
  }
};

/// The siege registration (window 41): the siege of the character's level band with its reward, entered for gold,
/// for siege currency, or for free during one quest stage. Exchange items held are first offered for conversion.
///
/// Authored fields: "siegeLimitations", "countCoinsLabel", "iconItemReward", "actQvFreeIndex".
class SiegeRegistrationWindow : public UIWindow {
 public:
  /// The siege currency, the exchange item and its rate.
  static constexpr std::uint32_t kSiegeCurrency = 69453;
  static constexpr std::uint32_t kExchangeItem = 58307;
  static constexpr int kExchangeRate = 25;

  void Fields(engine::FieldVisitor& v) override;
  UIWindow* Open() override;
  void SClose();

  /// The band of a level: the first that holds it, else the first.
  static int BandOf(const std::vector<SiegeLimitations>& bands, int level);
  void PrepareView();
  void BeginReg();
  void ExchangeCn(bool answer);
  void GiveCoins();
  void Reg(std::uint32_t cost);
  void AcceptRegistation(bool gold);
  void TP(bool go);
  void BeginTravel();

  std::vector<SiegeLimitations> siegeLimitations;
  engine::Ref<engine::Label> countCoinsLabel;
  engine::Ref<engine::Sprite> iconItemReward;
  InstanceRewardData instanceRewardData;
  SiegeLimitations sg;
  int indexForSiege = 0;
  std::string guidTP;
  int actQvFreeIndex = -1;
  bool locker = false;
  std::uint32_t price = 0;
  int excCoins = 0;
};
