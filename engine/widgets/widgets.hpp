#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/action.hpp"
#include "engine/core/math.hpp"

namespace engine {

class Object;
class UIRoot;
struct Pointer;

/// One finger as the toolkit is fed it each frame (the input folder's touches, or a test's).
struct PointerSample {
  int id = 0;
  /// Screen pixels, origin at the bottom left.
  Vec2 position{0};
  bool down = false;
  bool isMouse = false;
};

/// The widget toolkit's front: the per-frame hooks, the texts, the fonts, the pointers and the drawing.
///
/// Each frame, in the Input stage, the toolkit reads the fingers (and the mouse wheel), lays out every UI root,
/// hit-tests new presses and sends the pointer calls; in the Draw stage (after the 3D picture) it draws every UI
/// root in batches with GLES 3.0, at the window's own pixels, so text stays sharp at any window size and any
/// resolution step. Without a GL context it draws nothing and everything else still runs.
class Widgets {
 public:
  /// A drag begins once the finger has moved this many design pixels (of its root) from the press.
  static constexpr float kDragThreshold = 8;
  /// Two clicks on one object within this many seconds make a double click.
  static constexpr float kDoubleClickSeconds = 0.35f;

  /// Adds the Input and Draw hooks (the Draw hook must come after the renderer's). The host calls it once.
  static void Install();

  // Texts.
  /// The game's text table: labels with a key ask it for their text. Without one a label shows its key.
  static void SetTextProvider(std::function<std::string(std::string_view key)> provider);
  /// The text for a key now (the key itself without a provider); the empty key is the empty text, never asked for.
  static std::string Text(std::string_view key);
  /// Every label with a key, active or not, asks the provider again; then `LanguageChanged` is raised.
  static void OnLanguageChanged();
  static Event<>& LanguageChanged();

  // Fonts. Labels name a face: "text" (the default: DejaVu Sans), "title" (Linux Libertine), "mono" (DejaVu Sans
  // Mono). A glyph missing from a face is taken from the next face that has it: the text faces, then WenQuanYi
  // Micro Hei for Chinese, Japanese and Korean. Faces are read from the installed font files.
  /// Adds or replaces a face by file path (TrueType, OpenType or a collection); false with an error logged when the
  /// file cannot be read.
  static bool AddFont(const std::string& face, const std::string& file);
  /// True when some installed face has the character (a code point).
  static bool HasGlyph(char32_t codePoint);

  // Pointers.
  /// The pointer whose call is running now (inside `PointerHandler` calls and the events they raise), or the last
  /// one pressed; keep it to follow the finger frame by frame.
  static std::shared_ptr<const Pointer> CurrentPointer();
  /// The pointers held now.
  static std::vector<std::shared_ptr<const Pointer>> Pointers();
  /// The topmost pressable object under a screen point on any enabled root, or null.
  static Object* ObjectAt(const Vec2& screen);
  /// The object last pressed (keyboard focus for text fields), or null.
  static Object* Selected();
  static void SetSelected(Object* object);
  /// True while any pointer is held on this object.
  static bool IsPressed(const Object& object);

  /// Feeds this frame's fingers instead of reading the input folder (tests, and replays). Each call is one frame's
  /// state; a finger missing from the list is released.
  static void FeedPointers(const std::vector<PointerSample>& fingers, const Vec2& wheel = {0, 0});
  /// Switches between reading the input folder (true, the default once installed) and fed pointers.
  static void SetReadInput(bool read);

  /// The window's drawable size in pixels, which the roots fit: the renderer's window size, unless set here (a test,
  /// or drawing into a picture of another size); 1920 x 1080 when neither knows.
  static void SetScreenSize(int width, int height);
  static IVec2 ScreenSize();

  /// The Input stage's work: pointers, layout, hit tests and calls. `unscaledSeconds` is the frame's real time.
  static void Update(float unscaledSeconds);
  /// The Draw stage's work: draws every root when a GL context is current.
  static void Draw();
  /// Whether a GLES 3.0 context is current on the main thread: the renderer's answer unless set here (tests).
  static void SetGraphicsContext(bool current);
  static bool HasGraphicsContext();
  /// Frees the GPU objects (shaders, buffers, glyph, atlas and picture textures) while the context still lives;
  /// installed to run whenever the host ends a context. All is made again when next drawn.
  static void ReleaseGraphics();
  /// What the last `Draw` did: draw calls (batches) and quads.
  static int LastDrawCalls();
  static int LastQuads();
};

}  // namespace engine
