#include "services/tree/tree_value.hpp"

#include <string>

namespace services::tree {
namespace {

/// A decimal integer key without sign or leading zeros ("0" itself is one), short enough to compare by length.
bool IsIntegerKey(std::string_view key) {
  if (key.empty() || key.size() > 18) return false;
  if (key.size() > 1 && key[0] == '0') return false;
  for (char c : key)
    if (c < '0' || c > '9') return false;
  return true;
}

/// Checks that `text` is well-formed UTF-8.
bool IsUtf8(std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    auto c = static_cast<unsigned char>(text[i]);
    size_t extra = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : 9;
    if (extra == 9 || i + extra >= text.size() + (extra == 0 ? 1 : 0)) return false;
    for (size_t k = 1; k <= extra; ++k)
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    i += extra + 1;
  }
  return true;
}

}  // namespace

std::string Leaf::Text() const {
  if (IsNumber()) return std::to_string(std::get<int32_t>(value_));
  return std::get<std::string>(value_);
}

const Snapshot* Snapshot::Child(std::string_view child_key) const {
  for (const auto& child : children)
    if (child.key == child_key) return &child;
  return nullptr;
}

bool KeyLess(std::string_view a, std::string_view b) {
  bool a_int = IsIntegerKey(a), b_int = IsIntegerKey(b);
  if (a_int != b_int) return a_int;
  if (a_int && a.size() != b.size()) return a.size() < b.size();
  return a < b;
}

bool IsValidKey(std::string_view key) {
  if (key.empty() || key.size() > 256) return false;
  for (char c : key) {
    auto u = static_cast<unsigned char>(c);
    if (c == '/' || u < 0x20 || u == 0x7f) return false;
  }
  return IsUtf8(key);
}

bool IsValidPath(std::string_view path) {
  if (!path.empty() && path.front() == '/') path.remove_prefix(1);
  if (path.empty()) return true;
  size_t depth = 0;
  size_t start = 0;
  while (true) {
    size_t end = path.find('/', start);
    std::string_view key = path.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    if (!IsValidKey(key) || ++depth > kMaxPathDepth) return false;
    if (end == std::string_view::npos) return true;
    start = end + 1;
  }
}

std::vector<std::string> SplitPath(std::string_view path) {
  if (!path.empty() && path.front() == '/') path.remove_prefix(1);
  std::vector<std::string> keys;
  if (path.empty()) return keys;
  size_t start = 0;
  while (true) {
    size_t end = path.find('/', start);
    keys.emplace_back(path.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) return keys;
    start = end + 1;
  }
}

std::string JoinPath(const std::vector<std::string>& keys) {
  std::string path;
  for (const auto& key : keys) {
    if (!path.empty()) path += '/';
    path += key;
  }
  return path;
}

}  // namespace services::tree
