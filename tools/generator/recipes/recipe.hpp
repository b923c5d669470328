#pragma once
// What every recipe gets: where the recipes and the outputs are, and the shared palette.

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json_fwd.hpp>

namespace art {

class Context {
 public:
  Context(std::string content, std::string output);

  const std::string& ContentDir() const { return content_; }
  /// A path under content/art.
  std::string Recipe(const std::string& relative) const;
  /// A path under the output folder; the recipe's written file is listed in the manifest.
  std::string Output(const std::string& relative);
  /// A path under the output folder for reading what an earlier phase wrote.
  std::string Generated(const std::string& relative) const { return output_ + "/" + relative; }
  /// The text of a file; throws with the path when it cannot be read.
  std::string ReadText(const std::string& path) const;

  /// A named colour of the palette (linear); throws naming the colour when it is missing.
  glm::vec4 Colour(const std::string& name) const;
  /// A colour given either as a palette name or as "#rrggbb".
  glm::vec4 ColourOf(const std::string& nameOrHex) const;
  void SetPalette(std::map<std::string, glm::vec4> palette) { palette_ = std::move(palette); }

  std::vector<std::string> Written() const;

 private:
  std::string content_, output_;
  std::map<std::string, glm::vec4> palette_;
  mutable std::mutex mutex_;
  std::vector<std::string> written_;
};

/// A point or size written as a list of three numbers.
glm::vec3 V3(const nlohmann::json& j);

/// A recipe: reads its files under content/art and writes its outputs.
struct Recipe {
  const char* name;
  void (*run)(Context&);
  int phase;  ///< recipes of a later phase may read what earlier phases wrote
};

/// Every recipe of the generator, in a fixed order.
const std::vector<Recipe>& AllRecipes();

}  // namespace art
