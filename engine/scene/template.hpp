#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "engine/assets/json.hpp"
#include "engine/core/math.hpp"
#include "engine/scene/object.hpp"

namespace engine {

class Component;

/// Object templates: JSON files under content/ describing an object tree with its components and their fields.
///
///     {"include": "templates/ui/button.json",           // start from another template (optional)
///      "name": "Play", "active": true, "layer": 5, "tag": "",
///      "position": [0, 0, 0], "rotation": [0, 0, 0], "scale": [1, 1, 1],   // local; rotation in Euler degrees
///      "components": [{"type": "Button", "fields": {"target": {"object": "Label"}}},
///                     {"type": "BoxCollider", "enabled": false}],
///      "children": [{"name": "Label", ...}, {"template": "templates/ui/icon.json", "name": "Icon"}],
///      "overrides": {"Label": {"position": [0, 10, 0], "components": {"Label": {"key": "play"}}}}}
///
/// A reference field names an object of the same copy by its path from the template's root ("" is the root
/// itself), optionally with a component class: {"object": "Body/Hand", "component": "Animator"}. So references
/// inside a template always point into the copy. A file is read once and kept.
class Templates {
 public:
  /// A new copy under `parent` (or at the scene's root), with its creation calls run; null, with an error logged
  /// that names the file and the place, when the template is missing or malformed.
  static Object* Instantiate(std::string_view path, Object* parent = nullptr);
  static Object* Instantiate(std::string_view path, const Vec3& position, const Quat& rotation,
                             Object* parent = nullptr);
  /// A copy of a live object and its children; references into the original point into the copy.
  static Object* Clone(const Object& original, Object* parent = nullptr);
  /// True when the file exists and reads as a template.
  static bool Exists(std::string_view path);
  /// Reads the template and every file it includes and builds a copy that never runs, adding what is wrong to
  /// `report`; for the content checker. The copy is left destroyed.
  static bool Check(std::string_view path, json::Report& report);
  /// The same for a scene file, {"objects": [...]}.
  static bool CheckScene(std::string_view path, json::Report& report);
  /// Forgets the files read so far.
  static void ClearCache();
  /// Runs `hook` on every component of every copy right after its fields are read, before the components that
  /// follow resolve their references. A component that makes objects under its own (a model's nodes) does so here,
  /// so that the rest of the template can refer to them by path.
  static void AddFieldsReadHook(std::function<void(Component&)> hook);
};

}  // namespace engine
