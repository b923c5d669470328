/*
 * Turns the text forms of item lists and colours into objects and back. Both list readers hand an
 * item text to `ItemContainer::Parse` and take "-1" for an empty entry, while the colour readers
 * share one parser that `ParseColor` wraps with a fallback.
 */
#include "game/app/helper_extension.hpp"

#include "engine/core/text.hpp"

EquipmentSlots HelperExtension::DeserializeItemContainers(const std::vector<std::string>& array,
                                                          const std::vector<std::string>& slotsSort) {
  EquipmentSlots result{};
  for (std::size_t i = 0; i < result.size() && i < slotsSort.size() && i < array.size(); ++i) {
    auto target = engine::text::ToInt(slotsSort[i]);
    if (!target || *target < 0 || *target >= static_cast<int>(result.size())) continue;
    // With texts {"-1", X} and slots {"3", "0"}, slot 3 becomes null and slot 0 gets X. When two
    // entries name the same slot, the later one wins.
    result[*target] = array[i] == "-1" ? nullptr : ItemContainer::Parse(array[i]);
  }
  return result;
}

std::vector<ItemRef> HelperExtension::DeserializeItemContainers(const std::vector<std::string>& array) {
  std::vector<ItemRef> result;
  result.reserve(array.size());
  for (auto& text : array) result.push_back(text == "-1" ? nullptr : ItemContainer::Parse(text));
  return result;
}

std::string HelperExtension::SerializeColor(const engine::Color& color) {
  using engine::text::FromFloatG;
  return FromFloatG(color.r, 7) + "#" + FromFloatG(color.g, 7) + "#" + FromFloatG(color.b, 7) + "#" +
         FromFloatG(color.a, 7);
}

std::optional<engine::Color> HelperExtension::TryParseColor(std::string_view text) {
  auto pieces = engine::text::Split(text, '#');
  // Pieces after the fourth are ignored, so "1#0#0#1#9" gives the same colour as "1#0#0#1".
  if (pieces.size() < 4) return std::nullopt;
  float parts[4];
  for (int i = 0; i < 4; ++i) {
    auto value = engine::text::ToFloat(pieces[i]);
    if (!value) return std::nullopt;
    parts[i] = *value;
  }
  return engine::Color(parts[0], parts[1], parts[2], parts[3]);
}

engine::Color HelperExtension::ParseColor(std::string_view text) {
  return TryParseColor(text).value_or(engine::Color(0, 0, 0, 0));
}
