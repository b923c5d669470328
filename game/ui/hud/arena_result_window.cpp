#include "game/ui/hud/arena_result_window.hpp"

#include <algorithm>

#include "engine/core/main_thread.hpp"
#include "engine/core/random.hpp"
#include "engine/scene/object.hpp"
#include "engine/widgets/raw_image.hpp"
#include "engine/widgets/ui_root.hpp"

TARNMAIN_COMPONENT(ArenaResultWindow);

void ArenaResultWindow::Fields(engine::FieldVisitor& v) {
  UIWindow::Fields(v);
  v("tipSprites", tipSprites);
  v("tipCaptions", tipCaptions);
  v("sprites", sprites);
}

void ArenaResultWindow::InitWindow() {
  HideTips();
  UIWindow::InitWindow();
}

UIWindow* ArenaResultWindow::Open() {
  ScreenLoaded.Clear();
  int count = static_cast<int>(tipSprites.size());
  current = count > 0 ? engine::Random::Range(0, count) : 0;
  loaded_ = false;
  if (current < count && tipSprites[current]) tipSprites[current]->GetObject().SetActive(true);
  if (current < static_cast<int>(tipCaptions.size()) && tipCaptions[current]) tipCaptions[current]->SetActive(true);
  return UIWindow::Open();
}

UIWindow* ArenaResultWindow::Close() {
  if (loaded_ && current < static_cast<int>(tipSprites.size()) && tipSprites[current]) tipSprites[current]->Clear();
  loaded_ = false;
  HideTips();
  return UIWindow::Close();
}

void ArenaResultWindow::HideTips() {
  for (auto& tip : tipSprites) {
    if (!tip) continue;
    tip->Clear();
    tip->GetObject().SetActive(false);
  }
  for (auto& caption : tipCaptions)
    if (caption) caption->SetActive(false);
}

void ArenaResultWindow::LoadScreen() {
  // The picture is read in a later frame on the main thread, as every load completes; the window may be closed
  // or reopened meanwhile, so the completion looks the window up again and names the tip it was asked for.
  engine::Ref<ArenaResultWindow> self(this);
  int tip = current;
  engine::MainThread::Post([self, tip] {
    if (auto* window = self.Get()) window->SetLaunchScreen(tip);
  });
}

void ArenaResultWindow::SetLaunchScreen(int tip) {
  if (tip == current && tip < static_cast<int>(tipSprites.size()) && tip < static_cast<int>(sprites.size()) &&
      tipSprites[tip]) {
    auto& picture = *tipSprites[tip];
    if (picture.LoadPicture(sprites[tip])) Cover(picture);
    loaded_ = true;
  }
  // Copied first: an action may open the window again, which clears the list.
  auto actions = ScreenLoaded;
  actions();
}

void ArenaResultWindow::Cover(engine::RawImage& picture) const {
  auto size = picture.PictureSize();
  auto* root = engine::UIRoot::Main();
  if (size.x <= 0 || size.y <= 0 || !root) return;
  engine::Vec2 screen = root->ScreenSizeInDesignPixels();
  float scale = std::max(screen.x / static_cast<float>(size.x), screen.y / static_cast<float>(size.y));
  picture.SetSize({static_cast<float>(size.x) * scale, static_cast<float>(size.y) * scale});
}
