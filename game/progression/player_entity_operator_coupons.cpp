// The coupon gift.
#include <algorithm>

#include "engine/assets/settings.hpp"
#include "engine/core/text.hpp"
#include "game/app/app_helper.hpp"
#include "game/app/entity_manager.hpp"
#include "game/data/appearance/character_view_data_storage.hpp"
#include "game/data/pool/entity_objects_system.hpp"
#include "game/data/texts/localization_storage.hpp"
#include "game/progression/player_entity.hpp"
#include "game/progression/player_entity_operator.hpp"
#include "game/progression/player_save_handler.hpp"
#include "game/ui/framework/ui_singleton.hpp"
#include "game/ui/hud/game_play_window.hpp"
#include "game/world/interactive/interactive_loot.hpp"

namespace {
// Below this level RedeemCoupon opens no gift window and just passes the code to SetCoupons.
constexpr int kCouponLevel = 25;
}

// Reads a list of `id:count` pairs into two parallel lists: "1001:5,1002" gives the ids 1001 and
// 1002 with the counts 5 and 1.
CouponGive CouponGive::Configured() {
  CouponGive gift;
  gift.key = engine::Settings::GetString("coupon_key");
  for (auto& entry : engine::text::Split(engine::Settings::GetString("coupon_items"), ',')) {
    auto parts = engine::text::Split(entry, ':');
    auto id = engine::text::ToInt64(parts[0]);
    // The id is parsed as 64 bits so that a value too large for 32 bits is rejected here instead
    // of wrapping in the cast below. A skipped entry adds to neither list, which keeps ids and
    // counts aligned.
    if (!id || *id <= 0 || *id > 0xFFFFFFFFll) continue;
    gift.ids.push_back(static_cast<std::uint32_t>(*id));
    gift.counts.push_back(parts.size() > 1 ? engine::text::ToIntOr(parts[1], 1) : 1);
  }
  return gift;
}

// Runs in stages: the held coupons are fetched, the player accepts, a loot pile appears, and
// picking it up stores the coupon.
void PlayerEntityOperator::RedeemCoupon(const std::string& code) {
  // The settings are read anew for each attempt, and the list is left with exactly one element, so
  // the callback can index it with 0.
  couponGives.assign(1, CouponGive::Configured());
  // Held as a copy, because the callbacks capture it and may run after this call has returned.
  const std::string guid = MainCharacterGUID();
  PlayerSaveHandler::GetCoupons(
      guid, engine::Action<std::vector<std::string>>([guid, code](std::vector<std::string> held) {
        if (MainLvL() < kCouponLevel) {
          PlayerSaveHandler::SetCoupons(guid, held, code);
          return;
        }
        const CouponGive& gift = couponGives[0];
        // An empty configured code switches coupons off.
        if (gift.key.empty() || code != gift.key) return;
        if (std::find(held.begin(), held.end(), code) != held.end()) return;
        auto table = AppHelper::Localization();
        auto* accept = UISingleton::Current()->ShowPopUp<AcceptWindow>();
        if (!accept) return;
        // Copied because another RedeemCoupon call replaces `couponGives` while this window may
        // still be open.
        std::vector<std::uint32_t> ids = gift.ids;
        std::vector<std::int32_t> counts = gift.counts;
        accept->Show(table ? table->Text("cpnapl") : std::string("cpnapl"),
                     engine::Action<bool>([guid, code, held, ids, counts](bool yes) {
                       // Declining stores nothing, so the same code can be entered again.
                       if (!yes) return;
                       auto view = AppHelper::CharacterViewData();
                       if (!view) return;
                       // The pooled object has to be an InteractiveLoot; otherwise the cast yields
                       // null and the gift ends here with no coupon stored.
                       auto* pile = dynamic_cast<InteractiveLoot*>(
                           EntityObjectsSystem::Current()->Pop(view->templateLootPreview));
                       if (!pile) return;
                       std::vector<ItemRef> loot;
                       for (std::size_t i = 0; i < ids.size(); ++i) {
                         auto item = std::make_shared<ItemContainer>(ids[i]);
                         item->Count = i < counts.size() ? counts[i] : 1;
                         loot.push_back(std::move(item));
                       }
                       pile->SetItemContainers(guid, loot);
                       engine::Vec3 place = EntityManager::Current()->GetCharacterEntityPosition(guid);
                       pile->SceneObject().SetPosition(place + engine::Vec3(0, 0.5f, 0));
                       pile->Enable();
                       // The coupon is stored from this pick-up action, not at the moment of
                       // accepting.
                       pile->PickedAct =
                           engine::Action<>([guid, held, code] { PlayerSaveHandler::SetCoupons(guid, held, code); });
                     }),
                     table ? table->Text("npcQvApl") : std::string("npcQvApl"));
      }));
}
