#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.hpp"

namespace engine {

class Texture;

/// How a material's colour meets what is already drawn.
enum class BlendMode {
  /// Writes depth; drawn front to back.
  Opaque,
  /// Alpha blending; drawn after the opaque ones, back to front, without writing depth.
  Transparent,
  /// Adds its colour times its alpha (glows, sparks, trails).
  Additive,
};
enum class CullMode { Back, Front, Off };

/// The look of a surface: a built-in shader and named properties. Shaders, by name:
///
/// - "Lit" (the default): vertex colours x `_Color` x `_MainTex`, lit by the sun, the ambient colour and up to four
///   point lights, with fog and the sun's character shadows. `_Clipp` (float, default 1) dissolves the surface:
///   1 shows it whole, 0 removes it, in between a noisy edge of `_DissolveEdgeColor` eats it away. `_RimColor`
///   (default black: no glow) and `_RimWidth` (an exponent, default 3; larger is a thinner rim) add a glow at grazing
///   angles. Three tints recolour parts of a face marked by the vertex colour's alpha: 0.75 `_BColor` (irises),
///   0.5 `_ES` (eye shadow), 0.25 `_MU` (lips); each tint's alpha says how much of it replaces the colour the
///   surface would show (the vertex colour x `_Color`). The eye shadow fades out as its colour nears black (below a
///   brightest channel of 4/255), so black, the default of a figure that never chose one, leaves the lids as they
///   are, and any darker shade a player picks shows.
///   `_Emission` (colour, default black) is added unlit.
/// - "Unlit": vertex colours x `_Color` x `_MainTex`, with fog.
/// - "Particle": unlit, per-vertex colour x `_Color` x `_MainTex` (a soft round dot when there is no texture).
/// - "Sky": the background of cameras that clear to the sky: `_SkyColor` overhead, `_HorizonColor`, `_GroundColor`
///   below, and a sun disc of `_SunColor` toward the sun light (`_SunSize`, in degrees, default 2; 0 for none).
///
/// A material is shared by every renderer given it; `Renderer::GetMaterial` hands out a copy of one's own. A copy
/// made with the copy constructor is independent of its source.
class Material {
 public:
  Material();
  explicit Material(std::string shader);
  Material(const Material& other);
  Material& operator=(const Material& other);
  ~Material();

  /// A material by content path: JSON such as
  ///     {"shader": "Lit", "blend": "Opaque", "cull": "Back", "queue": 0,
  ///      "colors": {"_Color": [1, 1, 1, 1]}, "floats": {"_Clipp": 1}, "textures": {"_MainTex": "textures/a.png"}}
  /// An unknown shader or blend mode is an error naming the file.
  static std::shared_ptr<Material> LoadResource(const std::string& path, std::string& error);
  /// The shared default: "Lit", white.
  static std::shared_ptr<Material> Default();

  /// A property's number for quick setting; the same name always gives the same number.
  static int PropertyId(std::string_view name);
  static const std::string& PropertyName(int id);

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& Shader() const { return shader_; }
  /// False (and nothing changed) for an unknown shader.
  bool SetShader(std::string_view shader);
  static bool IsShader(std::string_view shader);

  BlendMode blend = BlendMode::Opaque;
  CullMode cull = CullMode::Back;
  /// Draw order among materials of the same blend mode: lower first.
  int queue = 0;

  bool HasProperty(std::string_view name) const;
  bool HasProperty(int id) const;
  void SetFloat(std::string_view name, float value);
  void SetFloat(int id, float value);
  /// The value set, the shader's default, or 0.
  float GetFloat(std::string_view name) const;
  float GetFloat(int id) const;
  void SetColor(std::string_view name, const Color& color);
  void SetColor(int id, const Color& color);
  /// The colour set, the shader's default, or white.
  Color GetColor(std::string_view name) const;
  Color GetColor(int id) const;
  void SetVector(std::string_view name, const Vec4& value);
  void SetVector(int id, const Vec4& value);
  Vec4 GetVector(std::string_view name) const;
  Vec4 GetVector(int id) const;
  void SetTexture(std::string_view name, std::shared_ptr<Texture> texture);
  void SetTexture(int id, std::shared_ptr<Texture> texture);
  /// The texture set, or null.
  std::shared_ptr<Texture> GetTexture(std::string_view name) const;
  std::shared_ptr<Texture> GetTexture(int id) const;
  /// "_Color", the main colour.
  Color MainColor() const;
  void SetMainColor(const Color& color);
  std::shared_ptr<Texture> MainTexture() const;
  void SetMainTexture(std::shared_ptr<Texture> texture);

  /// Draws exactly as `other` does: the same shader, blend, cull and queue, and every property (set or default) and
  /// texture alike. Static batching merges the geometry of materials that look the same.
  bool SameLook(const Material& other) const;

  /// Grows with every change; batching compares it.
  std::uint64_t Version() const { return version_; }

 private:
  struct Property {
    int id;
    Vec4 value;
    std::shared_ptr<Texture> texture;
    bool isTexture;
  };
  const Property* Find(int id) const;
  Property& Slot(int id);

  std::string name_;
  std::string shader_ = "Lit";
  std::vector<Property> properties_;
  std::uint64_t version_ = 1;
};

}  // namespace engine
