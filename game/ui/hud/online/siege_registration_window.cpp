/*
 * Registers the character for the siege of its level band and teleports there once the entry is
 * paid or waived. PrepareView fixes the band and its reward record at opening, and later steps
 * read them from sg and instanceRewardData. BeginReg leads either to the free notice or to the
 * payment question, whose answer AcceptRegistation turns into a gold or currency payment; both
 * routes end in TP. locker keeps a second payment from starting.
 */
#include "game/ui/hud/online/siege_registration_window.hpp"

#include "engine/scene/object.hpp"
#include "engine/widgets/label.hpp"
#include "engine/widgets/sprite.hpp"
#include "game/app/app_helper.hpp"
#include "game/app/game_judge.hpp"
#include "game/data/items/item_container.hpp"
#include "game/data/records/char_info.hpp"
#include "game/progression/player_entity.hpp"
#include "game/progression/player_entity_operator.hpp"
#include "game/progression/quest_system.hpp"
#include "game/ui/framework/ui_operation.hpp"
#include "game/ui/framework/ui_singleton.hpp"
#include "game/ui/hud/online/after_travel.hpp"
#include "game/ui/hud/windows/accept_window.hpp"

TARNMAIN_COMPONENT(SiegeRegistrationWindow);
TARNMAIN_UI_OPERATION(SiegeRegistrationWindow, SClose);
TARNMAIN_UI_OPERATION(SiegeRegistrationWindow, BeginReg);

namespace {

/// The quest stage of the free entry lies strictly between these task indexes.
constexpr int kFreeStageAfter = 0, kFreeStageBefore = 3;

// May return null, so callers test the result before showing a question.
AcceptWindow* Ask() { return UISingleton::Current()->ShowPopUp<AcceptWindow>(); }

}  // namespace

void SiegeRegistrationWindow::Fields(engine::FieldVisitor& v) {
  UIWindow::Fields(v);
  v("siegeLimitations", siegeLimitations);
  v("countCoinsLabel", countCoinsLabel);
  v("iconItemReward", iconItemReward);
  v("actQvFreeIndex", actQvFreeIndex);
}

UIWindow* SiegeRegistrationWindow::Open() {
  // The one place that clears the lock: after a payment or a departure begins, registration stays
  // shut until the window is opened again.
  locker = false;
  PrepareView();
  return UIWindow::Open();
}

void SiegeRegistrationWindow::SClose() { Close(); }

int SiegeRegistrationWindow::BandOf(const std::vector<SiegeLimitations>& bands, int level) {
  // The lower limit is exclusive and the upper inclusive, so bands can share a border: with 0 to
  // 10 and 10 to 20, level 10 falls in the first and 11 in the second. An empty list also gives 0,
  // which is why PrepareView checks the size before indexing.
  for (int i = 0; i < static_cast<int>(bands.size()); ++i)
    if (bands[i].minLevel < level && level <= bands[i].maxLevel) return i;
  return 0;
}

void SiegeRegistrationWindow::PrepareView() {
  indexForSiege = BandOf(siegeLimitations, PlayerEntityOperator::MainLvL());
  sg = indexForSiege < static_cast<int>(siegeLimitations.size()) ? siegeLimitations[indexForSiege] : SiegeLimitations{};
  // When the provider or the record is absent, instanceRewardData keeps its previous content.
  if (auto rewards = AppHelper::IRProvider(); rewards && rewards->Get(sg.indexReward))
    instanceRewardData = *rewards->Get(sg.indexReward);
  if (countCoinsLabel) countCoinsLabel->SetText(std::to_string(instanceRewardData.coinRewardCount));
  if (iconItemReward) {
    iconItemReward->SetAtlas(instanceRewardData.atlasPreviewReward);
    iconItemReward->SetSpriteName(instanceRewardData.iconName);
  }
  if (PlayerEntityOperator::GetItem(kExchangeItem))
    if (auto* accept = Ask())
      accept->Show(after_travel::Text("iap_battlePass"),
                   engine::Action<bool>(this, &SiegeRegistrationWindow::ExchangeCn),
                   after_travel::Text("iap_battlePass_ok"));
}

void SiegeRegistrationWindow::ExchangeCn(bool) {
  // Either answer converts, as the offer always has.
  auto stack = PlayerEntityOperator::GetItem(kExchangeItem);
  // The stack is looked up anew, as it may have gone while the question was open.
  if (!stack) return;
  // Read before the removal, because GiveCoins runs after the stack has left the inventory.
  excCoins = stack->Count;
  engine::Ref<SiegeRegistrationWindow> self(this);
  PlayerEntityOperator::RemoveFromInventory(stack, [self] {
    AppHelper::Current()->DeferredInvoke([self] {
      if (auto* window = self.Get()) window->GiveCoins();
    });
  });
}

void SiegeRegistrationWindow::GiveCoins() {
  // Four exchange items, for example, bring 4 * 25 = 100 units of siege currency.
  PlayerEntityOperator::AddItemInInventory(kSiegeCurrency, 0, excCoins * kExchangeRate, true);
}

void SiegeRegistrationWindow::BeginReg() {
  price = static_cast<std::uint32_t>(instanceRewardData.payForEnter);
  auto* quests = QuestSystem::Current();
  // The free entry needs a working quest system and the quest actQvFreeIndex at task 1 or 2, the
  // values strictly between 0 and 3. In other cases the entry is paid.
  if (quests->working)
    for (auto& order : quests->executionList)
      if (order && order->IndexQuest == actQvFreeIndex && kFreeStageAfter < order->CurrentTaskIndex &&
          order->CurrentTaskIndex < kFreeStageBefore) {
        if (auto* accept = Ask())
          accept->Show(after_travel::Text("siegeFreeNotice"), engine::Action<bool>(this, &SiegeRegistrationWindow::TP),
                       after_travel::Text("rdy"));
        // Leaves before Reg, so the payment question does not follow the free notice.
        return;
      }
  Reg(price);
}

void SiegeRegistrationWindow::Reg(std::uint32_t cost) {
  if (auto* accept = Ask())
    accept->ShowThird(after_travel::Text("siegePaymentNotice"),
                      engine::Action<bool>(this, &SiegeRegistrationWindow::AcceptRegistation),
                      after_travel::Text("69453") + " (" + std::to_string(instanceRewardData.payForEnterTarn) + ")",
                      after_travel::Text("siegeRegPayCount") + " " + std::to_string(cost));
}

// The answer is a choice of payment, not a yes or no: false pays with siege currency and true with
// gold.
void SiegeRegistrationWindow::AcceptRegistation(bool gold) {
  if (locker) return;
  if (!gold) {
    // Checked before locking, so a player who is short can still choose the other payment.
    if (PlayerEntityOperator::CheckConsume(kSiegeCurrency) < instanceRewardData.payForEnterTarn) {
      after_travel::Warn("notencoins");
      return;
    }
    // Locked as the payment starts: its save completes later, and a second registration meanwhile would pay twice.
    locker = true;
    engine::Ref<SiegeRegistrationWindow> self(this);
    PlayerEntityOperator::PayConsumeItem(kSiegeCurrency, instanceRewardData.payForEnterTarn, [self] {
      AppHelper::Current()->DeferredInvoke([self] {
        if (auto* window = self.Get()) window->TP(true);
      });
    });
    // The travel is started by the payment's callback, not from here.
    return;
  }
  price = static_cast<std::uint32_t>(instanceRewardData.payForEnter);
  auto character = PlayerEntity::CurrentCharacter;
  if (!character || character->CanPay(static_cast<std::int32_t>(price)).rt == ResultTrade::notEnought) {
    after_travel::Warn("notengold");
    return;
  }
  // Gold is taken without a callback, so the travel follows in the same call.
  locker = true;
  PlayerEntityOperator::RemoveGold(price);
  TP(true);
}

void SiegeRegistrationWindow::TP(bool go) {
  if (!go) return;
  // The free entry arrives here without passing AcceptRegistation, so the lock is set here as
  // well.
  locker = true;
  // Hands the band index on through GameJudge; it is stored before the teleport starts.
  GameJudge::TempInt = indexForSiege;
  BeginTravel();
  AppHelper::Current()->SendEventGameStage("SiegeInst", indexForSiege);
}

void SiegeRegistrationWindow::BeginTravel() {
  after_travel::CountUse(guidTP);
  // sg was chosen at opening, so a level gained while the window is open does not change the
  // destination.
  GameJudge::CurrentTeleport(sg.worldNumber, false);
}
