/*
 * Checks how a camera maps points between world, screen and viewport, what it sees, and how the
 * set of cameras is ordered. Each test builds its cameras with the fixture's MakeCamera, then
 * changes transforms or public fields and asks again, so the answers must follow the current
 * state. The last test runs frames after destroying objects, before it asks which cameras remain.
 */
#include <vector>

#include "tests/engine/render/render_fixture.hpp"

using namespace engine;

TEST_F(RenderTest, CameraConvertsBetweenWorldScreenAndViewport) {
  Camera* camera = MakeCamera({0, 0, -10});
  // A point straight ahead lands in the middle of the screen, z being its distance.
  Vec3 centre = camera->WorldToScreenPoint({0, 0, 0});
  // The screen is 640 by 360 pixels, so its middle is (320, 180).
  EXPECT_NEAR(centre.x, 320, 1e-3);
  EXPECT_NEAR(centre.y, 180, 1e-3);
  EXPECT_NEAR(centre.z, 10, 1e-4);
  // +x is to the right and +y up on the screen (origin at the bottom left).
  Vec3 right = camera->WorldToScreenPoint({1, 1, 0});
  EXPECT_GT(right.x, 320);
  EXPECT_GT(right.y, 180);
  struct Case {
    Vec3 screen;
  };
  // Both extreme corners and a point only half a unit away must survive the round trip, depth
  // included.
  for (Case c : {Case{{0, 0, 5}}, Case{{640, 360, 20}}, Case{{100, 300, 0.5f}}}) {
    Vec3 world = camera->ScreenToWorldPoint(c.screen);
    Vec3 back = camera->WorldToScreenPoint(world);
    EXPECT_NEAR(back.x, c.screen.x, 1e-2);
    EXPECT_NEAR(back.y, c.screen.y, 1e-2);
    EXPECT_NEAR(back.z, c.screen.z, 1e-3);
  }
  Vec3 viewport = camera->WorldToViewportPoint({0, 0, 0});
  EXPECT_NEAR(viewport.x, 0.5f, 1e-5);
  auto ray = camera->ScreenPointToRay({320, 180});
  EXPECT_NEAR(ray.direction.z, 1, 1e-5);
  EXPECT_NEAR(ray.origin.z, -10 + camera->nearClipPlane, 1e-4);
}

TEST_F(RenderTest, CameraFollowsItsObjectsTurnAndRect) {
  Camera* camera = MakeCamera({0, 0, 0});
  camera->GetObject().SetRotation(Euler(0, 90, 0));  // now looking along +x
  EXPECT_TRUE(camera->Sees(Vec3(10, 0, 0)));
  EXPECT_FALSE(camera->Sees(Vec3(0, 0, 10)));
  EXPECT_FALSE(camera->Sees(Vec3(-10, 0, 0)));
  // The right half of a 640 pixel screen is 320 wide and starts at 320, so its middle is 320 + 160
  // = 480.
  camera->rect = {0.5f, 0, 0.5f, 1};
  EXPECT_EQ(camera->PixelWidth(), 320);
  EXPECT_NEAR(camera->WorldToScreenPoint({10, 0, 0}).x, 480, 1e-2);
  camera->orthographic = true;
  // The size is half the visible height: a point 2 above the axis lies on the top edge, viewport y
  // 1.
  camera->orthographicSize = 2;
  Vec3 top = camera->WorldToViewportPoint({10, 2, 0});
  EXPECT_NEAR(top.y, 1, 1e-4);
}

TEST_F(RenderTest, FrustumKeepsBoxesThatTouchAndDropsThoseOutside) {
  Camera* camera = MakeCamera({0, 0, -10});
  // The far plane is at z = -10 + 50 = 40. A unit box at 39.9 reaches from 39.4 to 40.4 and is
  // kept; one at 41 begins at 40.5 and is dropped.
  camera->farClipPlane = 50;
  struct Case {
    Vec3 centre;
    bool seen;
  };
  for (Case c : {Case{{0, 0, 0}, true}, Case{{0, 0, -20}, false}, Case{{0, 0, 39.9f}, true}, Case{{0, 0, 41}, false},
                 Case{{30, 0, 0}, false}, Case{{0, 0, -10.2f}, true}}) {
    Bounds box;
    box.Encapsulate(c.centre - Vec3(0.5f));
    box.Encapsulate(c.centre + Vec3(0.5f));
    EXPECT_EQ(camera->Sees(box), c.seen) << c.centre.x << " " << c.centre.y << " " << c.centre.z;
  }
}

TEST_F(RenderTest, MainCameraPrefersTheTagAndCamerasDrawByDepth) {
  Camera* a = MakeCamera();
  Camera* b = MakeCamera();
  Camera* c = MakeCamera();
  Camera* d = MakeCamera();
  a->depth = 5;
  b->depth = -1;
  c->depth = 5;
  d->depth = -1;
  EXPECT_EQ(Camera::AllCameras(), (std::vector<Camera*>{b, d, a, c})) << "by depth, then in the order enabled";
  // The list already holds a camera, which must be replaced rather than added to.
  std::vector<Camera*> kept{a};
  Camera::AllCameras(kept);
  EXPECT_EQ(kept, (std::vector<Camera*>{b, d, a, c}));
  Object::Destroy(&c->GetObject());
  Object::Destroy(&d->GetObject());
  SceneLoop::RunFrame(Time::kFixedStep);
  EXPECT_EQ(Camera::Main(), b);
  a->GetObject().SetTag("MainCamera");
  EXPECT_EQ(Camera::Main(), a);
  // The tag counts only while the camera is enabled.
  a->SetEnabled(false);
  EXPECT_EQ(Camera::Main(), b);
  Object::Destroy(&b->GetObject());
  SceneLoop::RunFrame(Time::kFixedStep);
  EXPECT_EQ(Camera::Main(), nullptr);
}
