/*
 * Draws the widget trees of the active roots with OpenGL ES, as textured and tinted quads in
 * window pixels. `Draw` walks each root and has the widgets fill a shared mesh, whose vertices
 * become items with their final alpha and clip. The items are sorted by depth, merged into batches
 * of one texture and one clip, and sent as a single vertex buffer with one draw call per batch. GL
 * objects are made on the first draw that has a context, and again after `ReleaseGraphics`.
 * Function-local statics hold the GL state and the reused lists.
 */
#include <GLES3/gl3.h>

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <optional>
#include <span>

#include "engine/core/known_cast.hpp"
#include "engine/core/log.hpp"
#include "engine/render/graphics.hpp"
#include "engine/scene/object.hpp"
#include "engine/widgets/font_library.hpp"
#include "engine/widgets/panel.hpp"
#include "engine/widgets/raw_image.hpp"
#include "engine/widgets/sprite_atlas.hpp"
#include "engine/widgets/ui_root.hpp"
#include "engine/widgets/widget.hpp"
#include "engine/widgets/widget_mesh.hpp"
#include "engine/widgets/widgets.hpp"
#include "engine/widgets/widgets_internal.hpp"

namespace engine {
namespace {

using IVec4 = glm::ivec4;

// Positions arrive in window pixels from the bottom left and are mapped to -1..1: on a 1920 wide
// screen x = 960 becomes 0 and x = 1920 becomes 1. z is constant, because draw order alone decides
// what is on top.
constexpr const char* kVertexShader = R"(#version 300 es
layout(location = 0) in vec2 position;
layout(location = 1) in vec2 uv;
layout(location = 2) in vec4 color;
uniform vec2 screen;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = uv;
  vColor = color;
  gl_Position = vec4(position / screen * 2.0 - 1.0, 0.0, 1.0);
}
)";

constexpr const char* kFragmentShader = R"(#version 300 es
precision mediump float;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D picture;
out vec4 fragment;
void main() { fragment = texture(picture, vUv) * vColor; }
)";

// Uploaded as raw bytes: the attribute offsets in `Prepare` (0, 2 and 4 floats) must follow any
// change to this order.
struct Vertex {
  float x, y, u, v, r, g, b, a;
};

struct Item {
  int panelDepth, widgetDepth, order;
  WidgetMesh::Texture texture;
  SpriteAtlas* atlas;
  RawImage* raw;
  /// Scissor in window pixels (x, y, width, height); width < 0 means none.
  IVec4 clip;
  std::vector<Vertex> vertices;
};

/// Items of one picture and one clip, drawn in one call.
struct Batch {
  GLuint texture;
  IVec4 clip;
  /// The window pixels the batch's items cover.
  Vec2 lo, hi;
  std::vector<Vertex> vertices;
  // Both count quads, not vertices: where the batch starts in the shared vertex buffer and how
  // long it is.
  std::size_t first = 0, quads = 0;
};

struct Gpu {
  /// Set by the host or a test; otherwise the renderer's context is used.
  std::optional<bool> context;
  GLuint program = 0, vao = 0, vbo = 0, ebo = 0, white = 0;
  GLint screenUniform = -1, pictureUniform = -1;
  // How many quads the index buffer covers at present; `Draw` rebuilds the buffer when a frame
  // needs more.
  std::size_t indexQuads = 0;
  int drawCalls = 0, quads = 0;
  bool failed = false;
};

Gpu& G() {
  static Gpu gpu;
  return gpu;
}

// Returns the shader even when it did not compile. The link in `Prepare` then fails, and that is
// where drawing is given up.
GLuint Compile(GLenum type, const char* source) {
  GLuint shader = glCreateShader(type);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    Log::Error("widgets: a shader does not compile: {}", log);
  }
  return shader;
}

// Makes the GL objects once, and needs a current context. After a failed link `failed` stops
// further tries, so the error is not logged on each frame.
bool Prepare() {
  Gpu& g = G();
  if (g.program) return true;
  if (g.failed) return false;
  GLuint vs = Compile(GL_VERTEX_SHADER, kVertexShader), fs = Compile(GL_FRAGMENT_SHADER, kFragmentShader);
  g.program = glCreateProgram();
  glAttachShader(g.program, vs);
  glAttachShader(g.program, fs);
  glLinkProgram(g.program);
  // A shader attached to a program is only marked for deletion here, and goes when the program
  // does.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(g.program, GL_LINK_STATUS, &ok);
  if (!ok) {
    Log::Error("widgets: the widget shader does not link");
    glDeleteProgram(g.program);
    g.program = 0;
    g.failed = true;
    return false;
  }
  g.screenUniform = glGetUniformLocation(g.program, "screen");
  g.pictureUniform = glGetUniformLocation(g.program, "picture");
  glGenVertexArrays(1, &g.vao);
  glGenBuffers(1, &g.vbo);
  glGenBuffers(1, &g.ebo);
  // The vertex array records the attribute pointers, each with the array buffer bound at that
  // moment, and the element buffer binding. Hence it is bound first, and unbound only after the
  // element buffer is attached.
  glBindVertexArray(g.vao);
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(0));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(2 * sizeof(float)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(4 * sizeof(float)));
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
  glBindVertexArray(0);
  // One white texel lets plain coloured quads use the same shader, since the texture factor is
  // then 1.
  std::uint8_t white[4] = {255, 255, 255, 255};
  glGenTextures(1, &g.white);
  glBindTexture(GL_TEXTURE_2D, g.white);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  // There are no mipmaps, and the default minifying filter expects them; without this the texture
  // would be incomplete and not sample as white.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  return true;
}

// A negative width means no clip, so the other rectangle wins. (0, 0, 100, 50) and (80, 40, 100,
// 100) give (80, 40, 20, 10). Rectangles that do not meet give a size of 0, never a negative one,
// so an empty clip is not mistaken for none.
IVec4 Intersect(const IVec4& a, const IVec4& b) {
  if (a.z < 0) return b;
  if (b.z < 0) return a;
  int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  int x1 = std::min(a.x + a.z, b.x + b.z), y1 = std::min(a.y + a.w, b.y + b.w);
  return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

/// What a draw keeps for the next: the lists of every step, each item's and batch's vertices with them, refilled in
/// place, so that a steady frame asks the allocator for nothing.
struct Kept {
  WidgetMesh mesh;
  /// The frame's items are the first `itemCount`; those past it keep their room for a later frame.
  std::vector<Item> items;
  std::size_t itemCount = 0;
  /// The items' places in `items`, in the order they are drawn.
  std::vector<std::uint32_t> order;
  std::vector<Batch> batches;
  std::size_t batchCount = 0;
  std::vector<Vertex> vertices;
};

Kept& K() {
  static Kept kept;
  return kept;
}

struct Walk {
  UIRoot* root;
  Mat4 worldToScreen;
  float density;
  Kept& kept;
  int order = 0;

  Vec2 ToScreen(const Vec3& world) const {
    Vec4 p = worldToScreen * Vec4(world, 1);
    return {p.x, p.y};
  }

  // `alpha` is the product of everything above this object. Alpha, depth and clip are passed by
  // value, so what a panel sets reaches its own object and the subtree below but not its siblings.
  void Visit(Object& object, float alpha, int panelDepth, IVec4 clip) {
    if (!object.ActiveInHierarchy()) return;
    // Panels and widgets of this object first multiply the alpha and set the layer.
    for (auto& component : object.Components()) {
      if (auto* panel = KnownCast<Panel>(component.get()); panel && panel->Enabled()) {
        alpha *= panel->Alpha();
        panelDepth = panel->Depth();
        if (panel->Clipping()) {
          // All four corners are transformed because the panel may be rotated; the clip is the
          // upright box around them. It is rounded outwards to keep partly covered pixels: 10.3 to
          // 20.2 becomes x = 10 with width 11.
          Vec4 r = panel->LocalClipRect();
          Vec2 a = ToScreen(object.TransformPoint({r.x, r.y, 0}));
          Vec2 b = ToScreen(object.TransformPoint({r.x + r.z, r.y + r.w, 0}));
          Vec2 c = ToScreen(object.TransformPoint({r.x, r.y + r.w, 0}));
          Vec2 d = ToScreen(object.TransformPoint({r.x + r.z, r.y, 0}));
          Vec2 lo = glm::min(glm::min(a, b), glm::min(c, d)), hi = glm::max(glm::max(a, b), glm::max(c, d));
          IVec4 own{static_cast<int>(std::floor(lo.x)), static_cast<int>(std::floor(lo.y)), 0, 0};
          own.z = std::max(0, static_cast<int>(std::ceil(hi.x)) - own.x);
          own.w = std::max(0, static_cast<int>(std::ceil(hi.y)) - own.y);
          clip = Intersect(clip, own);
        }
      }
    }
    // The widgets of one object share this product, so it is complete before the first of them is
    // filled.
    float own = alpha;
    for (auto& component : object.Components()) {
      if (auto* widget = KnownCast<Widget>(component.get()); widget && widget->Enabled())
        own *= widget->Alpha() * widget->GetColor().a;
    }
    if (own > 0.001f && !(clip.z == 0 || clip.w == 0)) {
      for (auto& component : object.Components()) {
        auto* widget = KnownCast<Widget>(component.get());
        if (!widget || !widget->Enabled()) continue;
        // One mesh serves all widgets, so what the previous one left is reset before `Fill` adds
        // to it.
        WidgetMesh& mesh = kept.mesh;
        mesh.density = density;
        mesh.texture = WidgetMesh::Texture::None;
        mesh.atlas = nullptr;
        mesh.raw = nullptr;
        mesh.vertices.clear();
        widget->Fill(mesh);
        // A widget with nothing to draw this frame keeps its place too, so that the ones after it refill the lists
        // they filled before: the batches pass empty items by.
        if (kept.itemCount == kept.items.size()) kept.items.emplace_back();
        // Taken only after the list has grown, as growing may move the items.
        Item& item = kept.items[kept.itemCount++];
        item.panelDepth = panelDepth;
        item.widgetDepth = widget->Depth();
        item.order = order++;
        item.texture = mesh.texture;
        item.atlas = mesh.atlas;
        item.raw = mesh.raw;
        item.clip = clip;
        item.vertices.clear();
        const Mat4& world = object.LocalToWorld();
        for (auto& v : mesh.vertices) {
          Vec2 p = ToScreen(Vec3(world * Vec4(v.position, 0, 1)));
          item.vertices.push_back({p.x, p.y, v.uv.x, v.uv.y, v.color.r, v.color.g, v.color.b, v.color.a * own});
        }
      }
    }
    if (own <= 0.001f) return;  // nothing below shows either
    for (Object* child : object.Children()) Visit(*child, own, panelDepth, clip);
  }
};

// A result of 0 means there is no texture to draw with, and `Draw` then leaves the item out.
GLuint TextureOf(const Item& item) {
  switch (item.texture) {
    case WidgetMesh::Texture::Atlas: return item.atlas ? item.atlas->TextureHandle() : 0;
    case WidgetMesh::Texture::Glyphs: return FontLibrary::Get().TextureHandle();
    case WidgetMesh::Texture::Raw: {
      bool flip = false;
      return item.raw ? item.raw->TextureHandle(flip) : 0;
    }
    case WidgetMesh::Texture::White:
    case WidgetMesh::Texture::None: return G().white;
  }
  return G().white;
}

}  // namespace

// The new texture stays bound, ready for the caller's upload. Linear filters without mipmaps make
// it usable with a single level, and clamping stops the opposite edge from bleeding in.
std::uint32_t widgets_internal::NewTexture() {
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return texture;
}

void Widgets::SetGraphicsContext(bool current) { G().context = current; }
bool Widgets::HasGraphicsContext() { return G().context ? *G().context : Graphics::HasContext(); }
int Widgets::LastDrawCalls() { return G().drawCalls; }
int Widgets::LastQuads() { return G().quads; }

// The GL deletes need a context, but the handles are zeroed either way, so the next `Draw` makes
// new ones. `indexQuads` must be cleared with them, or the new, empty index buffer would be taken
// as filled.
void Widgets::ReleaseGraphics() {
  Gpu& g = G();
  if (HasGraphicsContext() && g.program) {
    glDeleteProgram(g.program);
    glDeleteVertexArrays(1, &g.vao);
    glDeleteBuffers(1, &g.vbo);
    glDeleteBuffers(1, &g.ebo);
    glDeleteTextures(1, &g.white);
  }
  FontLibrary::Get().ReleaseTexture();
  SpriteAtlas::UnloadAllTextures();
  RawImage::ReleaseAllTextures();
  g.program = g.vao = g.vbo = g.ebo = g.white = 0;
  g.indexQuads = 0;
}

void Widgets::Draw() {
  Gpu& g = G();
  g.drawCalls = g.quads = 0;
  if (!HasGraphicsContext() || !Prepare()) return;
  IVec2 screen = ScreenSize();
  Kept& kept = K();
  kept.itemCount = 0;
  for (UIRoot* root : UIRoot::All()) {
    if (!root->IsActiveAndEnabled()) continue;
    Object& rootObject = root->GetObject();
    float density = root->PixelDensity();
    // World -> root's design pixels -> window pixels.
    Mat4 toScreen = glm::translate(Mat4(1), Vec3(Vec2(screen) / 2.0f, 0)) * glm::scale(Mat4(1), Vec3(density)) *
                    rootObject.WorldToLocal();
    Walk walk{root, toScreen, density, kept};
    // Starts with full alpha, layer 0 and a negative clip size, which means unclipped.
    walk.Visit(rootObject, 1, 0, {0, 0, -1, -1});
  }
  if (kept.itemCount == 0) return;
  // Ties (items of different roots) keep the order they were made in, as a stable sort would, without its room.
  std::vector<std::uint32_t>& order = kept.order;
  order.clear();
  for (std::size_t i = 0; i < kept.itemCount; ++i) order.push_back(static_cast<std::uint32_t>(i));
  // Indices are sorted so that the items and their vertex lists stay in place. Panel depth
  // outranks widget depth: depth 5 in panel 0 is drawn before depth 0 in panel 1.
  std::sort(order.begin(), order.end(), [&items = kept.items](std::uint32_t i, std::uint32_t j) {
    const Item &a = items[i], &b = items[j];
    if (a.panelDepth != b.panelDepth) return a.panelDepth < b.panelDepth;
    if (a.widgetDepth != b.widgetDepth) return a.widgetDepth < b.widgetDepth;
    if (a.order != b.order) return a.order < b.order;
    return i < j;
  });

  // Items go into batches of one picture and one clip. An item may join an earlier batch of its picture when it
  // overlaps nothing drawn after that batch: where nothing overlaps, the order of drawing cannot show.
  kept.batchCount = 0;
  for (std::uint32_t index : order) {
    const Item& item = kept.items[index];
    GLuint texture = TextureOf(item);
    if (texture == 0 || item.vertices.empty()) continue;
    Vec2 lo{item.vertices[0].x, item.vertices[0].y}, hi = lo;
    for (const Vertex& v : item.vertices) {
      lo = glm::min(lo, Vec2(v.x, v.y));
      hi = glm::max(hi, Vec2(v.x, v.y));
    }
    Batch* into = nullptr;
    // Searches from the latest batch back and stops at the first one overlapped. With an atlas
    // item, then text, then another atlas item, the last joins the first only if it misses the
    // text; otherwise it opens a new batch. Rectangles that merely touch do not overlap.
    for (std::size_t b = kept.batchCount; b-- > 0;) {
      Batch& batch = kept.batches[b];
      if (batch.texture == texture && batch.clip == item.clip) {
        into = &batch;
        break;
      }
      bool overlaps = lo.x < batch.hi.x && batch.lo.x < hi.x && lo.y < batch.hi.y && batch.lo.y < hi.y;
      if (overlaps) break;
    }
    if (!into) {
      if (kept.batchCount == kept.batches.size()) kept.batches.emplace_back();
      into = &kept.batches[kept.batchCount++];
      into->texture = texture;
      into->clip = item.clip;
      into->lo = lo;
      into->hi = hi;
      into->vertices.clear();
    }
    // The box may also take in gaps between its items, which can cost a merge but cannot put an
    // item beneath something it covers.
    into->lo = glm::min(into->lo, lo);
    into->hi = glm::max(into->hi, hi);
    into->vertices.insert(into->vertices.end(), item.vertices.begin(), item.vertices.end());
  }
  // Batches past `batchCount` are left over from earlier frames and must not be drawn.
  std::span<Batch> batches(kept.batches.data(), kept.batchCount);
  std::vector<Vertex>& vertices = kept.vertices;
  vertices.clear();
  for (Batch& batch : batches) {
    batch.first = vertices.size() / 4;
    batch.quads = batch.vertices.size() / 4;
    vertices.insert(vertices.end(), batch.vertices.begin(), batch.vertices.end());
  }
  std::size_t totalQuads = vertices.size() / 4;
  if (totalQuads == 0) return;

  glViewport(0, 0, screen.x, screen.y);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // Alpha has its own source factor of 1, so the target's alpha does not drop under translucent
  // quads: 0.5 over an opaque pixel gives 0.5 + 1 x 0.5 = 1, where the colour factors would give
  // 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(g.program);
  glUniform2f(g.screenUniform, static_cast<float>(screen.x), static_cast<float>(screen.y));
  glUniform1i(g.pictureUniform, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(g.vao);
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)), vertices.data(),
               GL_STREAM_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
  // The index pattern depends only on the quad's number, so it is written again only to grow, with
  // room for at least 1024 quads. Quad 2 becomes 8, 9, 10 and 8, 10, 11, which needs the four
  // vertices in order around the quad.
  if (g.indexQuads < totalQuads) {
    std::size_t count = std::max<std::size_t>(totalQuads, 1024);
    std::vector<std::uint32_t> indices;
    indices.reserve(count * 6);
    for (std::uint32_t q = 0; q < count; ++q) {
      std::uint32_t b = q * 4;
      for (std::uint32_t i : {b, b + 1, b + 2, b, b + 2, b + 3}) indices.push_back(i);
    }
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * 4), indices.data(), GL_STATIC_DRAW);
    g.indexQuads = count;
  }
  for (const Batch& batch : batches) {
    if (batch.clip.z >= 0) {
      if (batch.clip.z == 0 || batch.clip.w == 0) continue;
      glEnable(GL_SCISSOR_TEST);
      glScissor(batch.clip.x, batch.clip.y, batch.clip.z, batch.clip.w);
    } else {
      // An earlier batch may have left the scissor on.
      glDisable(GL_SCISSOR_TEST);
    }
    glBindTexture(GL_TEXTURE_2D, batch.texture);
    // The last argument is a byte offset into the index buffer: a batch after 3 quads starts at 3
    // x 6 x 4 = 72.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(batch.quads * 6), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(batch.first * 6 * sizeof(std::uint32_t)));
    ++g.drawCalls;
    g.quads += static_cast<int>(batch.quads);
  }
  glDisable(GL_SCISSOR_TEST);
  glBindVertexArray(0);
  glDisable(GL_BLEND);
}

}  // namespace engine
