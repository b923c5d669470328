#pragma once
#include "engine/core/action.hpp"
#include "game/ui/windows/item_vendor_window.hpp"

namespace engine {
class ProgressBar;
class Sprite;
}  // namespace engine

/// The half-second progress bar of an enchant attempt: its completion actions run when the bar reaches exactly 1.
///
/// Authored field: "progressBar".
class EnchantModul : public engine::Component {
 public:
  void Fields(engine::FieldVisitor& v) override;
  void OnCreate() override;

  void SetAction(engine::Action<> ended) { resAction += std::move(ended); }
  void StartProgress();
  void CancelEnchant();
  void DrawProgress(float progress);

  /// The key of the progress's fade.
  int hashCode = 0;
  engine::Ref<engine::ProgressBar> progressBar;
  engine::Event<> resAction;
};

/// The blacksmith's enchanting (window 9): the player picks an item of the mode's kind, sees what one more level
/// changes, and starts an attempt that takes consumables and raises the level by one, keeps it, or resets it. The
/// action button starts a half-second progress; pressing it again within it cancels, and nothing is taken.
///
/// Authored fields beside the vendor's: "enchantProgressModul", "itemIcon", "labelCount".
class EnchantItemWindow : public ItemVendorWindow {
 public:
  static constexpr float kProgressSeconds = 0.5f;

  void Fields(engine::FieldVisitor& v) override;
  void InitWindow() override;
  UIWindow* Open() override;
  UIWindow* Close() override;
  bool ApprouveClick() override;
  void ShowItemPreview(MetaItemSlot* slot, bool addictionEnchant) override;
  void UseVendorOnItem(int idList) override;
  void AddictClose() override;

  int TypeEnchanting() const { return typeEnchanting; }
  /// Sets the mode (0 any gear, 1 bottles, 3 spheres) and lists its items.
  void SetTypeEnchanting(int mode);
  void ResetInfo();
  void ShowItemPreviewLim(MetaItemSlot* slot);
  void TryEnchant(int slotOrIndex);
  void Cancel();
  void Ended();
  void Enchanted(bool chanted);
  /// The enchant kind of an item: 0 gear, 2 shirt, 3 sphere, otherwise the mode.
  static int KindOf(const MetaItemObject& item, int mode);
  /// The action's text and whether it can be pressed, for an item at `level` of `kind` whose group asks `cost`
  /// of which `owned` are held.
  static std::pair<std::string, bool> ActionText(int kind, int level, int maxEnchant, int owned, int cost);

  int cashedChanting = 0;
  bool chanting = false;
  engine::Ref<EnchantModul> enchantProgressModul;
  int typeEnchanting = 0;
  int typeEnchant = 0;
  int lastEnchantTypeClick = 0;
  engine::Ref<engine::Sprite> itemIcon;
  engine::Ref<engine::Label> labelCount;
  bool oneEnded = false;

 private:
  std::vector<ItemRef> list_;
  /// The item of the running attempt: its result finds it again in whatever list shows by then.
  ItemRef attempted_;
  void ShowIcon(bool shown);
};
