#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fuzzing {

/// Boots the game's data layer once per process as the unit tests do: a scratch data folder, the application root
/// with a small item catalog (a weapon, an armour, a ring and a stacking potion: ids 1 to 4), an offline account and
/// one current character. With `errorsEnd`, a logged error ends the process: where no input deserves an error, one
/// is a finding.
void BootGame(bool errorsEnd = true);

/// The folder the game's data lives in.
std::string DataFolder();

/// Runs frames of the game loop until `done` holds or `frames` have passed.
template <class F>
void RunUntil(F done, int frames);
void RunFrame();

template <class F>
void RunUntil(F done, int frames) {
  for (int i = 0; i < frames && !done(); ++i) RunFrame();
}

/// The input read as most targets read it: its first byte picks what is read, the rest is the text. Nothing for an
/// empty input.
struct ChoiceAndText {
  std::uint8_t choice = 0;
  std::string text;
};
std::optional<ChoiceAndText> ReadChoiceAndText(const std::uint8_t* data, std::size_t size);

/// The input cut at every byte `separator` into at most `limit` pieces.
std::vector<std::string> Pieces(const std::uint8_t* data, std::size_t size, char separator, std::size_t limit);

}  // namespace fuzzing
