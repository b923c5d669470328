/*
 * Brings chests and loose loot in and out of a pool as a tracked object moves through a box
 * layout. Init builds parallel tables with one slot per place, and SetTransform switches the
 * streaming on. Each FixedUpdate then compares squared distances and calls AddPlace or
 * RemovePlace. Opened places are looked up by key in the character's progress, which outlasts the
 * pooled objects.
 */
#include "game/world/interactive/box_placer.hpp"

#include "engine/core/math.hpp"
#include "game/app/game_judge.hpp"
#include "game/data/pool/entity_objects_system.hpp"
#include "game/data/world/ibox_provider.hpp"
#include "game/progression/player_entity_operator.hpp"
#include "game/world/interactive/interactive_box.hpp"
#include "game/world/interactive/interactive_loot.hpp"

namespace {
/// The place type of a chest; every other type is loose loot.
constexpr int kChestType = 0;

float SquaredDistance(const engine::Vec3& a, const engine::Vec3& b) {
  engine::Vec3 d = a - b;
  return d.x * d.x + d.y * d.y + d.z * d.z;
}
}  // namespace

// A null layout gives empty tables. References from an earlier layout are overwritten without
// going back to the pool, so call MoveAllInPool before a second Init.
BoxPlacer* BoxPlacer::Init(const WorldOfBox* layout, int chestTemplate, int lootTemplate) {
  worldOfBox = layout;
  prefabB = chestTemplate;
  prefabL = lootTemplate;
  std::size_t count = layout ? layout->intBoxContainers.size() : 0;
  pos.assign(count, engine::Vec3(0));
  for (std::size_t i = 0; i < count; ++i) pos[i] = layout->intBoxContainers[i].position;
  spawned.assign(count, false);
  ibs.assign(count, nullptr);
  ils.assign(count, nullptr);
  isBox.assign(count, false);
  return this;
}

void BoxPlacer::SetTransform(engine::Object* tracked) {
  trackingTransform.Reset(tracked);
  sysEnable = true;
}

void BoxPlacer::ShutDown() { sysEnable = false; }

void BoxPlacer::Used(const std::string& id) { PlayerEntityOperator::SetBoxUsed(id); }

bool BoxPlacer::CheckUseById(const std::string& id) const { return PlayerEntityOperator::GetBoxUsed(id); }

void BoxPlacer::MoveAllInPool() {
  auto* pool = EntityObjectsSystem::Current();
  for (int i = 0; i < PlaceCount(); ++i) {
    SubjectEntity* held = isBox[i] ? static_cast<SubjectEntity*>(ibs[i].Get()) : ils[i].Get();
    if (!held) continue;
    held->Disable();
    pool->ReturnToPool(held);
  }
  worldOfBox = nullptr;
  pos.clear();
  spawned.clear();
  ibs.clear();
  ils.clear();
  isBox.clear();
}

const InteractiveBoxContainer& BoxPlacer::Place(int index) const { return worldOfBox->intBoxContainers[index]; }

void BoxPlacer::FixedUpdate() {
  auto* tracked = trackingTransform.Get();
  if (!sysEnable || !tracked || !worldOfBox) return;
  engine::Vec3 at = tracked->Position();
  // The gap between the limits stops flicker at the border: at 17500 units the square is
  // 306250000, above the enable limit and below the disable limit, so the place stays as it is.
  for (int i = 0; i < PlaceCount(); ++i)
    if (!spawned[i] && SquaredDistance(pos[i], at) < enableDistance) AddPlace(i);
  for (int i = 0; i < PlaceCount(); ++i)
    if (spawned[i] && SquaredDistance(pos[i], at) > disableDistance) RemovePlace(i);
}

void BoxPlacer::AddPlace(int index) {
  const auto& place = Place(index);
  auto* pool = EntityObjectsSystem::Current();
  SubjectEntity* made = nullptr;
  if (place.Type != kChestType) {
    if (PlayerEntityOperator::GetBoxUsed(place.sKey)) return;
    auto rolled = GameJudge::GetLootFromInfo(place.LootChances, place.LootGroups, place.LootIds, place.LootCount);
    if (!rolled) {
      // An empty roll still marks the place as handled. Otherwise it would be rolled again on
      // every fixed step until something dropped; now that takes leaving and coming back.
      spawned[index] = true;
      return;
    }
    auto* pile = dynamic_cast<InteractiveLoot*>(pool->Pop(prefabL));
    // Leaves the place unmarked, so the next fixed step tries again.
    if (!pile) return;
    pile->SetItemContainers(place.sKey, std::move(*rolled));
    ils[index].Reset(pile);
    isBox[index] = false;
    pile->SceneObject().SetPosition(place.position);
    pile->SceneObject().SetEulerAngles(place.rotation);
    made = pile;
  } else {
    auto* chest = dynamic_cast<InteractiveBox*>(pool->Pop(prefabB));
    if (!chest) return;
    // A pooled chest may carry the state of its last place, so the flag is overwritten from the
    // saved progress. An opened chest is shown open without dropping loot again.
    chest->Used = PlayerEntityOperator::GetBoxUsed(place.sKey);
    chest->SetItemContainers(place.sKey, place);
    if (chest->Used) chest->pOpen();
    ibs[index].Reset(chest);
    isBox[index] = true;
    made = chest;
  }
  made->Enable();
  spawned[index] = true;
  if (auto* pile = ils[index].Get(); pile && !isBox[index]) {
    // A taken pile goes back to the pool by itself; its slot forgets it then, so that leaving the place does not
    // return it a second time, perhaps from under its next user.
    pile->PickedAct = engine::Action<>([this, index] {
                        // The tables may have been cleared or rebuilt smaller since, so the index
                        // is checked first.
                        if (index < static_cast<int>(ils.size())) ils[index] = nullptr;
                      }).TiedTo(*this);
  }
}

// Clearing the mark lets the place be filled again later, with loose loot rolled anew. A place
// with an empty roll or a taken pile has nothing to return.
void BoxPlacer::RemovePlace(int index) {
  spawned[index] = false;
  SubjectEntity* held = isBox[index] ? static_cast<SubjectEntity*>(ibs[index].Get()) : ils[index].Get();
  ibs[index] = nullptr;
  ils[index] = nullptr;
  if (held) EntityObjectsSystem::Current()->ReturnToPool(held);
}
TARNMAIN_COMPONENT(BoxPlacer);
