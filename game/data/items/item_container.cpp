/*
 * Creates owned item instances, binds each to its catalog definition through EntityObjectsSystem,
 * and converts them to and from the item string. Parse reads the pieces in the order Serialize
 * writes them, so the two must change together. TradeCall stands apart and only compares a price
 * with the gold held.
 */
#include "game/data/items/item_container.hpp"

#include "engine/core/text.hpp"
#include "game/data/items/meta_item_object.hpp"
#include "game/data/pool/entity_objects_system.hpp"

ItemContainer::ItemContainer() : UID(GenerateUID()) {}

ItemContainer::ItemContainer(std::string uid) : UID(std::move(uid)) {}

ItemContainer::ItemContainer(std::uint32_t metaID) : UID(GenerateUID()) { SetMeta(metaID); }

void ItemContainer::SetMeta(std::uint32_t metaID) {
  readId_ = metaID;
  MetaItem = EntityObjectsSystem::Current()->GetMetaItem(metaID);
}

std::uint32_t ItemContainer::MetaID() const { return MetaItem ? MetaItem->MetaID : readId_; }

std::string ItemContainer::GenerateUID() { return engine::text::NewGuid().substr(0, 8); }

std::string ItemContainer::Serialize() const { return Serialize(State); }

std::string ItemContainer::Serialize(int state) const {
  return std::to_string(MetaID()) + "_" + std::to_string(state) + "_" + std::to_string(Count) + "_" + UID;
}

ItemRef ItemContainer::Parse(std::string_view text) {
  auto pieces = engine::text::Split(text, '_');
  if (pieces.size() < 4) return nullptr;
  auto id = engine::text::ToInt64(pieces[0]);
  auto state = engine::text::ToInt(pieces[1]);
  auto count = engine::text::ToInt(pieces[2]);
  // The id is parsed as 64 bits so the whole unsigned 32-bit range is accepted and anything beyond
  // it is rejected before the narrowing cast.
  if (!id || *id < 0 || *id > 0xFFFFFFFFll || !state || !count) return nullptr;
  auto item = std::make_shared<ItemContainer>(pieces[3]);
  item->SetMeta(static_cast<std::uint32_t>(*id));
  item->State = *state;
  item->Count = *count;
  return item;
}

TradeCall::TradeCall(std::uint32_t gold, std::int32_t cost, bool ignore) {
  if (cost <= 0 && !ignore) {
    rt = ResultTrade::notEnought;
    return;
  }
  // Widening both sides keeps the comparison signed. Gold 100 pays a cost of 100 but not 101, and
  // a negative cost let through by `ignore` succeeds with no gold at all.
  rt = cost >= 0 && static_cast<std::int64_t>(gold) < static_cast<std::int64_t>(cost) ? ResultTrade::notEnought
                                                                                      : ResultTrade::success;
}
