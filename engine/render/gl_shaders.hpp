#pragma once
// The GLSL ES 3.00 sources of the built-in shaders; renderer internal.

namespace engine::gl_shaders {

/// The blend of the bones that move a vertex, for the programs built with SKINNED.
inline constexpr const char* kSkinning = R"(
#ifdef SKINNED
uniform mat4 uBones[MAX_BONES];
uniform int uInfluences;
layout(location = 4) in vec4 aJoints;
layout(location = 5) in vec4 aWeights;
// INFLUENCES bones move a vertex (the strongest come first); their weights are renormalised.
mat4 Skin() {
#if INFLUENCES == 1
  return uBones[int(aJoints.x)];
#elif INFLUENCES == 2
  vec2 w = aWeights.xy;
  float sum = w.x + w.y;
  w = sum > 0.0 ? w / sum : vec2(1.0, 0.0);
  return uBones[int(aJoints.x)] * w.x + uBones[int(aJoints.y)] * w.y;
#else
  vec4 w = aWeights;
  if (uInfluences < 4) { w.z = 0.0; w.w = 0.0; }
  if (uInfluences < 2) { w.y = 0.0; }
  float sum = w.x + w.y + w.z + w.w;
  w = sum > 0.0 ? w / sum : vec4(1.0, 0.0, 0.0, 0.0);
  return uBones[int(aJoints.x)] * w.x + uBones[int(aJoints.y)] * w.y + uBones[int(aJoints.z)] * w.z +
         uBones[int(aJoints.w)] * w.w;
#endif
}
#endif
)";

/// Skins a mesh's vertices into the world once a frame, captured into a buffer (the rasteriser idle) that the shadow
/// map and every camera then draw as a rigid mesh.
inline constexpr const char* kSkinVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
out vec3 vSkinnedPosition;
out vec3 vSkinnedNormal;
void main() {
  mat4 skin = Skin();
  vSkinnedPosition = (skin * vec4(aPosition, 1.0)).xyz;
  vSkinnedNormal = mat3(skin) * aNormal;
  gl_Position = vec4(vSkinnedPosition, 1.0);
}
)";

inline constexpr const char* kNothing = R"(
out vec4 fragColor;
void main() { fragColor = vec4(0.0); }
)";

/// How much of a surface shows through the fog, `toCamera` away: exp(-(density * distance)^2). It is not linear
/// across a face, so each pixel works it out from the offset to the camera, which is.
inline constexpr const char* kFog = R"(
uniform float uFogDensity;
float Fog(vec3 toCamera) {
  return uFogDensity > 0.0 ? clamp(exp(-uFogDensity * uFogDensity * dot(toCamera, toCamera)), 0.0, 1.0) : 1.0;
}
)";

/// The vertex stage of every surface program. LIT, UNLIT (which PARTICLE joins) or DEPTH says what the fragments
/// need. The generated meshes are flat-shaded, so a face's normal is the same at its three corners: the sun and the
/// rim glow are worked out here, once per corner, instead of once per pixel; what changes across a face (the fog, the
/// sun's shadow, point lights close by) stays with the fragments. With FLAT_FACES a face takes what its last corner
/// works out (colour, sun, rim, normal) and its corners are shared with the faces around them.
inline constexpr const char* kVertex = R"(
#ifdef FLAT_FACES
#define FACE flat
#else
#define FACE
#endif
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aUv;
uniform mat4 uWorld;
uniform mat3 uNormalMatrix;
uniform mat4 uViewProj;
#ifdef BILLBOARD
uniform vec3 uCameraRight;
uniform vec3 uCameraUp;
#endif
#ifdef DISSOLVE
out vec3 vWorld;
#endif
#ifndef DEPTH
uniform vec4 uColor;
uniform vec3 uCameraPosition;
FACE out vec4 vColor;
out vec2 vUv;
out vec3 vToCamera;
#endif
#ifdef LIT
#ifdef TINTS
uniform vec4 uTintB;
uniform vec4 uTintES;
uniform vec4 uTintMU;
#endif
uniform vec3 uSunDirection;
uniform vec3 uSunColor;
uniform float uFacing;
FACE out vec3 vSun;
#ifdef TWO_SIDED
FACE out vec3 vSunBack;
#endif
#ifdef RIM
uniform vec4 uRimColor;
uniform float uRimWidth;
FACE out vec3 vRim;
#ifdef TWO_SIDED
FACE out vec3 vRimBack;
#endif
#endif
#ifdef SHADOWED
uniform mat4 uShadowMatrix;
out vec4 vShadow;
#endif
#ifdef POINT_LIGHTS
#ifndef DISSOLVE
out vec3 vWorld;
#endif
FACE out vec3 vNormal;
#endif
#endif
void main() {
  vec4 world;
  vec3 normal;
#if defined(SKINNED)
  mat4 skin = Skin();
  world = skin * vec4(aPosition, 1.0);
  normal = mat3(skin) * aNormal;
#elif defined(BILLBOARD)
  world = vec4(aPosition + (uCameraRight * aNormal.x + uCameraUp * aNormal.y) * aNormal.z, 1.0);
  normal = cross(uCameraUp, uCameraRight);
#else
  world = uWorld * vec4(aPosition, 1.0);
  normal = uNormalMatrix * aNormal;
#endif
#ifdef DISSOLVE
  vWorld = world.xyz;
#endif
#ifndef DEPTH
  vUv = aUv;
  vec3 toCamera = uCameraPosition - world.xyz;
  vToCamera = toCamera;
#endif
#ifdef LIT
  vColor = vec4(aColor.rgb, 1.0) * uColor;
#ifdef TINTS
  // Three tints recolour the parts of a face that the vertex colour's alpha marks. A tint replaces the colour the
  // surface would show, not the vertex colour under the material's, so a chosen eye or lip colour shows as itself.
  // Black eye shadow is what a figure holds that never chose one, so the eye shadow fades out as its colour nears
  // black, and the lids stay as they are: only within 4/255 of black, so that any darker shade a player picks shows.
  float region = aColor.a;
  if (region < 0.875 && region > 0.125) {
    vec4 tint = region > 0.625 ? uTintB : (region > 0.375 ? uTintES : uTintMU);
    float strength = tint.a;
    if (region > 0.375 && region < 0.625) strength *= clamp(64.0 * max(tint.r, max(tint.g, tint.b)), 0.0, 1.0);
    vColor.rgb = mix(vColor.rgb, tint.rgb, strength);
  }
#endif
  vec3 N = normalize(normal) * uFacing;
  vSun = uSunColor * max(dot(N, -uSunDirection), 0.0);
#ifdef TWO_SIDED
  vSunBack = uSunColor * max(dot(-N, -uSunDirection), 0.0);
#endif
#ifdef RIM
  vec3 V = normalize(toCamera);
  float width = max(uRimWidth, 0.01);
  vec3 rim = uRimColor.rgb * uRimColor.a;
  vRim = rim * pow(1.0 - max(dot(N, V), 0.0), width);
#ifdef TWO_SIDED
  vRimBack = rim * pow(1.0 - max(dot(-N, V), 0.0), width);
#endif
#endif
#ifdef SHADOWED
  vShadow = uShadowMatrix * world;
#endif
#ifdef POINT_LIGHTS
  vWorld = world.xyz;
  vNormal = N;
#endif
#elif !defined(DEPTH)
  vColor = aColor * uColor;
#endif
  gl_Position = uViewProj * world;
}
)";

/// Value noise that decides where a dissolving surface (its material's `_Clipp` below 1) is already gone; the lit
/// surfaces and their shadows share it, so a shadow dissolves with its caster. Only the programs built with DISSOLVE
/// may discard: a shader that can discard must be shaded before its depth test, which a CPU rasteriser pays for on
/// every hidden fragment, so whole surfaces use the programs without it.
inline constexpr const char* kDissolve = R"(
float Hash(vec3 p) {
  p = fract(p * 0.3183099 + vec3(0.1, 0.2, 0.3));
  p *= 17.0;
  return fract(p.x * p.y * p.z * (p.x + p.y + p.z));
}
float Noise(vec3 x) {
  vec3 i = floor(x);
  vec3 f = fract(x);
  f = f * f * (3.0 - 2.0 * f);
  return mix(mix(mix(Hash(i), Hash(i + vec3(1, 0, 0)), f.x), mix(Hash(i + vec3(0, 1, 0)), Hash(i + vec3(1, 1, 0)), f.x), f.y),
             mix(mix(Hash(i + vec3(0, 0, 1)), Hash(i + vec3(1, 0, 1)), f.x), mix(Hash(i + vec3(0, 1, 1)), Hash(i + vec3(1, 1, 1)), f.x), f.y),
             f.z);
}
float Dissolve(vec3 world) { return Noise(world * 7.0) * 0.7 + Noise(world * 23.0) * 0.3; }
)";

/// The lit surface's fragments: TEXTURED when the material has a picture, SHADOWED when it receives the sun's shadow
/// this frame, POINT_LIGHTS when a point light reaches it, TWO_SIDED when both faces show, RIM when it glows at its
/// edges; the vertex stage leaves out the tints (TINTS) where a material has none. A CPU rasteriser runs
/// every line of a shader on every pixel, so what a surface does not need is left out of its program.
inline constexpr const char* kLit = R"(
#ifdef FLAT_FACES
#define FACE flat
#else
#define FACE
#endif
#ifdef DISSOLVE
in vec3 vWorld;
uniform float uClipp;
uniform vec4 uEdgeColor;
#endif
FACE in vec4 vColor;
in vec2 vUv;
in vec3 vToCamera;
FACE in vec3 vSun;
#ifdef TWO_SIDED
FACE in vec3 vSunBack;
#endif
#ifdef RIM
FACE in vec3 vRim;
#ifdef TWO_SIDED
FACE in vec3 vRimBack;
#endif
#endif
uniform sampler2D uMainTex;
uniform vec4 uEmission;
uniform vec3 uAmbient;
uniform vec3 uFogColor;
#ifdef POINT_LIGHTS
#ifndef DISSOLVE
in vec3 vWorld;
#endif
FACE in vec3 vNormal;
uniform vec4 uPointPosition[MAX_POINT_LIGHTS];
uniform vec3 uPointColor[MAX_POINT_LIGHTS];
uniform int uPointCount;
#endif
#ifdef SHADOWED
in vec4 vShadow;
uniform highp sampler2DShadow uShadowMap;
uniform float uShadowStrength;
uniform vec2 uShadowTexel;
#endif
out vec4 fragColor;

#ifdef SHADOWED
// One tap of the map: its linear filter already weighs the four texels around the point.
float Shadow() {
  vec3 p = vShadow.xyz / vShadow.w;
  if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
  float lit = texture(uShadowMap, p);
  return 1.0 - uShadowStrength * (1.0 - lit);
}
#endif
void main() {
  vec4 albedo = vColor;
#ifdef TEXTURED
  albedo *= texture(uMainTex, vUv);
#endif
  float edge = 0.0;
#ifdef DISSOLVE
  if (uClipp < 1.0) {
    float n = Dissolve(vWorld);
    if (n > uClipp) discard;
    edge = smoothstep(uClipp - 0.08, uClipp, n);
  }
#endif
#ifdef TWO_SIDED
  vec3 sun = gl_FrontFacing ? vSun : vSunBack;
#else
  vec3 sun = vSun;
#endif
#if defined(RIM) && defined(TWO_SIDED)
  vec3 rim = gl_FrontFacing ? vRim : vRimBack;
#elif defined(RIM)
  vec3 rim = vRim;
#else
  vec3 rim = vec3(0.0);
#endif
#ifdef SHADOWED
  sun *= Shadow();
#endif
  vec3 light = uAmbient + sun;
#ifdef POINT_LIGHTS
  vec3 N = normalize(vNormal);
#ifdef TWO_SIDED
  if (!gl_FrontFacing) N = -N;
#endif
  for (int i = 0; i < MAX_POINT_LIGHTS; ++i) {
    if (i >= uPointCount) break;
    vec3 toLight = uPointPosition[i].xyz - vWorld;
    float d = length(toLight);
    float fade = clamp(1.0 - d / uPointPosition[i].w, 0.0, 1.0);
    light += uPointColor[i] * fade * fade * max(dot(N, toLight / max(d, 0.0001)), 0.0);
  }
#endif
  vec3 color = albedo.rgb * light + rim;
  // A glowing face shows its own colour at full strength (flames, eyes, runes), whatever the light.
  color += uEmission.rgb * albedo.rgb;
#ifdef DISSOLVE
  color += edge * uEdgeColor.rgb;
#endif
  fragColor = vec4(mix(uFogColor, color, Fog(vToCamera)), albedo.a);
}
)";

inline constexpr const char* kUnlit = R"(
#ifdef FLAT_FACES
#define FACE flat
#else
#define FACE
#endif
FACE in vec4 vColor;
in vec2 vUv;
in vec3 vToCamera;
uniform sampler2D uMainTex;
uniform int uHasTexture;
uniform vec3 uFogColor;
out vec4 fragColor;
void main() {
  vec4 color = vColor;
#ifdef PARTICLE
  if (uHasTexture == 0) {
    float r = length(vUv * 2.0 - 1.0);
    float a = clamp(1.0 - r, 0.0, 1.0);
    color.a *= a * a;
  } else {
    color *= texture(uMainTex, vUv);
  }
#elif defined(TEXTURED)
  color *= texture(uMainTex, vUv);
#endif
  fragColor = vec4(mix(uFogColor, color.rgb, Fog(vToCamera)), color.a);
}
)";

inline constexpr const char* kDepth = R"(
#ifdef DISSOLVE
in vec3 vWorld;
uniform float uClipp;
#endif
out vec4 fragColor;
void main() {
#ifdef DISSOLVE
  if (uClipp < 1.0 && Dissolve(vWorld) > uClipp) discard;
#endif
  fragColor = vec4(1.0);
}
)";

/// One triangle over the screen. The ray behind each pixel (from the near plane to the far one) is affine in the
/// screen, so the corners' rays are worked out here and interpolated as they are.
inline constexpr const char* kSkyVertex = R"(
uniform mat4 uInverseViewProj;
out vec3 vRay;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
  vec4 near = uInverseViewProj * vec4(p, -1.0, 1.0);
  vec4 far = uInverseViewProj * vec4(p, 1.0, 1.0);
  vRay = far.xyz / far.w - near.xyz / near.w;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

inline constexpr const char* kSky = R"(
in vec3 vRay;
uniform vec3 uSkyColor;
uniform vec3 uHorizonColor;
uniform vec3 uGroundColor;
uniform vec3 uSunColor;
uniform vec3 uSunDirection;
uniform float uSunCos;
out vec4 fragColor;
void main() {
  vec3 d = normalize(vRay);
  bool up = d.y >= 0.0;
  float t = pow(abs(d.y), up ? 0.6 : 0.4);
  vec3 color = mix(uHorizonColor, up ? uSkyColor : uGroundColor, t);
  if (uSunCos < 1.0) {
    float c = dot(d, -uSunDirection);
    color = mix(color, uSunColor, smoothstep(uSunCos - 0.0015, uSunCos, c));
  }
  fragColor = vec4(color, 1.0);
}
)";

}  // namespace engine::gl_shaders
