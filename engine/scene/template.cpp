/*
 * Turns JSON templates and scene files into trees of objects, in two stages. Resolver reads a file
 * and folds includes and overrides into one plain node tree; Builder makes objects and components
 * from that tree, then reads their fields in a second pass, so a reference may point anywhere in
 * the copy. Both stages add problems to a shared json::Report and carry on where they can. Clone
 * joins at the second stage by writing a live object as a resolved node. Creation calls are held
 * back by SceneCalls::BuildDepth and started through Activate once the depth is lowered.
 */
#include "engine/scene/template.hpp"

#include <fmt/core.h>

#include <map>

#include "engine/assets/content.hpp"
#include "engine/assets/json_nodes.hpp"
#include "engine/core/log.hpp"
#include "engine/scene/scene.hpp"
#include "engine/scene/scene_calls.hpp"
#include "engine/scene/scene_file.hpp"

namespace engine {
namespace {

using json::Node;
// The first file loads at depth 0 and each nested include adds one, so files at depths 0 to 16
// load and one at 17 is reported. Children keep the depth of their file: the limit counts nested
// files, not levels of the object tree.
constexpr int kMaxIncludeDepth = 16;

// Holds resolved templates by path. The transparent comparison lets a string_view be looked up
// without making a string. The nodes are const and shared, so one still in use outlives
// ClearCache.
std::map<std::string, std::shared_ptr<const Node>, std::less<>>& Cache() {
  static std::map<std::string, std::shared_ptr<const Node>, std::less<>> cache;
  return cache;
}

// A static inside the function is made on first use, so a hook may be added while other statics
// are still being initialised.
std::vector<std::function<void(Component&)>>& FieldsReadHooks() {
  static std::vector<std::function<void(Component&)>> hooks;
  return hooks;
}

/// Reads the JSON file at `path` into `out`; a file that cannot be read or parsed is a problem of the report.
bool ReadJsonFile(std::string_view path, json::Report& report, Node& out) {
  std::string error;
  auto text = Content::Read(path, &error);
  if (!text) {
    report.Add(std::string(path), "", error);
    return false;
  }
  return json::Parse(*text, path, report, out);
}

// The properties a template node may have. Keys that start with "//" are accepted as notes beside
// these; they stay in the resolved node, where Builder does not look at them.
const char* const kNodeKeys[] = {"include",  "template", "name",  "active",     "layer",    "tag",
                                 "position", "rotation", "scale", "components", "children", "overrides"};

class Resolver {
 public:
  explicit Resolver(json::Report& report) : report_(report) {}

  /// The template at `path` with every include and override applied.
  std::shared_ptr<const Node> Load(std::string_view path, int depth) {
    // The cache is asked before the depth is checked. A circle cannot slip through this way, as a
    // template enters the cache only after it has been resolved completely.
    if (auto found = Cache().find(path); found != Cache().end()) return found->second;
    if (depth > kMaxIncludeDepth) {
      report_.Add(std::string(path), "", "templates include each other in a circle");
      return nullptr;
    }
    Node node;
    if (!ReadJsonFile(path, report_, node)) return nullptr;
    if (!node.is_object()) {
      report_.Add(std::string(path), "", "expected an object");
      return nullptr;
    }
    // The report may already hold problems from earlier work, so only an increase counts. A
    // problem in an included file counts here too: the including template then fails as well, and
    // neither is cached, so the next Load reads and reports them again.
    std::size_t before = report_.Problems().size();
    Node resolved = ResolveNode(node, path, "", depth);
    if (report_.Problems().size() != before) return nullptr;
    auto shared = std::make_shared<const Node>(std::move(resolved));
    Cache().emplace(std::string(path), shared);
    return shared;
  }

  // Layers a node in a fixed order: the included template first, then the node's own properties,
  // then its overrides. A node with a problem still gives a usable result; whether to reject it is
  // for the caller to decide, as Load does and a scene build does not.
  Node ResolveNode(const Node& node, std::string_view file, const std::string& place, int depth) {
    if (!node.is_object()) {
      report_.Add(std::string(file), place, "expected an object");
      return Node::object();
    }
    for (auto& [key, value] : node.items()) {
      bool known = key.starts_with("//");
      for (const char* name : kNodeKeys) known |= key == name;
      if (!known) report_.Add(std::string(file), Place(place, key), "there is no template property of this name");
    }
    Node result = Node::object();
    // When a node has both keys, "template" is loaded second and its result replaces that of
    // "include"; the two are not combined.
    for (const char* key : {"include", "template"}) {
      if (!node.contains(key)) continue;
      if (!node[key].is_string()) {
        report_.Add(std::string(file), Place(place, key), "expected the path of a template");
        continue;
      }
      auto base = Load(node[key].get<std::string>(), depth + 1);
      // Copies the cached node, so the merges below change this copy and not what other users of
      // the template get.
      if (base) result = *base;
    }
    // These three keys are taken out because Merge copies any key it has no special rule for; left
    // in, they would end up in the resolved node.
    Node patch = node;
    patch.erase("include");
    patch.erase("template");
    Node overrides = patch.contains("overrides") ? patch["overrides"] : Node::object();
    patch.erase("overrides");
    if (patch.contains("children")) {
      Node children = Node::array();
      if (!patch["children"].is_array()) {
        report_.Add(std::string(file), Place(place, "children"), "expected a list of objects");
      } else {
        // Each child is resolved before the merge, so a child with an include of its own is
        // already complete when it joins the list.
        for (std::size_t i = 0; i < patch["children"].size(); ++i)
          children.push_back(
              ResolveNode(patch["children"][i], file, fmt::format("{}[{}]", Place(place, "children"), i), depth));
      }
      patch["children"] = children;
    }
    // Merged before the overrides are looked up, so that their paths can reach the children this
    // node adds as well as the inherited ones.
    Merge(result, patch, file, place);
    if (!overrides.is_object()) {
      report_.Add(std::string(file), Place(place, "overrides"), "expected an object of paths");
    } else {
      for (auto& [path, change] : overrides.items()) {
        // Looked up anew for each override in the already changed tree: after an override that
        // renames a child, later paths must use the new name.
        Node* target = FindChild(result, path);
        if (!target) {
          report_.Add(std::string(file), Place(place, "overrides." + path), "no object has this path");
          continue;
        }
        // A change is a node like any other and may include a template. Resolving it also turns
        // the object form {T: {...}} of components into the list form, which the merge then
        // matches by class.
        Node resolvedChange = ResolveNode(change, file, Place(place, "overrides." + path), depth);
        Merge(*target, resolvedChange, file, place);
      }
    }
    return result;
  }

 private:
  static std::string Place(const std::string& place, const std::string& key) {
    return place.empty() ? key : place + "." + key;
  }

  // Follows names from child to child: "Body/Hand" takes the first child named Body, then the
  // first named Hand in it. An empty path gives the node itself, so an override can change the
  // root. Null when a name is not found.
  static Node* FindChild(Node& node, std::string_view path) {
    Node* at = &node;
    while (!path.empty()) {
      auto slash = path.find('/');
      std::string name(path.substr(0, slash));
      Node* next = nullptr;
      if (at->contains("children"))
        for (auto& child : (*at)["children"])
          if (child.value("name", "") == name) {
            next = &child;
            break;
          }
      if (!next) return nullptr;
      at = next;
      path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return at;
  }

  // Three rules: components are matched by class, children are appended, and anything else
  // replaces the old value whole, so a patch cannot change one number of a position.
  void Merge(Node& into, const Node& patch, std::string_view file, const std::string& place) {
    for (auto& [key, value] : patch.items()) {
      if (key == "components") {
        MergeComponents(into, value, file, place);
      } else if (key == "children") {
        // Children are never matched by name with inherited ones; a child of the same name becomes
        // a second child. Changing an inherited child takes an override.
        if (!into.contains("children")) into["children"] = Node::array();
        for (auto& child : value) into["children"].push_back(child);
      } else {
        into[key] = value;
      }
    }
  }

  /// Components in a list [{"type": T, "fields": {...}}] or, in overrides, an object {T: {...fields}}.
  void MergeComponents(Node& into, const Node& components, std::string_view file, const std::string& place) {
    if (!into.contains("components")) into["components"] = Node::array();
    Node& list = into["components"];
    // An entry changes the first component of its class that the included template brought; entries of one file
    // never merge with each other, so a template may hold two components of one class.
    const std::size_t inherited = list.size();
    // Fields merge one level deep: inherited {"x": 1, "y": 2} with an entry {"x": 5} gives {"x":
    // 5, "y": 2}, while a field that holds a list or an object is replaced whole. With nothing
    // inherited the loop does not run, and two entries of one class become two components.
    auto apply = [&](const std::string& type, const Node& fields, const Node* enabled) {
      for (std::size_t k = 0; k < inherited; ++k) {
        Node& existing = list[k];
        if (existing.value("type", "") == type) {
          for (auto& [field, value] : fields.items()) existing["fields"][field] = value;
          if (enabled) existing["enabled"] = *enabled;
          return;
        }
      }
      Node entry{{"type", type}, {"fields", fields}};
      if (enabled) entry["enabled"] = *enabled;
      list.push_back(entry);
    };
    if (components.is_array()) {
      for (std::size_t i = 0; i < components.size(); ++i) {
        auto& entry = components[i];
        if (!entry.is_object() || !entry.contains("type") || !entry["type"].is_string()) {
          report_.Add(std::string(file), fmt::format("{}[{}]", Place(place, "components"), i),
                      "expected {\"type\": class, \"fields\": {...}}");
          continue;
        }
        for (auto& [key, value] : entry.items())
          if (key != "type" && key != "fields" && key != "enabled" && !key.starts_with("//"))
            report_.Add(std::string(file), fmt::format("{}[{}].{}", Place(place, "components"), i, key),
                        "a component has only a type, fields and enabled");
        // Null means the entry says nothing about enabled, which leaves an inherited value as it
        // was; that differs from an explicit false.
        const Node* enabled = nullptr;
        if (entry.contains("enabled")) {
          if (entry["enabled"].is_boolean()) {
            enabled = &entry["enabled"];
          } else {
            report_.Add(std::string(file), fmt::format("{}[{}].enabled", Place(place, "components"), i),
                        "expected true or false");
          }
        }
        Node fields = entry.contains("fields") ? entry["fields"] : Node::object();
        apply(entry["type"].get<std::string>(), fields.is_object() ? fields : Node::object(), enabled);
      }
    } else if (components.is_object()) {
      // This form has no place for an enabled flag, so the inherited one stays.
      for (auto& [type, fields] : components.items())
        apply(type, fields.is_object() ? fields : Node::object(), nullptr);
    } else {
      report_.Add(std::string(file), Place(place, "components"), "expected a list of components");
    }
  }

  // Belongs to the caller and must outlive the resolver.
  json::Report& report_;
};

/// Makes objects from resolved nodes, then fills their fields once every object of the copy exists.
class Builder {
 public:
  // Call Make for each root, then FillFields once. The nodes given to Make must stay in place
  // until then, because the builder keeps pointers into them. The file name serves for problem
  // messages alone.
  Builder(std::string file, json::Report& report) : file_(std::move(file)), report_(report) {}

  Object* Make(const Node& node, Object* parent, std::string place) {
    places_.push_back({kNoPlace, 0, std::move(place)});
    return MakeAt(node, parent, places_.size() - 1);
  }

  /// Fills the fields of every component made, resolving references into the copy.
  void FillFields() {
    // Goes through the components in the order they were made. The list is not emptied, so a
    // second call would read all fields and run all hooks again.
    for (auto& entry : pending_) {
      if (entry.fields && !entry.fields->is_null()) {
        json::Reader reader(*entry.fields, file_, report_,
                            [this](const Node& value, RefSlot slot, const json::Reader& at, const char* name) {
                              Resolve(value, slot, at, name);
                            });
        reader.SetRootPlace([this, &entry] { return ComponentPlace(entry.place, entry.index) + ".fields"; });
        // The slot carries an untyped pointer that is cast back to Component*. It must therefore
        // be stored as a Component*, not as a pointer to a derived class, whose address may
        // differ.
        reader.ReadRoot(
            RecordSlot{entry.component, [](void* c, FieldVisitor& v) { static_cast<Component*>(c)->Fields(v); }});
      }
      // Runs for components without fields too, and right after this component's own reading:
      // components later in the list are still unfilled at that moment.
      for (auto& hook : FieldsReadHooks()) hook(*entry.component);
    }
  }

  const std::vector<Object*>& Roots() const { return roots_; }
  std::vector<std::pair<Referable*, std::string>>* externals = nullptr;
  // The objects and components that {"external": n} counts into; set by Clone. While it is null,
  // such a value is reported as a malformed reference.
  const std::vector<Referable*>* externalTargets = nullptr;

 private:
  // The largest index, which no entry of places_ can have, marks a root.
  static constexpr std::size_t kNoPlace = static_cast<std::size_t>(-1);
  /// Where an object of the copy sits: a root's place as given, or its parent's place and its own among the
  /// parent's children. Put into words only for a problem, so that a copy asks no memory for the places.
  struct ObjectPlace {
    // An index rather than a pointer, since places_ grows during the build and may move its
    // entries.
    std::size_t parent;
    std::size_t child;
    std::string root;
  };
  struct Pending {
    Component* component;
    // Points into the resolved node; null when the entry has no fields.
    const Node* fields;
    std::size_t place;
    // The position in the node's component list, not on the object: the two differ once an entry
    // of unknown class has been skipped.
    std::size_t index;
  };

  // Builds the text from the root down: child 2 of the root "objects[1]" reads
  // "objects[1].children[2]", and under a root with an empty place just "children[2]". Numbers
  // count in the resolved tree: if the included template brings two children, the file's own first
  // child is children[2].
  std::string PlaceText(std::size_t place) const {
    const ObjectPlace& at = places_[place];
    if (at.parent == kNoPlace) return at.root;
    std::string parent = PlaceText(at.parent);
    return fmt::format("{}children[{}]", parent.empty() ? "" : parent + ".", at.child);
  }
  std::string ComponentPlace(std::size_t place, std::size_t index) const {
    std::string object = PlaceText(place);
    return fmt::format("{}components[{}]", object.empty() ? "" : object + ".", index);
  }

  // Makes the object, its components and then its children, depth first. That is also the order of
  // pending_, so a parent's fields are read before those of its children.
  Object* MakeAt(const Node& node, Object* parent, std::size_t place) {
    Object* object = Object::Create(node.value("name", std::string("Object")), parent);
    if (!parent) roots_.push_back(object);
    ReadProperties(*object, node, place);
    if (auto found = node.find("components"); found != node.end()) {
      const Node& components = *found;
      for (std::size_t i = 0; i < components.size(); ++i) {
        const Node& entry = components[i];
        auto type = entry.find("type");
        std::string_view name =
            type != entry.end() && type->is_string() ? std::string_view(type->get_ref<const std::string&>()) : "";
        auto created = ComponentRegistry::Create(name);
        // An unknown class costs only this component; the rest of the object is still built.
        if (!created) {
          report_.Add(file_, ComponentPlace(place, i), "there is no component class named " + std::string(name));
          continue;
        }
        // Taken before the move below, which leaves `created` empty. The object owns the component
        // from then on, and pending_ keeps this plain pointer.
        Component* component = created.get();
        // Read without a check because the resolver lets nothing but true or false through as
        // enabled.
        if (auto enabled = entry.find("enabled"); enabled != entry.end()) component->SetEnabled(enabled->get<bool>());
        SceneCalls::Attach(*object, std::move(created));
        auto fields = entry.find("fields");
        pending_.push_back({component, fields != entry.end() ? &*fields : nullptr, place, i});
      }
    }
    if (auto found = node.find("children"); found != node.end()) {
      const Node& children = *found;
      for (std::size_t i = 0; i < children.size(); ++i) {
        places_.push_back({place, i, {}});
        MakeAt(children[i], object, places_.size() - 1);
      }
    }
    return object;
  }

  // A malformed value is reported and skipped, and the object is still built with the other
  // properties.
  void ReadProperties(Object& object, const Node& node, std::size_t place) {
    auto at = [&](const char* key) {
      std::string text = PlaceText(place);
      return text.empty() ? std::string(key) : text + "." + key;
    };
    auto floats = [&](const char* key, Vec3& out) {
      if (!node.contains(key)) return;
      const Node& v = node[key];
      if (!v.is_array() || v.size() != 3 || !v[0].is_number() || !v[1].is_number() || !v[2].is_number()) {
        report_.Add(file_, at(key), "expected three numbers");
        return;
      }
      out = {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
    };
    // These are set even when the node names none of them, so a new object starts at the origin,
    // unrotated and at scale 1.
    Vec3 position(0), rotation(0), scale(1);
    floats("position", position);
    floats("rotation", rotation);
    floats("scale", scale);
    object.SetLocalPosition(position);
    object.SetLocalEulerAngles(rotation);
    object.SetLocalScale(scale);
    if (node.contains("layer")) {
      // The type is tested first, so that get<int> is not reached for a text. Layers 0 and 31
      // pass; 32, -1 and 3.0 are reported, and the layer stays as it was.
      if (node["layer"].is_number_integer() && node["layer"].get<int>() >= 0 && node["layer"].get<int>() < 32) {
        object.SetLayer(node["layer"].get<int>());
      } else {
        report_.Add(file_, at("layer"), "expected a layer number from 0 to 31");
      }
    }
    if (node.contains("tag")) {
      if (node["tag"].is_string()) {
        object.SetTag(node["tag"].get<std::string>());
      } else {
        report_.Add(file_, at("tag"), "expected a text");
      }
    }
    if (node.contains("active")) {
      if (node["active"].is_boolean()) {
        object.SetActive(node["active"].get<bool>());
      } else {
        report_.Add(file_, at("active"), "expected true or false");
      }
    }
  }

  // In a template or clone the path starts below the single root: "Body/Hand" leaves out the
  // root's name. In a scene "Window/Title" means Title under the root Window, even if the scene
  // has one root. The first root of that name decides; a later one of the same name is not tried.
  Object* FindObject(std::string_view path) {
    if (roots_.empty()) return nullptr;
    if (roots_.size() == 1 && !isScene) return roots_.front()->Find(path);
    // In a scene the first name picks the root.
    auto slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    for (Object* root : roots_)
      if (root->Name() == first) return slash == std::string_view::npos ? root : root->Find(path.substr(slash + 1));
    return nullptr;
  }

  // Accepts "Body/Hand", {"object": path} with an optional "component", and the {"external": n}
  // that Clone writes. A reference that cannot be resolved is reported and the build goes on.
  void Resolve(const Node& value, RefSlot slot, const json::Reader& at, const char* name) {
    if (value.is_object() && value.contains("external") && externalTargets) {
      std::size_t index = value["external"].get<std::size_t>();
      // An index beyond the list assigns null instead of reading past its end.
      slot.assign(slot.ref, index < externalTargets->size() ? (*externalTargets)[index] : nullptr);
      return;
    }
    // Read in place: a copy of a long path or class name would ask for memory at every reference of every copy.
    std::string_view path, component;
    if (value.is_string()) {
      path = value.get_ref<const std::string&>();
    } else if (value.is_object() && value.contains("object") && value["object"].is_string()) {
      path = value["object"].get_ref<const std::string&>();
      if (value.contains("component") && value["component"].is_string())
        component = value["component"].get_ref<const std::string&>();
    } else {
      report_.Add(file_, at.Place(name), "expected a reference such as {\"object\": \"Body/Hand\"}");
      return;
    }
    Object* target = FindObject(path);
    if (!target) {
      report_.Add(file_, at.Place(name), "no object of this copy has the path '" + std::string(path) + "'");
      return;
    }
    // Without a class name the object itself is offered first, then its components in order, and
    // the first that the slot takes wins. With a name the object is not offered, and the name must
    // equal ClassName exactly: the name of a base class does not match.
    if (component.empty() && slot.assign(slot.ref, target)) return;
    for (auto& c : target->Components()) {
      if (!component.empty() && c->ClassName() != component) continue;
      if (slot.assign(slot.ref, c.get())) return;
    }
    report_.Add(file_, at.Place(name),
                "'" + std::string(path) + "' has no " +
                    (component.empty() ? std::string("component of the field's class") : std::string(component)));
  }

 public:
  // Set before FillFields, where references are looked up; it decides whether a path begins with
  // the name of a root.
  bool isScene = false;

 private:
  std::string file_;
  json::Report& report_;
  std::vector<Object*> roots_;
  std::vector<Pending> pending_;
  std::vector<ObjectPlace> places_;
};

void LogProblems(const json::Report& report) {
  for (auto& problem : report.Problems()) Log::Error("{}", problem.Text());
}

/// Builds under the build depth, so creation calls wait until every object and field is in place.
template <class Make>
void Assemble(Builder& builder, Make make) {
  // A counter rather than a flag, so that a build inside another build does not release the outer
  // one's calls too early.
  ++SceneCalls::BuildDepth();
  make();
  builder.FillFields();
  --SceneCalls::BuildDepth();
  // Starts after the fields of all roots are filled, so a creation call in the first root can
  // already rely on what the last one read.
  for (Object* root : builder.Roots()) {
    if (root->ActiveInHierarchy()) SceneCalls::Activate(*root);
  }
}

/// Builds one copy of a resolved node under `parent`, logs the problems met and starts the copy when it is active:
/// what a template's instance and an object's clone end with.
Object* BuildCopy(Builder& builder, const Node& node, Object* parent, const json::Report& report) {
  ++SceneCalls::BuildDepth();
  // Made without a parent even when one is given: only parentless objects enter the builder's
  // roots, and with no root in that list no reference could be resolved.
  Object* root = builder.Make(node, nullptr, "");
  builder.FillFields();
  // Moved under the parent before the test of ActiveInHierarchy below, so an active copy under an
  // inactive parent is not started.
  if (parent) root->SetParent(parent, false);
  --SceneCalls::BuildDepth();
  LogProblems(report);
  if (root->ActiveInHierarchy()) SceneCalls::Activate(*root);
  return root;
}

}  // namespace

// Returns null when the template cannot be resolved. Problems met later, such as an unknown
// component class, are logged and the object is returned all the same. The shared node is held
// here until the copy is complete, even if the cache is cleared meanwhile.
Object* Templates::Instantiate(std::string_view path, Object* parent) {
  json::Report report;
  Resolver resolver(report);
  auto node = resolver.Load(path, 0);
  if (!node) {
    LogProblems(report);
    return nullptr;
  }
  Builder builder(std::string(path), report);
  return BuildCopy(builder, *node, parent, report);
}

// The position is set after the copy has been built and started, so the creation calls of an
// active copy run while it still has the template's own placement.
Object* Templates::Instantiate(std::string_view path, const Vec3& position, const Quat& rotation, Object* parent) {
  Object* root = Instantiate(path, parent);
  if (root) root->SetPositionAndRotation(position, rotation);
  return root;
}

// Applies to builds from now on and is never removed, so whatever the hook refers to must live as
// long. It must not be called from within a hook, since adding to the list would upset the loop
// that is running it.
void Templates::AddFieldsReadHook(std::function<void(Component&)> hook) {
  FieldsReadHooks().push_back(std::move(hook));
}

// Resolves the whole template, so a file with a problem counts as absent and its problems are
// dropped. A success stays cached for a later Instantiate. Component classes and references are
// not looked at.
bool Templates::Exists(std::string_view path) {
  json::Report report;
  Resolver resolver(report);
  return resolver.Load(path, 0) != nullptr;
}

// Adds to what Resolver finds the problems that show only in building, such as unknown classes,
// wrong field values and broken references. The trial copy is destroyed without being activated,
// though the field hooks do run on it. Earlier problems in the report do not affect the result.
bool Templates::Check(std::string_view path, json::Report& report) {
  std::size_t before = report.Problems().size();
  Resolver resolver(report);
  auto node = resolver.Load(path, 0);
  if (node) {
    Builder builder(std::string(path), report);
    ++SceneCalls::BuildDepth();
    Object* root = builder.Make(*node, nullptr, "");
    builder.FillFields();
    Object::Destroy(root);
    --SceneCalls::BuildDepth();
  }
  return report.Problems().size() == before;
}

bool Templates::CheckScene(std::string_view path, json::Report& report) {
  std::size_t before = report.Problems().size();
  Node file;
  if (!ReadJsonFile(path, report, file)) return false;
  if (!file.is_object() || !file.contains("objects") || !file["objects"].is_array()) {
    report.Add(std::string(path), "", "expected {\"objects\": [...]}");
    return false;
  }
  Resolver resolver(report);
  Builder builder(std::string(path), report);
  builder.isScene = true;
  ++SceneCalls::BuildDepth();
  // The builder keeps pointers into the resolved nodes until it fills the fields: they must outlive that.
  std::vector<Node> resolved;
  // Make stores pointers into the first node before the second is added; with the full size
  // reserved, adding does not move the nodes.
  resolved.reserve(file["objects"].size());
  for (std::size_t i = 0; i < file["objects"].size(); ++i) {
    std::string place = fmt::format("objects[{}]", i);
    resolved.push_back(resolver.ResolveNode(file["objects"][i], path, place, 0));
    builder.Make(resolved.back(), nullptr, place);
  }
  builder.FillFields();
  for (Object* root : builder.Roots()) Object::Destroy(root);
  --SceneCalls::BuildDepth();
  return report.Problems().size() == before;
}

// The next Load reads the files again; objects already built are not touched.
void Templates::ClearCache() { Cache().clear(); }

// The original is written out completely before the copy is built, so the copy cannot become part
// of what is being copied, even when it goes under the original.
Object* Templates::Clone(const Object& original, Object* parent) {
  // Write the original as a resolved node, references inside it as paths and those outside as indices.
  std::vector<Referable*> externals;
  auto pathFrom = [&](const Object* object) -> std::optional<std::string> {
    if (!object->IsChildOf(original)) return std::nullopt;
    std::string path;
    // Climbs from the object and stops before the original: for Hand in Body in the original, the
    // path grows from "Hand" to "Body/Hand". The original's name is left out, as Builder searches
    // from the root of the copy.
    for (const Object* at = object; at != &original; at = at->Parent())
      path = path.empty() ? at->Name() : at->Name() + "/" + path;
    return path;
  };
  std::function<Node(const Object&)> write = [&](const Object& object) {
    Node node = {
        {"name", object.Name()}, {"active", object.ActiveSelf()}, {"layer", object.Layer()}, {"tag", object.Tag()}};
    Vec3 p = object.LocalPosition(), r = object.LocalEulerAngles(), s = object.LocalScale();
    node["position"] = {p.x, p.y, p.z};
    node["rotation"] = {r.x, r.y, r.z};
    node["scale"] = {s.x, s.y, s.z};
    Node components = Node::array();
    for (auto& component : object.Components()) {
      // Builder makes components by class name, so one without a name could not be made again and
      // is left out of the copy.
      if (component->ClassName().empty()) continue;
      json::Writer writer([&](RefSlot slot) -> Node {
        Referable* target = slot.get(slot.ref);
        if (!target) return nullptr;
        const Object* targetObject = dynamic_cast<const Object*>(target);
        const Component* targetComponent = dynamic_cast<const Component*>(target);
        // A component counts as inside or outside by the object it sits on.
        if (targetComponent) targetObject = &targetComponent->GetObject();
        if (auto path = targetObject ? pathFrom(targetObject) : std::nullopt) {
          Node ref = {{"object", *path}};
          if (targetComponent) ref["component"] = targetComponent->ClassName();
          return ref;
        }
        // A target outside is kept as a pointer and written as its index, the first as 0. The same
        // target met twice simply takes two indices. The copy thus refers to the same outside
        // object as the original.
        externals.push_back(target);
        return Node{{"external", externals.size() - 1}};
      });
      Node fields = writer.WriteRoot(
          RecordSlot{component.get(), [](void* c, FieldVisitor& v) { static_cast<Component*>(c)->Fields(v); }});
      components.push_back(Node{{"type", component->ClassName()}, {"fields", fields}});
    }
    node["components"] = components;
    Node children = Node::array();
    // A destroyed child can still be in the list until it is freed; it must not come back to life
    // in the copy.
    for (auto* child : object.Children())
      if (!child->IsDestroyed()) children.push_back(write(*child));
    node["children"] = children;
    return node;
  };
  Node node = write(original);
  json::Report report;
  Builder builder("(copy of " + original.Path() + ")", report);
  // Must be set before the copy is built, as the external indices are read while its fields are
  // filled.
  builder.externalTargets = &externals;
  return BuildCopy(builder, node, parent, report);
}

// The scene must already be the active one, where new objects go; Scenes::RunPendingLoads sees to
// that. False means that the text did not parse or has no list of objects, and nothing was built.
// Problems in single objects still give true, with their text in `problems`.
bool SceneFile::Build(Scene&, std::string_view path, std::string_view text, std::string* problems) {
  json::Report report;
  Node file;
  if (!json::Parse(text, path, report, file)) {
    if (problems) *problems = report.Text();
    return false;
  }
  if (!file.is_object() || !file.contains("objects") || !file["objects"].is_array()) {
    report.Add(std::string(path), "", "expected {\"objects\": [...]}");
    if (problems) *problems = report.Text();
    return false;
  }
  for (auto& [key, value] : file.items())
    if (key != "objects" && !key.starts_with("//")) report.Add(std::string(path), key, "a scene has only objects");
  Resolver resolver(report);
  // Complete before the first Make, so the list no longer grows once the builder points into it,
  // and it lives until Assemble has filled the fields.
  std::vector<Node> nodes;
  for (std::size_t i = 0; i < file["objects"].size(); ++i)
    nodes.push_back(resolver.ResolveNode(file["objects"][i], path, fmt::format("objects[{}]", i), 0));
  Builder builder(std::string(path), report);
  builder.isScene = true;
  Assemble(builder, [&] {
    for (std::size_t i = 0; i < nodes.size(); ++i) builder.Make(nodes[i], nullptr, fmt::format("objects[{}]", i));
  });
  // Logged here only when the scene was built; on the early returns the caller gets the text and
  // logs it.
  LogProblems(report);
  if (problems) *problems = report.Text();
  return true;
}

}  // namespace engine
