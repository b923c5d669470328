/*
 * Checks which renderers count as visible, and when their components hear of it, by rendering
 * frames without a graphics context. Cubes are put in front of a camera, behind it or far away, a
 * frame is run, and then IsVisible, the frame's statistics and the calls logged by small
 * components are read. Sight is worked out during the frame, so each change is followed by one
 * before it is checked. Some components change the scene from inside a visibility call, which the
 * pass has to bear.
 */
#include "tests/engine/render/render_fixture.hpp"

#include <functional>
#include <utility>

#include "engine/render/quality.hpp"

using namespace engine;

namespace {

// Keeps the visibility calls in the order they came, so a test can tell a repeated call from a
// missing one.
struct Watcher : Component {
  std::vector<std::string> calls;
  void OnBecameVisible() override { calls.push_back("visible"); }
  void OnBecameInvisible() override { calls.push_back("invisible"); }
};

}  // namespace

TEST_F(RenderTest, VisibilityChangesAreReportedWithoutADisplay) {
  ASSERT_FALSE(Graphics::HasContext());
  // From here on the visibility pass is expected to run as part of SceneLoop::RunFrame; the tests
  // further down call Graphics::RenderFrame directly.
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
  // Every bit but bit 5 is set. The cube is back in plain view, so its layer is the one thing that
  // keeps it unseen.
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
  // Destroys its object while the pass is still going through the renderers; the pass must carry
  // on to the second cube.
  struct Destroyer : Component {
    void OnBecameVisible() override { Object::Destroy(&GetObject()); }
  };
  MeshRenderer* first = MakeCube({0, 0, 0}, "First");
  first->GetObject().AddComponent<Destroyer>();
  // A Ref reads null once its object is destroyed, so the assertion below can tell whether the
  // second cube was lost along with the first.
  Ref<Object> second(&MakeCube({1, 0, 0}, "Second")->GetObject());
  Graphics::RenderFrame();
  // This frame also frees the first cube, so the second is checked after both the visibility call
  // and the freeing.
  SceneLoop::RunFrame(1.0f / 60);
  ASSERT_TRUE(second);
  EXPECT_TRUE(second->GetComponent<MeshRenderer>()->IsVisible());
}

TEST_F(RenderTest, ASightChangedByAVisibilityCallIsSeenByTheRestOfThePass) {
  // The pass keeps what it read of each renderer's sight. A visibility call that turns a renderer further down the
  // list off and on again (a change of dress) leaves it unseen: the pass must see that and make it visible again.
  MakeCamera();
  struct Swapper : Component {
    MeshRenderer* other = nullptr;
    void OnBecameVisible() override {
      other->SetEnabled(false);
      other->SetEnabled(true);
    }
  };
  // It starts out of sight so that its OnBecameVisible comes in the second pass, when the other
  // cube is already visible.
  MeshRenderer* first = MakeCube({0, 0, -30}, "First");  // behind the camera
  MeshRenderer* second = MakeCube({1, 0, 0}, "Second");
  auto* watcher = second->GetObject().AddComponent<Watcher>();
  first->GetObject().AddComponent<Swapper>()->other = second;
  Graphics::RenderFrame();
  ASSERT_FALSE(first->IsVisible());
  ASSERT_TRUE(second->IsVisible());
  first->GetObject().SetPosition({0, 0, 0});
  Graphics::RenderFrame();
  EXPECT_TRUE(first->IsVisible());
  EXPECT_TRUE(second->IsVisible());
  // Two calls with no "invisible" between them: switching the renderer off clears its sight
  // without a call, and the same pass then finds it visible anew.
  EXPECT_EQ(watcher->calls, (std::vector<std::string>{"visible", "visible"}));
}

TEST_F(RenderTest, ARendererDestroyedBeforeThePassIsNotSeen) {
  MakeCamera();
  MeshRenderer* gone = MakeCube({0, 0, 0}, "Gone");
  MeshRenderer* kept = MakeCube({1, 0, 0}, "Kept");
  // Destroyed, not yet freed: it waits in the list of renderers for the end of the frame.
  Object::Destroy(gone);
  Graphics::RenderFrame();
  EXPECT_EQ(Graphics::Stats().visibleRenderers, 1);
  // A destroyed renderer still in the list counts as culled, so the two figures together account
  // for both cubes.
  EXPECT_EQ(Graphics::Stats().culledRenderers, 1);
  EXPECT_FALSE(gone->IsVisible());
  EXPECT_TRUE(kept->IsVisible());
}

// Each step changes one thing and then compares the renderer's box with one worked out from the
// mesh and the matrix of that moment. The steps build on one another, and the box is read after
// each, so there is an old one to go stale.
TEST_F(RenderTest, ARenderersBoxIsKeptWhileItStandsStillAndFollowsEveryChange) {
  auto* top = Object::Create("Top");
  auto* middle = Object::Create("Middle", top);
  MeshRenderer* cube = MakeCube({1, 2, 3});
  cube->GetObject().SetParent(middle, false);
  auto* elsewhere = Object::Create("Elsewhere");
  auto mesh = cube->GetMesh();
  auto other = Mesh::Cube(3);
  const std::pair<const char*, std::function<void()>> steps[] = {
      {"nothing changed", [] {}},
      {"its object moved",
       [&] {
         cube->GetObject().SetLocalPosition({4, 0, -1});
       }},
      {"its object turned", [&] { cube->GetObject().SetLocalRotation(Euler(0, 30, 10)); }},
      {"a parent moved",
       [&] {
         middle->SetLocalPosition({0, 5, 0});
       }},
      {"the topmost parent grew and turned",
       [&] {
         top->SetLocalScale({2, 1, 3});
         top->SetLocalRotation(Euler(20, 0, 0));
       }},
      {"the topmost parent moved twice, the pose asked in between of the middle alone",
       [&] {
         top->SetPosition({1, 1, 1});
         (void)middle->LocalToWorld();
         // The read just before brought the middle object up to date but left the cube below it as
         // it was. This second move must still reach the cube through a parent that has been read.
         top->SetPosition({-3, 0, 2});
       }},
      {"its object went under another parent", [&] { cube->GetObject().SetParent(elsewhere, false); }},
      {"its mesh's corners moved",
       [&] {
         for (auto& p : mesh->positions) p *= 2.0f;
         // The corners are edited in place, so the renderer still has the same mesh pointer and
         // the same pose. Without this call nothing would tell it that its box is old.
         mesh->MarkChanged();
       }},
      {"another mesh", [&] { cube->SetMesh(other); }},
      {"another object moved",
       [&] {
         // By now the cube hangs under another parent, so moving its former one must leave the box
         // alone.
         middle->SetLocalPosition({9, 9, 9});
       }},
  };
  for (const auto& [name, change] : steps) {
    change();
    Bounds box = cube->WorldBounds();
    Bounds alone = cube->GetMesh()->LocalBounds().Transformed(cube->GetObject().LocalToWorld());
    EXPECT_EQ(box.Min(), alone.Min()) << name;
    EXPECT_EQ(box.Max(), alone.Max()) << name;
  }
}

TEST_F(RenderTest, TinyFarThingsAreSkippedByTheDetailBias) {
  Camera* camera = MakeCamera({0, 0, 0});
  // The far plane lies well beyond the pebble at 2000, so distance alone does not cut it off and
  // its small size on the screen decides.
  camera->farClipPlane = 5000;
  MeshRenderer* pebble = MakeCube({0, 0, 2000});
  pebble->GetObject().SetLocalScale(Vec3(0.5f));
  Graphics::RenderFrame();
  EXPECT_FALSE(pebble->IsVisible());
  // A higher bias keeps smaller things in view: the same cube at the same distance is visible with
  // a bias of 10.
  Quality::SetLodBias(10);
  Graphics::RenderFrame();
  EXPECT_TRUE(pebble->IsVisible());
}
