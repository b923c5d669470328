#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace services::tree {

/// A stored leaf: a text or a signed 32-bit number. The kind is kept as written, so a number written as text
/// reads back as text, and the other way round.
class Leaf {
 public:
  Leaf() = default;
  Leaf(std::string text) : value_(std::move(text)) {}
  Leaf(const char* text) : value_(std::string(text)) {}
  Leaf(int32_t number) : value_(number) {}

  bool IsNumber() const { return std::holds_alternative<int32_t>(value_); }
  bool IsText() const { return std::holds_alternative<std::string>(value_); }
  /// The text as readers take it: a text unchanged, a number as its decimal digits.
  std::string Text() const;
  /// The number; a text leaf gives 0.
  int32_t Number() const { return IsNumber() ? std::get<int32_t>(value_) : 0; }

  bool operator==(const Leaf&) const = default;

 private:
  std::variant<std::string, int32_t> value_;
};

/// What a read finds at one node. An absent node is a successful read with `exists` false and no children.
/// A node with children has no leaf value; a leaf has no children.
struct Snapshot {
  bool exists = false;
  /// The last segment of the node's path; "" for the root.
  std::string key;
  /// Set when the node is a leaf.
  bool is_leaf = false;
  Leaf leaf;
  /// In key order: keys that are decimal integers first, by value, then the rest bytewise.
  std::vector<Snapshot> children;

  size_t ChildrenCount() const { return children.size(); }
  /// The leaf's text, "" for a node with children or an absent one.
  std::string Text() const { return is_leaf ? leaf.Text() : std::string(); }
  /// The child of that key, or null.
  const Snapshot* Child(std::string_view child_key) const;
};

/// The order of children under one node: integer keys numerically, then the rest bytewise.
bool KeyLess(std::string_view a, std::string_view b);

/// A key may be 1 to 256 bytes of UTF-8, without "/" and control characters. Both ends check it.
bool IsValidKey(std::string_view key);
/// A path is keys joined by "/"; "" is the root. A leading "/" is allowed and ignored.
bool IsValidPath(std::string_view path);
/// The path split into its keys; the caller has checked it.
std::vector<std::string> SplitPath(std::string_view path);
/// Keys joined by "/", without a leading one.
std::string JoinPath(const std::vector<std::string>& keys);

/// Limits that both ends apply to a request.
inline constexpr size_t kMaxPathDepth = 16;
inline constexpr size_t kMaxTextBytes = 64 * 1024;
inline constexpr size_t kMaxUpdateEntries = 256;
inline constexpr size_t kMaxMessageBytes = 1024 * 1024;

}  // namespace services::tree
