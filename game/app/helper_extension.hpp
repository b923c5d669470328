#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/action.hpp"
#include "engine/core/math.hpp"
#include "engine/core/random.hpp"
#include "game/data/items/item_container.hpp"

/// Generic helpers: null-safe callbacks, shuffling, and the item-list and colour texts.
class HelperExtension {
 public:
  /// Runs the callback when it is set.
  template <class... A>
  static void SafeInvoke(const engine::Action<A...>& action, A... args) {
    action(args...);
  }
  template <class... A>
  static void ClearInvoke(const engine::Action<A...>& action, A... args) {
    action(args...);
  }

  /// Shuffles in place: each position from the first swaps with a uniformly drawn one at or after it.
  template <class T>
  static void Shuffle(std::vector<T>& list) {
    int n = static_cast<int>(list.size());
    for (int i = 0; i + 1 < n; ++i) std::swap(list[i], list[engine::Random::Range(i, n)]);
  }

  /// The equipment list: item texts placed by the parallel slot texts into nineteen slots. "-1" is an empty slot;
  /// an entry whose slot text is no slot number, or whose item text is malformed, is left out.
  static EquipmentSlots DeserializeItemContainers(const std::vector<std::string>& array,
                                                  const std::vector<std::string>& slotsSort);
  /// The inventory list: one entry per text, none for "-1" and for a malformed text.
  static std::vector<ItemRef> DeserializeItemContainers(const std::vector<std::string>& array);

  /// "r#g#b#a", each component with at most seven significant digits and '.' as the decimal mark.
  static std::string SerializeColor(const engine::Color& color);
  /// The colour of a colour text; none when the text is not four numbers.
  static std::optional<engine::Color> TryParseColor(std::string_view text);
  /// The colour of a colour text; (0, 0, 0, 0) when the text is not four numbers.
  static engine::Color ParseColor(std::string_view text);
};
