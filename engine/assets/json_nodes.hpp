#pragma once
// The JSON tree behind records, templates and scenes. Only a few engine sources include this file, as the JSON
// library is slow to compile; everything else goes through json.hpp.
#include <nlohmann/json.hpp>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/assets/json.hpp"

namespace engine::json {

using Node = nlohmann::ordered_json;

/// Reads fields out of a JSON tree. `references` resolves reference members; without it they are problems.
class Reader : public FieldVisitor {
 public:
  using ResolveReference = std::function<void(const Node& value, RefSlot slot, const std::string& place)>;

  Reader(const Node& root, std::string file, Report& report, ResolveReference references = {});
  /// Reads one record from the root; members that name no field are problems.
  void ReadRoot(RecordSlot record);
  Report& GetReport() { return report_; }
  /// Where the root sits in its file, for messages ("components[0].fields").
  void SetRootPlace(std::string place) { stack_.front().place = std::move(place); }
  const std::string& File() const { return file_; }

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
  struct Frame {
    const Node* node;
    std::string place;
    std::set<std::string> seen;
  };
  /// The member (or, for a null name, the current node) with its place; null when absent or null.
  const Node* Member(const char* name, std::string& place);
  void Problem(const std::string& place, std::string message);
  void CheckUnknown(const Frame& frame);
  template <class T>
  void ReadNumber(const char* name, T& value, const char* expected);
  template <int N>
  bool ReadFloats(const Node& node, const std::string& place, const char* const* names, float* out);

  std::vector<Frame> stack_;
  std::string file_;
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
