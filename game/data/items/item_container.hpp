#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

class MetaItemObject;

/// One item that a character owns: its catalog definition and the three values of this instance. Shared by the list
/// or slot that holds it and by whoever shows or changes it; pass the `ItemRef` by value.
class ItemContainer {
 public:
  /// Count 1, level 0, a new instance id, no definition.
  ItemContainer();
  /// Count 1, level 0, the given instance id, no definition.
  explicit ItemContainer(std::string uid);
  /// Count 1, level 0, a new instance id, and the catalog's definition of the id (none when the catalog lacks it).
  explicit ItemContainer(std::uint32_t metaID);

  /// Stack count; 1 for items that do not stack (or charges left, for a rechargeable item).
  std::int32_t Count = 1;
  /// The catalog definition; none when the catalog has no entry for the id.
  std::shared_ptr<MetaItemObject> MetaItem;
  /// Enchant level, 0 = not enchanted.
  std::int32_t State = 0;
  /// Instance id, 8 lowercase hexadecimal digits for items the game makes.
  std::string UID;

  /// The catalog id: the definition's, or the id read from a text when the catalog lacks it (so it is kept).
  std::uint32_t MetaID() const;
  /// Points the instance at the definition of an id.
  void SetMeta(std::uint32_t metaID);

  /// The first group of a new random GUID: 8 lowercase hexadecimal digits.
  static std::string GenerateUID();
  /// The item string: id, level, count and instance id joined by "_" ("1203_2_1_a1b2c3d4").
  std::string Serialize() const;
  /// The same with another level in place of `State`.
  std::string Serialize(int state) const;
  /// The instance an item string describes; none when the text is not a well-formed item string.
  static std::shared_ptr<ItemContainer> Parse(std::string_view text);

 private:
  std::uint32_t readId_ = 0;
};

using ItemRef = std::shared_ptr<ItemContainer>;
/// A character's nineteen equipment slots, indexed by slot number; none = empty.
using EquipmentSlots = std::array<ItemRef, 19>;

enum class ResultTrade { success = 0, notEnought = 1 };

/// Whether a price can be paid from the gold held.
class TradeCall final {
 public:
  /// A price of zero or below is refused unless `ignore` is set; otherwise the gold must cover the price.
  TradeCall(std::uint32_t gold, std::int32_t cost, bool ignore);
  ResultTrade rt = ResultTrade::success;
};
