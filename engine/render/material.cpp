/*
 * Holds a material as a shader name and a short list of properties set on it, with the shader's
 * table of defaults behind them. Property names become small integer ids shared by all materials;
 * the overloads that take a name look up its id and pass it on. Property writes go through Slot,
 * which raises version_; reads try Find, then DefaultOf. LoadResource fills a material from a JSON
 * content file through the same setters, and gives a finished one or null with the error.
 */
#include "engine/render/material.hpp"

#include <map>
#include <mutex>
#include <nlohmann/json.hpp>

#include "engine/assets/content.hpp"
#include "engine/assets/resources.hpp"
#include "engine/core/log.hpp"
#include "engine/render/texture.hpp"

namespace engine {
namespace {

// Both directions of the name table: names[id] is the name that ids maps to that id. They grow
// together under the lock and nothing is removed, so an id stays good while the program runs.
struct PropertyNames {
  std::mutex lock;
  std::map<std::string, int, std::less<>> ids;
  std::vector<std::string> names;
};

PropertyNames& Names() {
  static PropertyNames names;
  return names;
}

struct ShaderDefault {
  const char* property;
  Vec4 value;
};

// The keys are the shader names that SetShader accepts. A texture property such as _MainTex has no
// entry, so HasProperty is false for it until it is set.
const std::map<std::string, std::vector<ShaderDefault>, std::less<>>& Shaders() {
  static const std::map<std::string, std::vector<ShaderDefault>, std::less<>> shaders{
      {"Lit",
       {{"_Color", {1, 1, 1, 1}},
        {"_Clipp", {1, 0, 0, 0}},
        {"_DissolveEdgeColor", {1, 0.55f, 0.15f, 1}},
        {"_RimColor", {0, 0, 0, 0}},
        {"_RimWidth", {3, 0, 0, 0}},
        {"_BColor", {0, 0, 0, 0}},
        {"_ES", {0, 0, 0, 0}},
        {"_MU", {0, 0, 0, 0}},
        {"_Emission", {0, 0, 0, 1}}}},
      {"Unlit", {{"_Color", {1, 1, 1, 1}}}},
      {"Particle", {{"_Color", {1, 1, 1, 1}}}},
      {"Sky",
       {{"_SkyColor", {0.25f, 0.45f, 0.8f, 1}},
        {"_HorizonColor", {0.75f, 0.82f, 0.9f, 1}},
        {"_GroundColor", {0.35f, 0.33f, 0.3f, 1}},
        {"_SunColor", {1, 0.95f, 0.8f, 1}},
        {"_SunSize", {2, 0, 0, 0}}}},
  };
  return shaders;
}

// PropertyName takes the name table's lock, which is not recursive, so this must not be called
// with that lock held.
const ShaderDefault* DefaultOf(const std::string& shader, int id) {
  auto found = Shaders().find(shader);
  if (found == Shaders().end()) return nullptr;
  const std::string& name = Material::PropertyName(id);
  for (const auto& d : found->second)
    if (name == d.property) return &d;
  return nullptr;
}

// A lone number gives (v, 0, 0, 0), while an array starts from (0, 0, 0, 1), so a colour of three
// numbers is opaque: [0.2, 0.4, 0.6] becomes (0.2, 0.4, 0.6, 1) with count 3. On false, out may be
// partly written.
bool ReadNumbers(const nlohmann::json& value, Vec4& out, int& count) {
  if (value.is_number()) {
    out = Vec4(value.get<float>(), 0, 0, 0);
    count = 1;
    return true;
  }
  if (!value.is_array() || value.size() < 1 || value.size() > 4) return false;
  out = Vec4(0, 0, 0, 1);
  count = static_cast<int>(value.size());
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (!value[i].is_number()) return false;
    out[static_cast<int>(i)] = value[i].get<float>();
  }
  return true;
}

}  // namespace

Material::Material() = default;
Material::Material(std::string shader) {
  if (!SetShader(shader)) Log::Error("unknown shader \"{}\"; the material stays \"Lit\"", shader);
}
Material::Material(const Material& other) = default;
// Raises its own version_ and does not copy the other's, which could equal the number this object
// already had and so hide the change.
Material& Material::operator=(const Material& other) {
  name_ = other.name_;
  shader_ = other.shader_;
  blend = other.blend;
  cull = other.cull;
  queue = other.queue;
  properties_ = other.properties_;
  ++version_;
  return *this;
}
Material::~Material() = default;

// An unknown name gets the next free index, so even a getter registers the name it asks for. Ids
// follow the order of first use and may differ from run to run: store names, not ids.
int Material::PropertyId(std::string_view name) {
  auto& names = Names();
  std::lock_guard guard(names.lock);
  if (auto found = names.ids.find(name); found != names.ids.end()) return found->second;
  int id = static_cast<int>(names.names.size());
  names.names.emplace_back(name);
  names.ids.emplace(std::string(name), id);
  return id;
}

const std::string& Material::PropertyName(int id) {
  static const std::string none;
  auto& names = Names();
  std::lock_guard guard(names.lock);
  if (id < 0 || id >= static_cast<int>(names.names.size())) return none;
  return names.names[static_cast<std::size_t>(id)];
}

bool Material::IsShader(std::string_view shader) { return Shaders().count(shader) > 0; }

// Properties already set survive a change of shader; those not set take the new shader's defaults.
bool Material::SetShader(std::string_view shader) {
  if (!IsShader(shader)) return false;
  shader_ = std::string(shader);
  ++version_;
  return true;
}

const Material::Property* Material::Find(int id) const {
  for (const auto& p : properties_)
    if (p.id == id) return &p;
  return nullptr;
}

// Finds or adds the entry to write to. version_ goes up on each call, even if the value written is
// the same. The reference points into properties_, and a later call that adds an entry may move
// it, so finish with one before asking for another.
Material::Property& Material::Slot(int id) {
  ++version_;
  for (auto& p : properties_)
    if (p.id == id) return p;
  properties_.push_back({id, Vec4(0), nullptr, false});
  return properties_.back();
}

bool Material::HasProperty(std::string_view name) const { return HasProperty(PropertyId(name)); }
bool Material::HasProperty(int id) const { return Find(id) || DefaultOf(shader_, id); }

void Material::SetFloat(std::string_view name, float value) { SetFloat(PropertyId(name), value); }
void Material::SetFloat(int id, float value) {
  auto& slot = Slot(id);
  slot.value = Vec4(value, 0, 0, 0);
  slot.isTexture = false;
}
float Material::GetFloat(std::string_view name) const { return GetFloat(PropertyId(name)); }
float Material::GetFloat(int id) const { return GetVector(id).x; }

void Material::SetColor(std::string_view name, const Color& color) { SetColor(PropertyId(name), color); }
void Material::SetColor(int id, const Color& color) { SetVector(id, color.ToVec4()); }
Color Material::GetColor(std::string_view name) const { return GetColor(PropertyId(name)); }
Color Material::GetColor(int id) const {
  // Without a value or a default the colour is white, where GetVector would give zeros.
  if (!Find(id) && !DefaultOf(shader_, id)) return Color::White();
  Vec4 v = GetVector(id);
  return {v.x, v.y, v.z, v.w};
}

void Material::SetVector(std::string_view name, const Vec4& value) { SetVector(PropertyId(name), value); }
void Material::SetVector(int id, const Vec4& value) {
  auto& slot = Slot(id);
  slot.value = value;
  slot.isTexture = false;
}
Vec4 Material::GetVector(std::string_view name) const { return GetVector(PropertyId(name)); }
Vec4 Material::GetVector(int id) const {
  // An entry that holds a texture has no number to give, so the shader's default answers for it.
  if (const auto* p = Find(id); p && !p->isTexture) return p->value;
  if (const auto* d = DefaultOf(shader_, id)) return d->value;
  return Vec4(0);
}

void Material::SetTexture(std::string_view name, std::shared_ptr<Texture> texture) {
  SetTexture(PropertyId(name), std::move(texture));
}
void Material::SetTexture(int id, std::shared_ptr<Texture> texture) {
  auto& slot = Slot(id);
  slot.texture = std::move(texture);
  slot.isTexture = true;
}
std::shared_ptr<Texture> Material::GetTexture(std::string_view name) const { return GetTexture(PropertyId(name)); }
std::shared_ptr<Texture> Material::GetTexture(int id) const {
  const auto* p = Find(id);
  return p && p->isTexture ? p->texture : nullptr;
}

// Compares what the materials resolve to, not their lists: a "Lit" one with _Color set to (1, 1,
// 1, 1) matches one that leaves it unset, and a null texture matches a missing one. Both
// directions are checked, as either may have a property the other lacks.
bool Material::SameLook(const Material& other) const {
  if (shader_ != other.shader_ || blend != other.blend || cull != other.cull || queue != other.queue) return false;
  auto covered = [](const Material& a, const Material& b) {
    for (const auto& p : a.properties_) {
      if (p.isTexture) {
        if (b.GetTexture(p.id) != p.texture) return false;
      } else {
        // GetVector passes over a texture entry and could return a default equal to p.value, so a
        // texture on the other side is ruled out first.
        const Property* other = b.Find(p.id);
        if ((other && other->isTexture) || b.GetVector(p.id) != p.value) return false;
      }
    }
    return true;
  };
  return covered(*this, other) && covered(other, *this);
}

Color Material::MainColor() const {
  static const int id = PropertyId("_Color");
  return GetColor(id);
}
void Material::SetMainColor(const Color& color) {
  static const int id = PropertyId("_Color");
  SetColor(id, color);
}
std::shared_ptr<Texture> Material::MainTexture() const {
  static const int id = PropertyId("_MainTex");
  return GetTexture(id);
}
void Material::SetMainTexture(std::shared_ptr<Texture> texture) {
  static const int id = PropertyId("_MainTex");
  SetTexture(id, std::move(texture));
}

// One object is handed to every caller, so a change to it shows wherever it is used.
std::shared_ptr<Material> Material::Default() {
  static auto material = [] {
    auto m = std::make_shared<Material>();
    m->SetName("Default");
    return m;
  }();
  return material;
}

std::shared_ptr<Material> Material::LoadResource(const std::string& path, std::string& error) {
  std::string readError;
  auto text = Content::Read(path, &readError);
  if (!text) {
    error = readError.empty() ? "cannot read " + path : readError;
    return nullptr;
  }
  // With exceptions off, malformed text gives a discarded value, which is not an object and so is
  // reported at "(top)".
  auto root = nlohmann::json::parse(*text, nullptr, false);
  auto fail = [&](const std::string& place, const std::string& message) {
    error = path + ": " + place + ": " + message;
    return nullptr;
  };
  if (!root.is_object()) return fail("(top)", "expected a JSON object");
  auto material = std::make_shared<Material>();
  material->SetName(path);
  // Members come sorted by key, not in file order: colors, floats, textures, then vectors. A
  // property named in two of these keeps the later one's value.
  for (auto& [key, value] : root.items()) {
    if (key.starts_with("//")) continue;  // an author's note, as in the other content files
    if (key == "shader") {
      if (!value.is_string() || !material->SetShader(value.get<std::string>()))
        return fail("shader", "expected one of \"Lit\", \"Unlit\", \"Particle\", \"Sky\"");
    } else if (key == "blend") {
      std::string mode = value.is_string() ? value.get<std::string>() : "";
      if (mode == "Opaque") {
        material->blend = BlendMode::Opaque;
      } else if (mode == "Transparent") {
        material->blend = BlendMode::Transparent;
      } else if (mode == "Additive") {
        material->blend = BlendMode::Additive;
      } else {
        return fail("blend", "expected \"Opaque\", \"Transparent\" or \"Additive\"");
      }
    } else if (key == "cull") {
      std::string mode = value.is_string() ? value.get<std::string>() : "";
      if (mode == "Back") {
        material->cull = CullMode::Back;
      } else if (mode == "Front") {
        material->cull = CullMode::Front;
      } else if (mode == "Off") {
        material->cull = CullMode::Off;
      } else {
        return fail("cull", "expected \"Back\", \"Front\" or \"Off\"");
      }
    } else if (key == "queue") {
      if (!value.is_number_integer()) return fail("queue", "expected a whole number");
      material->queue = value.get<int>();
    } else if (key == "colors" || key == "floats" || key == "vectors") {
      if (!value.is_object()) return fail(key, "expected an object of named values");
      for (auto& [property, entry] : value.items()) {
        Vec4 v;
        int count = 0;
        bool isFloat = key == "floats";
        // An array of one counts as a number: under floats, [0.5] gives 0.5. Colors need three or
        // four numbers, while vectors take one to four.
        if (!ReadNumbers(entry, v, count) || (isFloat && count != 1) || (key == "colors" && count < 3))
          return fail(key + "." + property, isFloat ? "expected a number" : "expected an array of 3 or 4 numbers");
        if (isFloat) {
          material->SetFloat(property, v.x);
        } else {
          material->SetVector(property, v);
        }
      }
    } else if (key == "textures") {
      if (!value.is_object()) return fail(key, "expected an object of texture paths");
      for (auto& [property, entry] : value.items()) {
        if (!entry.is_string()) return fail("textures." + property, "expected a content path");
        auto texture = Resources::Load<Texture>(entry.get<std::string>());
        // One texture that does not load fails the whole material, and what was built so far is
        // dropped.
        if (!texture) return fail("textures." + property, "cannot load " + entry.get<std::string>());
        material->SetTexture(property, texture);
      }
    } else {
      return fail(key, "unknown member (expected shader, blend, cull, queue, colors, floats, vectors, textures)");
    }
  }
  return material;
}

}  // namespace engine
