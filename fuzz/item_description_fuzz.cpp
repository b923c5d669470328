// Item descriptions: the catalog's description text of an item and the effect lists of the passive spells it
// carries, as the item windows write them.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/game_setup.hpp"
#include "game/data/texts/item_des.hpp"
#include "game/ui/windows/item_preview.hpp"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzing::BootGame();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto input = fuzzing::ReadChoiceAndText(data, size);
  if (!input) return 0;
  switch (input->choice % 3) {
    case 0: ItemDescriptionText((input->choice / 3) % 2 == 0, input->text); break;
    case 1: SH::ItemDes::ForwardKeys(input->text); break;
    default: {
      // Pairs of numbers: effect types and their values.
      std::vector<std::int32_t> types, values;
      for (std::size_t i = 1; i + 8 <= size; i += 8) {
        std::int32_t type = 0, value = 0;
        __builtin_memcpy(&type, data + i, 4);
        __builtin_memcpy(&value, data + i + 4, 4);
        types.push_back(type);
        values.push_back(value);
      }
      if (input->choice & 0x80) values.resize(values.size() / 2);
      SH::ItemDes::ExtractDescrSpell(types, values);
      break;
    }
  }
  return 0;
}
