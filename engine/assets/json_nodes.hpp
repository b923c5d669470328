#pragma once
// The JSON tree behind records, templates and scenes. Only a few engine sources include this file, as the JSON
// library is slow to compile; everything else goes through json.hpp.
#include <nlohmann/json.hpp>

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/json.hpp"

namespace engine::json {

using Node = nlohmann::ordered_json;

/// Reads fields out of a JSON tree. `references` resolves reference members; without it they are problems.
/// A place ("slots[1].hq") is put together only for a problem, so that reading asks no memory for each field.
class Reader : public FieldVisitor {
 public:
  /// Resolves the reference `value` of the member `name` of the record being read; `reader.Place(name)` tells where
  /// it sits, for a problem.
  using ResolveReference = std::function<void(const Node& value, RefSlot slot, const Reader& reader, const char* name)>;

  /// `file` names the file in problems and must outlive the reader.
  Reader(const Node& root, std::string_view file, Report& report, ResolveReference references = {});
  ~Reader() override;
  Reader(const Reader&) = delete;
  Reader& operator=(const Reader&) = delete;
  /// Reads one record from the root; members that name no field are problems.
  void ReadRoot(RecordSlot record);
  Report& GetReport() { return report_; }
  /// Where the root sits in its file, for messages ("components[0].fields"); asked only for a problem.
  void SetRootPlace(std::function<std::string()> place) { rootPlace_ = std::move(place); }
  std::string_view File() const { return file_; }
  /// The place of the member `name` of the record being read (of the record itself for a null name).
  std::string Place(const char* name) const;

  void Leaf(const char* name, bool& value) override;
  void Leaf(const char* name, std::int32_t& value) override;
  void Leaf(const char* name, std::int64_t& value) override;
  void Leaf(const char* name, float& value) override;
  void Leaf(const char* name, double& value) override;
  void Leaf(const char* name, std::string& value) override;
  void Leaf(const char* name, Vec2& value) override;
  void Leaf(const char* name, Vec3& value) override;
  void Leaf(const char* name, Vec4& value) override;
  void Leaf(const char* name, Quat& value) override;
  void Leaf(const char* name, Color& value) override;
  void Record(const char* name, RecordSlot slot) override;
  void List(const char* name, ListSlot slot) override;
  void Map(const char* name, MapSlot slot) override;
  void Reference(const char* name, RefSlot slot) override;
  void Optional(const char* name, OptionalSlot slot) override;

 private:
  static constexpr std::size_t kNoIndex = static_cast<std::size_t>(-1);
  /// A node being read, and how it was reached from the one below it: by a member's name (none for the node
  /// itself), then by a list's index or a map's key, if any.
  struct Frame {
    const Node* node;
    const char* name = nullptr;
    std::size_t index = kNoIndex;
    const std::string* key = nullptr;
    /// Where this node's marks of members read start in `seen_`.
    std::size_t seenAt = 0;
  };
  struct Kept {
    std::vector<Frame> stack;
    std::vector<char> seen;
  };
  static Kept& KeptLists();
  /// The member (or, for a null name, the current node), marked as read; null when absent or null.
  const Node* Member(const char* name);
  void Push(Frame frame);
  void Pop();
  std::string PlaceOf(std::size_t frame) const;
  void Problem(const std::string& place, std::string message);
  void CheckUnknown(std::size_t frame);
  template <class T>
  void ReadNumber(const char* name, T& value, const char* expected);
  template <int N>
  bool ReadFloats(const Node& node, const char* name, const char* const* names, float* out);

  std::vector<Frame> stack_;
  /// One mark for each member of each object on the stack, in order: read or not.
  std::vector<char> seen_;
  std::function<std::string()> rootPlace_;
  std::string_view file_;
  Report& report_;
  ResolveReference references_;
};

/// Writes fields into a JSON tree. `references` writes reference members; without it they are written as null.
class Writer : public FieldVisitor {
 public:
  using WriteReference = std::function<Node(RefSlot slot)>;

  explicit Writer(WriteReference references = {});
  Node WriteRoot(RecordSlot record);

  void Leaf(const char* name, bool& value) override;
  void Leaf(const char* name, std::int32_t& value) override;
  void Leaf(const char* name, std::int64_t& value) override;
  void Leaf(const char* name, float& value) override;
  void Leaf(const char* name, double& value) override;
  void Leaf(const char* name, std::string& value) override;
  void Leaf(const char* name, Vec2& value) override;
  void Leaf(const char* name, Vec3& value) override;
  void Leaf(const char* name, Vec4& value) override;
  void Leaf(const char* name, Quat& value) override;
  void Leaf(const char* name, Color& value) override;
  void Record(const char* name, RecordSlot slot) override;
  void List(const char* name, ListSlot slot) override;
  void Map(const char* name, MapSlot slot) override;
  void Reference(const char* name, RefSlot slot) override;
  void Optional(const char* name, OptionalSlot slot) override;

 private:
  void Put(const char* name, Node value);
  std::vector<Node*> stack_;
  WriteReference references_;
};

/// Parses JSON text, reporting a syntax error with its line and column.
bool Parse(std::string_view text, std::string_view file, Report& report, Node& out);
/// A float as the JSON number that reads back as it (0.1f is written 0.1).
Node FloatNode(float value);

}  // namespace engine::json
