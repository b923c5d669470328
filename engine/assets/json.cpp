/*
 * Turns JSON text into the fields of engine records and back. Reading parses the text into an
 * ordered tree, which Reader then walks as a field visitor: the record names its fields, and each
 * call looks up the matching member, converts it and stores it. Writer answers the same calls by
 * building a tree that is dumped as text. Both keep a stack whose top is the node the current call
 * works on, so nested values push before they visit and pop afterwards. Problems gather in a
 * Report instead of ending the read, so fields read before or after a bad one are still filled in.
 */
#include "engine/assets/json.hpp"

#include <fmt/core.h>

#include <cmath>

#include "engine/assets/json_nodes.hpp"
#include "engine/core/text.hpp"

namespace engine::json {

// The place is left out when empty, as for a fault of the whole root: "a.json: expected an object"
// against "a.json: items[3].name: expected a text".
std::string Problem::Text() const {
  std::string line = file;
  if (!place.empty()) line += ": " + place;
  return line + ": " + message;
}

void Report::Add(std::string file, std::string place, std::string message) {
  problems_.push_back({std::move(file), std::move(place), std::move(message)});
}

std::string Report::Text() const {
  std::string all;
  for (auto& problem : problems_) {
    if (!all.empty()) all += '\n';
    all += problem.Text();
  }
  return all;
}

// Wrapping the text in a node lets the library do the escaping. The text must be valid UTF-8, as
// dump throws otherwise.
std::string Quote(std::string_view text) { return Node(std::string(text)).dump(); }

Node FloatNode(float value) {
  // JSON has no infinity or NaN. Null reads back as a missing value, so the field then keeps what
  // it had.
  if (!std::isfinite(value)) return Node(nullptr);
  // Widening 0.1f directly would print as 0.10000000149011612. Going through the float's own text
  // gives the double nearest to 0.1 instead.
  return Node(text::ToDouble(text::FromFloat(value)).value_or(static_cast<double>(value)));
}

bool Parse(std::string_view text, std::string_view file, Report& report, Node& out) {
  try {
    out = Node::parse(text.begin(), text.end());
    return true;
  } catch (const Node::parse_error& error) {
    // The library's message ends with the byte offset; turn it into a line and column.
    std::size_t line = 1, column = 1;
    // At an unexpected end the library's offset lies one past the last byte, so the size is
    // checked as well. Columns count bytes, so a non-ASCII letter moves the column by more than
    // one.
    for (std::size_t i = 0; i < error.byte && i < text.size(); ++i) {
      if (text[i] == '\n') {
        ++line;
        column = 1;
      } else {
        ++column;
      }
    }
    report.Add(std::string(file), fmt::format("line {}, column {}", line, column), "this is not valid JSON");
    return false;
  }
}

// Reader

namespace {
std::string Join(const std::string& place, const char* name) {
  return place.empty() ? std::string(name) : place + "." + name;
}

/// The `i`th member of an object, in the order of its text.
const auto& Entry(const Node& object, std::size_t i) {
  // The members of an ordered object lie in a vector, so an offset from the start reaches them
  // directly. The index must be below the object's size.
  return *(object.get_ref<const Node::object_t&>().begin() + static_cast<std::ptrdiff_t>(i));
}

/// The place of the member `name` among an object's members; npos when it has none of that name or is no object.
std::size_t MemberIndex(const Node& node, const char* name) {
  if (!node.is_object()) return std::string::npos;
  for (std::size_t i = 0; i < node.size(); ++i)
    if (Entry(node, i).first == name) return i;
  return std::string::npos;
}

// Unlike Reader::Member, this marks nothing as read and returns a member that holds null, so
// callers can tell null from absent.
const Node* Find(const Node& node, const char* name) {
  std::size_t i = MemberIndex(node, name);
  return i == std::string::npos ? nullptr : &Entry(node, i).second;
}
}  // namespace

// The memory of the last reader's stack and marks, for the next: a template's copy reads each of its components
// with a reader of its own. A reader made while another reads starts with lists of its own.
Reader::Kept& Reader::KeptLists() {
  // One per thread, so readers on different threads need no lock.
  static thread_local Kept kept;
  return kept;
}

Reader::Reader(const Node& root, std::string_view file, Report& report, ResolveReference references)
    : file_(file), report_(report), references_(std::move(references)) {
  // The swap leaves this reader's empty lists behind, which is what a nested reader will find. The
  // destructor clears the lists before handing them back, so they arrive here empty but with their
  // capacity.
  stack_.swap(KeptLists().stack);
  seen_.swap(KeptLists().seen);
  // The root stays as frame 0 for the reader's whole life. Only its address is kept, so the tree
  // must outlive the reader.
  Push({&root});
}

Reader::~Reader() {
  stack_.clear();
  seen_.clear();
  Kept& kept = KeptLists();
  // The larger memory wins: a nested reader returns its lists first, and the outer one replaces
  // them only if its own have grown bigger.
  if (kept.stack.capacity() < stack_.capacity()) kept.stack.swap(stack_);
  if (kept.seen.capacity() < seen_.capacity()) kept.seen.swap(seen_);
}

void Reader::ReadRoot(RecordSlot record) {
  const Node& root = *stack_.front().node;
  if (!root.is_object()) {
    Problem("", "expected an object");
    return;
  }
  // The fields must be visited first, as their lookups set the marks that CheckUnknown goes by.
  record.fields(record.record, *this);
  CheckUnknown(0);
}

void Reader::Problem(const std::string& place, std::string message) {
  report_.Add(std::string(file_), place, std::move(message));
}

// Gives the node one cleared mark per member at the end of `seen_`. With a root of 3 members using
// marks 0 to 2, a nested object of 2 starts at 3 and uses 3 and 4; Pop cuts the list back to 3. A
// node that is no object gets no marks. Growing the stack can move its frames, so a Frame
// reference must not be held across a push.
void Reader::Push(Frame frame) {
  frame.seenAt = seen_.size();
  if (frame.node->is_object()) seen_.resize(seen_.size() + frame.node->size(), 0);
  stack_.push_back(frame);
}

void Reader::Pop() {
  seen_.resize(stack_.back().seenAt);
  stack_.pop_back();
}

// Builds the path from the root down by recursion. A root frame, then one with name "items" and
// index 3, give "items[3]", to which Place adds ".name". A map entry adds its key after a dot. A
// frame without a name adds only its index, so a list within a list gives "grid[1][2]".
std::string Reader::PlaceOf(std::size_t frame) const {
  if (frame == 0) return rootPlace_ ? rootPlace_() : std::string();
  const Frame& at = stack_[frame];
  std::string place = PlaceOf(frame - 1);
  if (at.name) place = Join(place, at.name);
  if (at.key) return Join(place, at.key->c_str());
  if (at.index != kNoIndex) place += fmt::format("[{}]", at.index);
  return place;
}

std::string Reader::Place(const char* name) const {
  std::string place = PlaceOf(stack_.size() - 1);
  return name ? Join(place, name) : place;
}

// Must run while the frame's marks are still there, so before Pop. Keys that start with "//" serve
// as comments in the file and are passed over.
void Reader::CheckUnknown(std::size_t frame) {
  const Frame& at = stack_[frame];
  if (!at.node->is_object()) return;
  for (std::size_t i = 0; i < at.node->size(); ++i) {
    const std::string& key = Entry(*at.node, i).first;
    if (key.starts_with("//") || seen_[at.seenAt + i]) continue;
    Problem(Join(PlaceOf(frame), key.c_str()), "there is no field of this name");
  }
}

const Node* Reader::Member(const char* name) {
  const Frame& frame = stack_.back();
  // A null name means the value is the current node itself, as with a list element or map entry.
  // It is no member, so there is nothing to mark.
  if (!name) return frame.node->is_null() ? nullptr : frame.node;
  std::size_t i = MemberIndex(*frame.node, name);
  if (i == std::string::npos) return nullptr;
  // Marked before the test for null, so that a known field set to null is not reported as unknown.
  seen_[frame.seenAt + i] = 1;
  const Node& member = Entry(*frame.node, i).second;
  return member.is_null() ? nullptr : &member;
}

void Reader::Leaf(const char* name, bool& value) {
  const Node* node = Member(name);
  if (!node) return;
  if (node->is_boolean()) {
    value = node->get<bool>();
  } else if (node->is_number_integer()) {
    value = node->get<long long>() != 0;
  } else if (node->is_string() && (*node == "true" || *node == "false")) {
    value = *node == "true";
  } else {
    Problem(Place(name), "expected true or false");
  }
}

// Converts what it can and otherwise reports a problem, leaving the value as it was. Integer
// fields also take whole floats, texts and booleans; floating-point fields take numbers and texts
// but no booleans.
template <class T>
void Reader::ReadNumber(const char* name, T& value, const char* expected) {
  const Node* node = Member(name);
  if (!node) return;
  if constexpr (std::is_integral_v<T>) {
    if (node->is_number_integer()) {
      auto number = node->get<long long>();
      // For example, 3000000000 does not fit a 32-bit field and is reported instead of being cut
      // off.
      if (number < static_cast<long long>(std::numeric_limits<T>::min()) ||
          number > static_cast<long long>(std::numeric_limits<T>::max())) {
        Problem(Place(name), fmt::format("{} is out of range for {}", number, expected));
        return;
      }
      value = static_cast<T>(number);
      return;
    }
    if (node->is_number_float()) {
      double number = node->get<double>();
      // 3.0 is taken as 3, while 3.5 falls through to the problem at the end.
      if (number == std::trunc(number) && std::fabs(number) < 9e15) {
        value = static_cast<T>(number);
        return;
      }
    }
    if (node->is_string()) {
      auto parsed = text::ToInt64(node->get<std::string>());
      // An empty text counts as zero; one such as "abc" falls through to the problem.
      if (parsed || node->get<std::string>().empty()) {
        value = parsed ? static_cast<T>(*parsed) : T{};
        return;
      }
    }
    if (node->is_boolean()) {
      value = node->get<bool>() ? 1 : 0;
      return;
    }
  } else {
    if (node->is_number()) {
      value = static_cast<T>(node->get<double>());
      return;
    }
    if (node->is_string()) {
      auto parsed = text::ToDouble(node->get<std::string>());
      if (parsed || node->get<std::string>().empty()) {
        value = parsed ? static_cast<T>(*parsed) : T{};
        return;
      }
    }
  }
  Problem(Place(name), std::string("expected ") + expected);
}

void Reader::Leaf(const char* name, std::int32_t& value) { ReadNumber(name, value, "a whole number"); }
void Reader::Leaf(const char* name, std::int64_t& value) { ReadNumber(name, value, "a whole number"); }
void Reader::Leaf(const char* name, float& value) { ReadNumber(name, value, "a number"); }
void Reader::Leaf(const char* name, double& value) { ReadNumber(name, value, "a number"); }

void Reader::Leaf(const char* name, std::string& value) {
  const Node* node = Member(name);
  // Member gives null for both cases, so Find tells them apart: a named member holding null clears
  // the text, while an absent one leaves it as it was. So does a null list element, which has no
  // name.
  if (!node) {
    // Absent and null read as the empty text, as stored records expect.
    if (const Node* found = name ? Find(*stack_.back().node, name) : nullptr; found && found->is_null()) value.clear();
    return;
  }
  if (node->is_string()) {
    value = node->get<std::string>();
  } else if (node->is_number_integer()) {
    value = text::FromInt(node->get<long long>());
  } else if (node->is_number_float()) {
    value = text::FromFloatG(node->get<double>(), 15);
  } else if (node->is_boolean()) {
    value = node->get<bool>() ? "true" : "false";
  } else {
    Problem(Place(name), "expected a text");
  }
}

// Reads either an array of exactly N numbers or an object with named parts. The caller fills `out`
// with the present values, so parts an object omits are kept: {"y": 5} over (1, 2, 3) gives (1, 5,
// 3). On false `out` may be half written, and callers then leave the field alone.
template <int N>
bool Reader::ReadFloats(const Node& node, const char* name, const char* const* names, float* out) {
  if (node.is_array()) {
    if (node.size() != static_cast<std::size_t>(N)) {
      Problem(Place(name), fmt::format("expected {} numbers", N));
      return false;
    }
    for (int i = 0; i < N; ++i) {
      if (!node[i].is_number()) {
        Problem(Place(name), fmt::format("expected {} numbers", N));
        return false;
      }
      out[i] = node[i].get<float>();
    }
    return true;
  }
  if (node.is_object()) {
    for (auto& [key, value] : node.items()) {
      bool known = false;
      for (int i = 0; i < N; ++i) known |= key == names[i];
      // These objects get no frame and no marks, so unknown names are looked for here. The known
      // parts are still read.
      if (!known) Problem(Place(name) + "." + key, "there is no field of this name");
    }
    for (int i = 0; i < N; ++i) {
      auto found = node.find(names[i]);
      if (found == node.end() || found->is_null()) continue;
      if (!found->is_number()) {
        Problem(Place(name) + "." + names[i], "expected a number");
        return false;
      }
      out[i] = found->get<float>();
    }
    return true;
  }
  Problem(Place(name), fmt::format("expected {} numbers", N));
  return false;
}

namespace {
// ReadFloats looks at the first N names only, so vectors of two, three and four parts share this
// list.
const char* const kXyzw[] = {"x", "y", "z", "w"};
const char* const kRgba[] = {"r", "g", "b", "a"};
}  // namespace

void Reader::Leaf(const char* name, Vec2& value) {
  if (const Node* node = Member(name)) {
    float f[2] = {value.x, value.y};
    if (ReadFloats<2>(*node, name, kXyzw, f)) value = {f[0], f[1]};
  }
}
void Reader::Leaf(const char* name, Vec3& value) {
  if (const Node* node = Member(name)) {
    float f[3] = {value.x, value.y, value.z};
    if (ReadFloats<3>(*node, name, kXyzw, f)) value = {f[0], f[1], f[2]};
  }
}
void Reader::Leaf(const char* name, Vec4& value) {
  if (const Node* node = Member(name)) {
    float f[4] = {value.x, value.y, value.z, value.w};
    if (ReadFloats<4>(*node, name, kXyzw, f)) value = {f[0], f[1], f[2], f[3]};
  }
}
void Reader::Leaf(const char* name, Quat& value) {
  if (const Node* node = Member(name)) {
    float f[4] = {value.x, value.y, value.z, value.w};
    // The constructor takes w first, while the file's order in `f` is x, y, z, w. Normalising lets
    // a file give any length: (0, 0, 0, 2) becomes (0, 0, 0, 1).
    if (ReadFloats<4>(*node, name, kXyzw, f)) value = Normalized(Quat(f[3], f[0], f[1], f[2]));
  }
}
void Reader::Leaf(const char* name, Color& value) {
  const Node* node = Member(name);
  if (!node) return;
  if (node->is_string()) {
    // "#rrggbb" or "#rrggbbaa"
    std::string hex = node->get<std::string>();
    // Alpha starts at 255, so the form without an alpha pair is opaque.
    unsigned parts[4] = {0, 0, 0, 255};
    bool ok = (hex.size() == 7 || hex.size() == 9) && hex[0] == '#';
    // Steps through the digit pairs after the '#': in "#a0b0c0" the first is "a0", 160, which
    // becomes 160 / 255, about 0.63.
    for (std::size_t i = 0; ok && i + 1 < hex.size(); i += 2) {
      char* end = nullptr;
      std::string pair = hex.substr(i + 1, 2);
      parts[i / 2] = static_cast<unsigned>(std::strtoul(pair.c_str(), &end, 16));
      // Parsing stops at the first character that is no hex digit, so a pair counts only if its
      // end was reached.
      ok = end && *end == '\0';
    }
    if (!ok) {
      Problem(Place(name), "expected a colour such as \"#a0b0c0\"");
      return;
    }
    value = {parts[0] / 255.0f, parts[1] / 255.0f, parts[2] / 255.0f, parts[3] / 255.0f};
    return;
  }
  // Three numbers set alpha to 1, whereas an object without "a" keeps the field's present alpha.
  if (node->is_array() && node->size() == 3) {
    float f[3];
    if (ReadFloats<3>(*node, name, kRgba, f)) value = {f[0], f[1], f[2], 1};
    return;
  }
  float f[4] = {value.r, value.g, value.b, value.a};
  if (ReadFloats<4>(*node, name, kRgba, f)) value = {f[0], f[1], f[2], f[3]};
}

void Reader::Record(const char* name, RecordSlot slot) {
  const Node* node = Member(name);
  if (!node) return;
  if (!node->is_object()) {
    Problem(Place(name), "expected an object");
    return;
  }
  Push({node, name});
  slot.fields(slot.record, *this);
  // The record's own frame is on top again here, since each nested visit pops what it pushed.
  CheckUnknown(stack_.size() - 1);
  Pop();
}

void Reader::List(const char* name, ListSlot slot) {
  const Node* node = Member(name);
  if (!node) return;
  if (!node->is_array()) {
    Problem(Place(name), "expected a list");
    return;
  }
  // The list takes its new size before any element is read; if it refuses the count, no element is
  // read at all.
  if (!slot.resize(slot.list, node->size())) {
    Problem(Place(name), fmt::format("expected exactly {} elements", slot.size));
    return;
  }
  for (std::size_t i = 0; i < node->size(); ++i) {
    // The element reads itself under a null name. If it does so through Record, the same node is
    // pushed once more with marks of its own, and its unknown members are checked there.
    Push({&(*node)[i], name, i});
    slot.element(slot.list, i, *this);
    Pop();
  }
}

void Reader::Map(const char* name, MapSlot slot) {
  const Node* node = Member(name);
  if (!node) return;
  if (!node->is_object()) {
    Problem(Place(name), "expected an object of named entries");
    return;
  }
  // Entries the map held before do not survive, even those the file does not mention.
  slot.clear(slot.map);
  for (const auto& [key, value] : node->get_ref<const Node::object_t&>()) {
    // The frame points at the key inside the tree, which stays put while the entry is read.
    Push({&value, name, kNoIndex, &key});
    slot.element(slot.map, key, *this);
    Pop();
  }
}

void Reader::Optional(const char* name, OptionalSlot slot) {
  // The visit gets the same name and looks the member up again for its contents.
  if (Member(name)) {
    slot.visit(slot.optional, name, *this);
  } else if (!name || Find(*stack_.back().node, name)) {
    // Null holds nothing; an absent member leaves the field as it was.
    slot.reset(slot.optional);
  }
}

void Reader::Reference(const char* name, RefSlot slot) {
  const Node* node = Member(name);
  if (!node) {
    // An absent reference is cleared just like a null one, unlike other fields, which keep their
    // value when absent.
    slot.assign(slot.ref, nullptr);
    return;
  }
  // ReadRecord passes no resolver, so there any reference that is not null ends here.
  if (!references_) {
    Problem(Place(name), "a reference can only point into a template or a scene");
    return;
  }
  references_(*node, slot, *this, name);
}

// Writer

Writer::Writer(WriteReference references) : references_(std::move(references)) {}

Node Writer::WriteRoot(RecordSlot record) {
  Node root = Node::object();
  // The stack holds the address of a local tree, so it is emptied again before the tree is
  // returned.
  stack_.assign(1, &root);
  record.fields(record.record, *this);
  stack_.clear();
  return root;
}

// Stores into the node on top of the stack. A named value makes a still null node an object, and
// members keep the order in which they were first written. A null name replaces the node itself,
// which is how list elements and map entries get their value.
void Writer::Put(const char* name, Node value) {
  Node& current = *stack_.back();
  if (name) {
    current[name] = std::move(value);
  } else {
    current = std::move(value);
  }
}

void Writer::Leaf(const char* name, bool& value) { Put(name, value); }
void Writer::Leaf(const char* name, std::int32_t& value) { Put(name, value); }
void Writer::Leaf(const char* name, std::int64_t& value) { Put(name, value); }
void Writer::Leaf(const char* name, float& value) { Put(name, FloatNode(value)); }
void Writer::Leaf(const char* name, double& value) { Put(name, std::isfinite(value) ? Node(value) : Node(nullptr)); }
void Writer::Leaf(const char* name, std::string& value) { Put(name, value); }
void Writer::Leaf(const char* name, Vec2& value) {
  // The library turns a list of pairs that each begin with a text into an object, the named form
  // that ReadFloats accepts.
  Put(name, Node{{"x", FloatNode(value.x)}, {"y", FloatNode(value.y)}});
}
void Writer::Leaf(const char* name, Vec3& value) {
  Put(name, Node{{"x", FloatNode(value.x)}, {"y", FloatNode(value.y)}, {"z", FloatNode(value.z)}});
}
void Writer::Leaf(const char* name, Vec4& value) {
  Put(name,
      Node{{"x", FloatNode(value.x)}, {"y", FloatNode(value.y)}, {"z", FloatNode(value.z)}, {"w", FloatNode(value.w)}});
}
void Writer::Leaf(const char* name, Quat& value) {
  Put(name,
      Node{{"x", FloatNode(value.x)}, {"y", FloatNode(value.y)}, {"z", FloatNode(value.z)}, {"w", FloatNode(value.w)}});
}
void Writer::Leaf(const char* name, Color& value) {
  Put(name,
      Node{{"r", FloatNode(value.r)}, {"g", FloatNode(value.g)}, {"b", FloatNode(value.b)}, {"a", FloatNode(value.a)}});
}

void Writer::Record(const char* name, RecordSlot slot) {
  // Starts as an object so that a record without fields is written as {} and not as null, which
  // would read as missing.
  Node record = Node::object();
  stack_.push_back(&record);
  slot.fields(slot.record, *this);
  // The pop must come before Put, which would otherwise store the record into itself instead of
  // its parent.
  stack_.pop_back();
  Put(name, std::move(record));
}

void Writer::List(const char* name, ListSlot slot) {
  Node list = Node::array();
  for (std::size_t i = 0; i < slot.size; ++i) {
    Node element;
    stack_.push_back(&element);
    slot.element(slot.list, i, *this);
    stack_.pop_back();
    list.push_back(std::move(element));
  }
  Put(name, std::move(list));
}

void Writer::Map(const char* name, MapSlot slot) {
  Node map = Node::object();
  // Entries are written in the order in which the slot lists its keys.
  for (auto& key : slot.keys(slot.map)) {
    Node element;
    stack_.push_back(&element);
    slot.element(slot.map, key, *this);
    stack_.pop_back();
    map[key] = std::move(element);
  }
  Put(name, std::move(map));
}

void Writer::Optional(const char* name, OptionalSlot slot) {
  if (slot.has(slot.optional)) {
    slot.visit(slot.optional, name, *this);
  } else {
    // Written out rather than omitted, so that reading it back empties the field instead of
    // leaving its default.
    Put(name, Node(nullptr));
  }
}

void Writer::Reference(const char* name, RefSlot slot) { Put(name, references_ ? references_(slot) : Node(nullptr)); }

// Front

bool ReadRecord(RecordSlot record, std::string_view text, std::string_view file, Report& report) {
  Node root;
  if (!Parse(text, file, report, root)) return false;
  // The report may already hold problems from earlier reads, so success means that this one added
  // none.
  std::size_t before = report.Problems().size();
  Reader reader(root, file, report);
  reader.ReadRoot(record);
  return report.Problems().size() == before;
}

std::string WriteRecord(RecordSlot record, bool pretty) {
  Writer writer;
  // An indent of -1 puts everything on one line. This writer has no reference callback, so
  // references come out as null.
  return writer.WriteRoot(record).dump(pretty ? 2 : -1);
}

}  // namespace engine::json
