/*
 * Gives recipes their paths, text files and palette colours, and records each output path they ask
 * for. One Context is shared by recipes on several threads, so the record is guarded by a mutex.
 * The palette has no guard and must not change while recipes run.
 */
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "tools/generator/kit/image.hpp"
#include "tools/generator/recipes/recipe.hpp"

namespace art {

// Throws when the array has fewer than three numbers; further ones are ignored.
glm::vec3 V3(const nlohmann::json& j) { return {j.at(0).get<float>(), j.at(1).get<float>(), j.at(2).get<float>()}; }

Context::Context(std::string content, std::string output) : content_(std::move(content)), output_(std::move(output)) {}

std::string Context::Recipe(const std::string& relative) const { return content_ + "/art/" + relative; }

// Records the relative path and returns the full one. The entry is made before the file exists, so
// call it only for a file that is about to be written, and once for each.
std::string Context::Output(const std::string& relative) {
  std::lock_guard<std::mutex> lock(mutex_);
  written_.push_back(relative);
  return output_ + "/" + relative;
}

std::string Context::ReadText(const std::string& path) const {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

glm::vec4 Context::Colour(const std::string& name) const {
  auto it = palette_.find(name);
  if (it == palette_.end()) throw std::runtime_error("the palette has no colour named " + name);
  return it->second;
}

glm::vec4 Context::ColourOf(const std::string& nameOrHex) const {
  if (!nameOrHex.empty() && nameOrHex[0] == '#') return ParseColour(nameOrHex);
  return Colour(nameOrHex);
}

// Returns a copy made under the lock, which the caller can sort freely.
std::vector<std::string> Context::Written() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return written_;
}

}  // namespace art
