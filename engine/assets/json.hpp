#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/fields.hpp"

namespace engine::json {

/// What went wrong in a content file: the file, the place in it ("items[3].name") and what was expected.
struct Problem {
  std::string file;
  std::string place;
  std::string message;
  std::string Text() const;
};

class Report {
 public:
  void Add(std::string file, std::string place, std::string message);
  bool Ok() const { return problems_.empty(); }
  const std::vector<Problem>& Problems() const { return problems_; }
  /// One line per problem.
  std::string Text() const;

 private:
  std::vector<Problem> problems_;
};

/// Fills a record from JSON text. Member names are field names; a missing member or null keeps the field's
/// default, and a member that names no field, or a value of the wrong kind, is a problem. Numbers are also read
/// from texts and texts from numbers, as stored records mix them.
bool ReadRecord(RecordSlot record, std::string_view text, std::string_view file, Report& report);
/// Writes a record as JSON; members in the order the class lists its fields.
std::string WriteRecord(RecordSlot record, bool pretty = false);

template <class T>
bool Read(T& record, std::string_view text, std::string_view file, Report& report) {
  return ReadRecord(RecordSlot{&record, [](void* r, FieldVisitor& v) { static_cast<T*>(r)->Fields(v); }}, text, file,
                    report);
}
template <class T>
std::string Write(T& record, bool pretty = false) {
  return WriteRecord(RecordSlot{&record, [](void* r, FieldVisitor& v) { static_cast<T*>(r)->Fields(v); }}, pretty);
}

/// A JSON text of one string, escaped ("a\"b" for a"b).
std::string Quote(std::string_view text);

}  // namespace engine::json
