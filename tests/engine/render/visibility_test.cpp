#include "tests/engine/render/render_fixture.hpp"

#include "engine/render/quality.hpp"

using namespace engine;

namespace {

struct Watcher : Component {
  std::vector<std::string> calls;
  void OnBecameVisible() override { calls.push_back("visible"); }
  void OnBecameInvisible() override { calls.push_back("invisible"); }
};

}  // namespace

TEST_F(RenderTest, VisibilityChangesAreReportedWithoutADisplay) {
  ASSERT_FALSE(Graphics::HasContext());
  Graphics::Install();
  Camera* camera = MakeCamera({0, 0, -10});
  MeshRenderer* cube = MakeCube({0, 0, 0});
  auto* watcher = cube->GetObject().AddComponent<Watcher>();
  EXPECT_FALSE(cube->IsVisible());
  SceneLoop::RunFrame(1.0f / 60);
  EXPECT_TRUE(cube->IsVisible());
  EXPECT_EQ(watcher->calls, std::vector<std::string>{"visible"});
  SceneLoop::RunFrame(1.0f / 60);
  EXPECT_EQ(watcher->calls.size(), 1u) << "no call while nothing changes";
  cube->GetObject().SetPosition({0, 0, -30});  // behind the camera
  SceneLoop::RunFrame(1.0f / 60);
  EXPECT_FALSE(cube->IsVisible());
  EXPECT_EQ(watcher->calls.back(), "invisible");
  // A camera that does not draw the cube's layer does not make it visible.
  cube->GetObject().SetPosition({0, 0, 0});
  cube->GetObject().SetLayer(5);
  camera->cullingMask = ~(1u << 5);
  SceneLoop::RunFrame(1.0f / 60);
  EXPECT_FALSE(cube->IsVisible());
  camera->cullingMask = 0xffffffffu;
  SceneLoop::RunFrame(1.0f / 60);
  EXPECT_TRUE(cube->IsVisible());
  EXPECT_EQ(Graphics::Stats().visibleRenderers, 1);
}

TEST_F(RenderTest, AVisibilityCallMayDestroyItsObject) {
  MakeCamera();
  struct Destroyer : Component {
    void OnBecameVisible() override { Object::Destroy(&GetObject()); }
  };
  MeshRenderer* first = MakeCube({0, 0, 0}, "First");
  first->GetObject().AddComponent<Destroyer>();
  Ref<Object> second(&MakeCube({1, 0, 0}, "Second")->GetObject());
  Graphics::RenderFrame();
  SceneLoop::RunFrame(1.0f / 60);
  ASSERT_TRUE(second);
  EXPECT_TRUE(second->GetComponent<MeshRenderer>()->IsVisible());
}

TEST_F(RenderTest, TinyFarThingsAreSkippedByTheDetailBias) {
  Camera* camera = MakeCamera({0, 0, 0});
  camera->farClipPlane = 5000;
  MeshRenderer* pebble = MakeCube({0, 0, 2000});
  pebble->GetObject().SetLocalScale(Vec3(0.5f));
  Graphics::RenderFrame();
  EXPECT_FALSE(pebble->IsVisible());
  Quality::SetLodBias(10);
  Graphics::RenderFrame();
  EXPECT_TRUE(pebble->IsVisible());
}
