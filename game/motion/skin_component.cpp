/*
 * Dresses a character body with pieces borrowed from the entity pool and keeps its appearance
 * record in step with them. A full rebuild stores the record, returns every held piece, takes a
 * body for the gender, applies colours, hair, specials and face shapes, and then puts on the
 * default wear. Each change of wear updates one shared list of wanted body segments, which decides
 * which bare parts are taken or returned. The record and the held references are the shared state:
 * a piece goes back to the pool before its reference is cleared or replaced. Most of the remaining
 * methods pass a request to the current body and do nothing, or return a neutral value, while
 * there is none.
 */
#include "game/motion/skin_component.hpp"

#include <algorithm>

#include "engine/core/log.hpp"

#include "engine/animation/animator.hpp"
#include "engine/physics/character_controller.hpp"
#include "engine/physics/collider.hpp"
#include "engine/render/mesh.hpp"
#include "engine/render/skinned_mesh_renderer.hpp"
#include "game/app/app_helper.hpp"
#include "game/data/appearance/character_special_object.hpp"
#include "game/data/appearance/character_view_data_storage.hpp"
#include "game/data/appearance/character_wrapper_data.hpp"
#include "game/data/appearance/hair_storage.hpp"
#include "game/data/appearance/special_storage.hpp"
#include "game/data/attack/character_attack_info_storage.hpp"
#include "game/data/attack/weapon_object.hpp"
#include "game/data/items/meta_item_object.hpp"
#include "game/data/pool/entity_objects_system.hpp"
#include "game/data/stats/character_static_info.hpp"
#include "game/motion/appearance/body_pieces.hpp"
#include "game/motion/appearance/humanoid_wrapper.hpp"
#include "game/motion/appearance/skin_wear_object.hpp"

namespace {
// The pool system must exist before any piece is taken or returned, because the pointer is
// dereferenced directly.
EntityObjectsSystem& Pool() { return *EntityObjectsSystem::Current(); }

// Pops a piece of a template and casts it to the wanted type. The result is null for a negative
// id, for an empty pop and for a piece of another type, so callers test it before use.
template <class T>
T* Take(int templateId) {
  if (templateId < 0) return nullptr;
  return dynamic_cast<T*>(Pool().Pop(templateId));
}

/// The body template of a gender; an unknown gender takes the first.
int BodyTemplate(int gender) {
  // Without view data the answer is -1, which Take turns into a null body.
  auto view = AppHelper::CharacterViewData();
  if (!view || view->Characters.empty()) return -1;
  if (gender < 0 || gender >= static_cast<int>(view->Characters.size())) gender = 0;
  return view->Characters[gender];
}

// Looks up the template worn in a slot when nothing else is. It gives -1 for an unknown gender or
// for a slot past the end of that gender's list.
int DefaultWear(int gender, int slot) {
  const auto& sets = CharacterStaticInfo::Default_Wears;
  if (gender < 0 || gender >= static_cast<int>(sets.size())) return -1;
  const auto& ids = sets[gender].defaultItemIds;
  return slot >= 0 && slot < static_cast<int>(ids.size()) ? ids[slot] : -1;
}
}  // namespace

SkinComponent::SkinComponent()
    : wearObjects(CharacterStaticInfo::Count_Wear_Slots), segments(CharacterStaticInfo::BodySegments.size()) {
  // No record is held yet, so ReInitWrapper would return at once. The look arrives with
  // ReSetWrapperData or SetWrapperInfoOnly, and the body is not enabled until then.
  TakeBody(BodyTemplate(0));
  if (auto* body = GetWrapper(); body && body->Animator)
    body->Animator->SetBool(CharacterStaticInfo::HASHCODE_SUPPORTLAYERS, body->SupportAnimatorLayers);
}

// The slot and segment vectors are sized before the body runs, because ReSetWrapperData fills them
// by index.
SkinComponent::SkinComponent(std::shared_ptr<CharacterWrapperData> record)
    : wearObjects(CharacterStaticInfo::Count_Wear_Slots), segments(CharacterStaticInfo::BodySegments.size()) {
  ReSetWrapperData(std::move(record));
}

// wearObjects stays empty here, so SafeSlot refuses every slot: SetWear hands its piece straight
// back, and the helmet and shield lookups find nothing.
SkinComponent::SkinComponent(int wrapperID) : segments(CharacterStaticInfo::BodySegments.size()) {
  TakeBody(wrapperID);
  EnableBody();
}

// Falls back to one shared default record, so the getters need no null check and GetBlendShapes
// can return a reference that stays valid.
const CharacterWrapperData& SkinComponent::Record() const {
  static const CharacterWrapperData none;
  return characterWrapperData ? *characterWrapperData : none;
}

float SkinComponent::GetSkinColor() const { return Record().SkinColor; }
engine::Color SkinComponent::GetHairColor() const { return Record().HrColor; }
engine::Color SkinComponent::GetEyeColor() const { return Record().EyeColor; }
engine::Color SkinComponent::GetShadowEyeColor() const { return Record().EyeShadowColor; }
engine::Color SkinComponent::GetLipColor() const { return Record().LipColor; }
engine::Color SkinComponent::GetFirstSpecialColor() const { return Record().FirstSpecialColor; }
engine::Color SkinComponent::GetSecondSpecialColor() const { return Record().SecondSpecialColor; }
int SkinComponent::GetFirstSpecialId() const { return Record().FirstSpecial_ID; }
int SkinComponent::GetSecondSpecialId() const { return Record().SecondSpecial_ID; }
const std::vector<float>& SkinComponent::GetBlendShapes() const { return Record().BlendShapes; }

// Null for a body that is not humanoid as well as for no body. Colour and face edits then change
// only the record.
HumanoidWrapper* SkinComponent::Humanoid() const { return dynamic_cast<HumanoidWrapper*>(ENTITYWRAPPER.Get()); }

// Returns the slot itself or -1. The bound is the vector's real size, which is zero for a
// component built from a template id.
int SkinComponent::SafeSlot(int slot) const {
  return slot >= 0 && slot < static_cast<int>(wearObjects.size()) ? slot : -1;
}

// Replaces the reference without returning the old body, so ReturnUnusedPool has to run first if a
// body is held.
void SkinComponent::TakeBody(int templateId) { ENTITYWRAPPER = Take<EntityWrapper>(templateId); }

void SkinComponent::EnableBody() {
  if (auto* body = GetWrapper()) body->Enable();
}

// Accepts null but does not clear the caller's reference. The caller must clear or replace it, or
// the same piece would be returned twice.
void SkinComponent::GiveBack(SubjectEntity* piece) {
  if (piece) Pool().ReturnToPool(piece);
}

// Rebuilds everything from a record; null stands for a fresh one. The record is shared with the
// caller, so later edits show up in the caller's object too.
void SkinComponent::ReSetWrapperData(std::shared_ptr<CharacterWrapperData> record) {
  if (!record) record = std::make_shared<CharacterWrapperData>();
  characterWrapperData = std::move(record);
  // Only 1 selects the second gender; any other stored value, such as 2 or -1, becomes 0. The
  // result is therefore always a valid index for a two-entry list.
  gender = characterWrapperData->Gender == 1 ? 1 : 0;
  // Must come before TakeBody: it returns the old body and clears the reference, so run afterwards
  // it would give the new body away.
  ReturnUnusedPool();
  TakeBody(BodyTemplate(gender));
  ReInitWrapper();
}

// Pushes each stored value through its public setter, which writes it back and updates the shown
// piece. The record must not be null; both callers make sure of that.
void SkinComponent::ApplyLook() {
  auto& record = *characterWrapperData;
  SetSkinColor(record.SkinColor);
  SetEyeColor(record.EyeColor);
  SetEyeShadowColor(record.EyeShadowColor);
  SetLipColor(record.LipColor);
  SetHair(record.HrID);
  SetHrColor(record.HrColor);
  if (record.FirstSpecial_ID != -1) {
    SetFirstSpecial(record.FirstSpecial_ID);
    SetFirstSpecialColor(record.FirstSpecialColor);
  }
  if (record.SecondSpecial_ID != -1) {
    SetSecondSpecial(record.SecondSpecial_ID);
    SetSecondSpecialColor(record.SecondSpecialColor);
  }
  // Iterates over a copy, because SetBlendShape writes into the record's own vector and may resize
  // it.
  std::vector<float> shapes = record.BlendShapes;
  for (std::size_t i = 0; i < shapes.size(); ++i) SetBlendShape(static_cast<int>(i), shapes[i]);
}

void SkinComponent::ReInitWrapper() {
  if (!characterWrapperData || !GetWrapper()) return;
  ApplyLook();
  // With the list emptied, ApplyBodySegments returns every held segment. The default wear below
  // then asks for the ones it needs.
  dynamicIndxSb.clear();
  ApplyBodySegments();
  // Ids of 0 and -1 both mean that nothing is put on. Each SetWear refreshes the segments itself,
  // so no extra pass is needed after the loop.
  for (int slot = 0; slot < static_cast<int>(wearObjects.size()); ++slot)
    if (int id = DefaultWear(gender, slot); id > 0) SetWear(id);
  // The body is enabled last, once its hair, specials, segments and wear are attached.
  EnableBody();
  if (auto* body = GetWrapper(); body && body->Animator)
    body->Animator->SetBool(CharacterStaticInfo::HASHCODE_SUPPORTLAYERS, body->SupportAnimatorLayers);
}

// Swaps in the body of another template and drops every piece worn so far. The record is kept but
// not applied; ReInitWrapper does that.
void SkinComponent::SetWrapper(int wrapperID) {
  ReturnUnusedPool();
  TakeBody(wrapperID);
  EnableBody();
  if (auto* body = GetWrapper(); body && body->Animator)
    body->Animator->SetBool(CharacterStaticInfo::HASHCODE_SUPPORTLAYERS, body->SupportAnimatorLayers);
}

// Changes the record and look while keeping the body, wear and weapon. A null record is ignored
// here, whereas ReSetWrapperData replaces it with a fresh one.
void SkinComponent::SetWrapperInfoOnly(std::shared_ptr<CharacterWrapperData> record) {
  if (!record) return;
  characterWrapperData = std::move(record);
  gender = characterWrapperData->Gender == 1 ? 1 : 0;
  if (GetWrapper()) ApplyLook();
  EnableBody();
}

void SkinComponent::SetWrapperInfoOnly(const CharacterWrapperData& record) {
  // The copy keeps later edits of this character out of the record that was passed in.
  SetWrapperInfoOnly(std::make_shared<CharacterWrapperData>(record));
}

// Returns every held piece and clears each reference, so a second call finds nothing to return.
// The record and gender survive for the next build.
void SkinComponent::ReturnUnusedPool() {
  for (auto* special : {&firstSpecialHeadElement, &secondSpecialHeadElement}) {
    if (auto* held = special->Get()) {
      GiveBack(held);
      held->Disable();
    }
    *special = nullptr;
  }
  GiveBack(currentHr.Get());
  currentHr = nullptr;
  GiveBack(CashedWeapon.Get());
  CashedWeapon = nullptr;
  for (auto& piece : wearObjects) {
    GiveBack(piece.Get());
    piece = nullptr;
  }
  for (auto& segment : segments) {
    GiveBack(segment.Get());
    segment = nullptr;
  }
  dynamicIndxSb.clear();
  // A component that never took a body has none to give back.
  GiveBack(ENTITYWRAPPER.Get());
  // The body goes last, because hair, specials, segments and wear were parented under it.
  ENTITYWRAPPER = nullptr;
}

std::string SkinComponent::SerializeCharacterWrapper() const {
  // Without a record it writes a default one, so the caller gets a well-formed result either way.
  return characterWrapperData ? characterWrapperData->SerializeData() : CharacterWrapperData().SerializeData();
}

// Colours

void SkinComponent::SetSkinColor(float value) {
  if (characterWrapperData) characterWrapperData->SkinColor = value;
  engine::Color c = CharacterStaticInfo::GetColorByValue(value);
  // All four channels are doubled, alpha included: (0.4, 0.3, 0.2, 1) reaches the body as (0.8,
  // 0.6, 0.4, 2). The record keeps the single input value, not this colour.
  c = {c.r * 2, c.g * 2, c.b * 2, c.a * 2};
  if (auto* body = Humanoid()) body->SetSkinColor(c);
}

void SkinComponent::SetEyeColor(const engine::Color& color) {
  if (!characterWrapperData) return;
  auto& stored = characterWrapperData->EyeColor;
  // Takes only red, green and blue; the stored alpha holds the saturation and survives. With a
  // stored alpha of 0.3, passing (1, 0, 0, 1) gives (1, 0, 0, 0.3).
  stored = {color.r, color.g, color.b, stored.a};
  if (auto* body = Humanoid()) body->SetEyeColor(stored);
}

void SkinComponent::SetEyeShadowColor(const engine::Color& color) {
  if (!characterWrapperData) return;
  auto& stored = characterWrapperData->EyeShadowColor;
  stored = {color.r, color.g, color.b, stored.a};
  if (auto* body = Humanoid()) body->SetEyeShadowColor(stored);
}

void SkinComponent::SetLipColor(const engine::Color& color) {
  if (!characterWrapperData) return;
  auto& stored = characterWrapperData->LipColor;
  stored = {color.r, color.g, color.b, stored.a};
  if (auto* body = Humanoid()) body->SetLipColor(stored);
}

void SkinComponent::SetEyeColorSaturate(float value) {
  if (!characterWrapperData) return;
  // The alpha has to be written into the record first, since SetEyeColor ignores the alpha it is
  // given and keeps the stored one.
  characterWrapperData->EyeColor.a = value;
  SetEyeColor(characterWrapperData->EyeColor);
}

void SkinComponent::SetEyeShadowColorSaturate(float value) {
  if (!characterWrapperData) return;
  characterWrapperData->EyeShadowColor.a = value;
  SetEyeShadowColor(characterWrapperData->EyeShadowColor);
}

void SkinComponent::SetLipColorSaturate(float value) {
  if (!characterWrapperData) return;
  characterWrapperData->LipColor.a = value;
  SetLipColor(characterWrapperData->LipColor);
}

// Either half works alone: the colour is stored while no hair is held, and SetHair applies it to
// the next piece.
void SkinComponent::SetHrColor(const engine::Color& color) {
  if (characterWrapperData) characterWrapperData->HrColor = color;
  if (auto* hair = currentHr.Get()) hair->SetColor(color);
}

void SkinComponent::SetFirstSpecialColor(const engine::Color& color) {
  auto* special = firstSpecialHeadElement.Get();
  // Unlike the hair colour, a special's colour is stored only while that special is held.
  if (!special || !characterWrapperData) return;
  characterWrapperData->FirstSpecialColor = color;
  special->SetColor(color);
}

void SkinComponent::SetSecondSpecialColor(const engine::Color& color) {
  auto* special = secondSpecialHeadElement.Get();
  if (!special || !characterWrapperData) return;
  characterWrapperData->SecondSpecialColor = color;
  special->SetColor(color);
}

void SkinComponent::SetBlendShape(int index, float value) {
  // The index comes from stored and peer-sent records: one the face cannot have would grow the record without end.
  if (index < 0 || index >= kMaxBlendShapes || !characterWrapperData) return;
  auto& shapes = characterWrapperData->BlendShapes;
  // Grows the list just far enough and fills the gap with 0: index 5 on a list of two makes six
  // entries, with 2 to 4 at zero.
  if (index >= static_cast<int>(shapes.size())) shapes.resize(index + 1, 0);
  shapes[index] = value;
  if (auto* body = Humanoid()) body->SetBlendShape(index, value);
  // The worn head pieces copy their weights from the face, so they are updated after the body has
  // the new value.
  FollowFace();
}

void SkinComponent::FollowFace() const {
  auto* body = Humanoid();
  const auto* face = body ? body->skinnedMeshRenderer.Get() : nullptr;
  if (!face) return;
  // The pieces worn on the head carry the face's shapes where they cover them, by name (a beard the jaw's and the
  // chin's, a bob the jaw's), so that they move with the skin under them. A shape the face does not have is 0.
  for (engine::SkinnedMeshRenderer* piece :
       {firstSpecialHeadElement ? firstSpecialHeadElement->meshRenderer.Get() : nullptr,
        secondSpecialHeadElement ? secondSpecialHeadElement->meshRenderer.Get() : nullptr,
        currentHr ? currentHr->meshRenderer.Get() : nullptr}) {
    // A piece without a renderer or a mesh is skipped; the others are still shaped.
    const auto* mesh = piece ? piece->GetMesh().get() : nullptr;
    if (!mesh) continue;
    for (std::size_t i = 0; i < mesh->morphTargets.size(); ++i)
      piece->SetBlendShapeWeight(static_cast<int>(i),
                                 face->GetBlendShapeWeight(face->BlendShapeIndex(mesh->morphTargets[i].name)));
  }
}

float SkinComponent::GetBlendShapeValue(int index) const {
  // An index the record does not hold reads as 0, the same value SetBlendShape uses to fill gaps.
  if (!characterWrapperData || index < 0 || index >= static_cast<int>(characterWrapperData->BlendShapes.size()))
    return 0;
  return characterWrapperData->BlendShapes[index];
}

// Hair and specials

void SkinComponent::SetHair(int hairObjectId) {
  // The old hair is returned before the lookup, so a failed lookup leaves the character without
  // hair rather than with the old piece.
  GiveBack(currentHr.Get());
  currentHr = nullptr;
  auto meta = Pool().GetMetaHair(hairObjectId);
  // An unknown id falls back to hair 0, and the record then stores the id of the hair actually
  // found, not the one asked for.
  if (!meta) meta = Pool().GetMetaHair(0);
  if (meta) currentHr = Take<CharacterHairObject>(meta->TemplateID);
  auto* body = GetWrapper();
  if (auto* hair = currentHr.Get(); hair && body) {
    hair->SceneObject().SetParent(&body->SceneObject(), false);
    body->Rebind();
  }
  SkinWearObject* helmet = wearObjects.size() > kHelmetSlot ? wearObjects[kHelmetSlot].Get() : nullptr;
  // A helmet hides the new hair only if it carries the mark and is active in the scene, so one
  // switched off by EnableHelmet does not count.
  bool hidden = helmet && helmet->CustomMark && helmet->SceneObject().ActiveInHierarchy();
  CustomMark(kHelmetSlot, hidden);
  // The pool hands pieces out switched off: without a helmet that hides it the hair must be shown here.
  if (!hidden) DrawHR(true);
  if (characterWrapperData) characterWrapperData->HrID = meta ? meta->ID : 0;
  if (auto* hair = currentHr.Get(); hair && characterWrapperData) hair->SetColor(characterWrapperData->HrColor);
  FollowFace();
}

// Shared by both head specials: held and storedId are references to the chosen special's own
// reference and record field, so assigning them updates the component directly.
void SkinComponent::SetSpecial(engine::Ref<CharacterSpecialObject>& held, std::int32_t& storedId,
                               const engine::Color& color, int id) {
  GiveBack(held.Get());
  auto meta = id == -1 ? nullptr : Pool().GetMetaSpecialObject(id);
  // An id of -1 or an unknown id removes the special and stores -1. A known id is stored even if
  // the pool then yields no piece.
  storedId = meta ? id : -1;
  held = nullptr;
  if (!meta) return;
  held = Take<CharacterSpecialObject>(meta->TemplateID);
  auto* special = held.Get();
  auto* body = GetWrapper();
  if (!special || !body) return;
  special->SetColor(color);
  special->SceneObject().SetParent(&body->SceneObject(), false);
  special->Enable();
  // Comes after the parenting, so that the body rebinds with the new piece already in its
  // hierarchy.
  body->Rebind();
  FollowFace();
}

void SkinComponent::SetFirstSpecial(int id) {
  if (!characterWrapperData) return;
  SetSpecial(firstSpecialHeadElement, characterWrapperData->FirstSpecial_ID, characterWrapperData->FirstSpecialColor,
             id);
}

void SkinComponent::SetSecondSpecial(int id) {
  if (!characterWrapperData) return;
  SetSpecial(secondSpecialHeadElement, characterWrapperData->SecondSpecial_ID, characterWrapperData->SecondSpecialColor,
             id);
}

// Wear

SkinWearObject* SkinComponent::EquipWear(std::uint32_t wearID) {
  auto item = Pool().GetMetaItem(wearID);
  if (!item || item->TemplateIds.empty()) return nullptr;
  bool shield = item->EnchantType == EnchantType::ShieldNDC;
  // Shields use the first template for both genders. Other items use the gender's template, capped
  // at the last one: gender 1 takes index 1 of two templates but index 0 of a single one.
  int index = shield ? 0 : std::min<int>(gender, static_cast<int>(item->TemplateIds.size()) - 1);
  return SetWear(item->TemplateIds[index]);
}

// Puts on a piece by template id and returns it, or null if it cannot be worn; the slot's old
// piece then stays on. The slot comes from the piece itself, not from the caller.
SkinWearObject* SkinComponent::SetWear(int subjId) {
  auto* piece = Take<SkinWearObject>(subjId);
  if (!piece) return nullptr;
  int slot = SafeSlot(piece->slotIndex);
  if (slot < 0) {
    GiveBack(piece);
    return nullptr;
  }
  GiveBack(wearObjects[slot].Get());
  // The new piece must be in its slot before the segments are collected, because
  // CollectInfoSegments reads wearObjects.
  wearObjects[slot] = piece;
  CollectInfoSegments();
  ApplyBodySegments();
  if (piece->CustomMark) {
    CustomMark(slot, true);
  } else if (slot == kHelmetSlot) {
    // A helmet without the mark brings back the hair and head that the previous one may have
    // hidden.
    DrawHR(true);
    ShowHead(true);
  }
  auto* body = GetWrapper();
  if (body) {
    // The piece hangs under the animator's object when the body has one, otherwise under the body
    // itself, with its local position set to zero.
    engine::Object* parent = body->Animator ? &body->Animator->GetObject() : &body->SceneObject();
    piece->SceneObject().SetParent(parent, false);
    piece->SceneObject().SetLocalPosition(engine::Vec3(0));
  }
  piece->Enable();
  // The legs piece decides the footstep sound, so changing it changes the sound the body uses.
  if (slot == kLegsSlot && body) body->ArticleSoundFootSfx = piece->customSfxArticle;
  if (slot != kShieldSlot && body) body->Rebind();
  return piece;
}

// Takes off a slot's piece and puts the gender's default there, if one exists. Slots out of range
// are ignored.
void SkinComponent::UnEquipWear(int slotNumber) {
  if (slotNumber > 10 || SafeSlot(slotNumber) < 0) return;
  if (auto* piece = wearObjects[slotNumber].Get()) {
    // The hair and head are restored while the helmet is still in its slot, since CustomMark looks
    // it up there and does nothing for an empty slot.
    if (piece->CustomMark) CustomMark(piece->slotIndex, false);
    GiveBack(piece);
  }
  // Cleared before the default goes on; otherwise SetWear would find the old piece in the slot and
  // return it a second time.
  wearObjects[slotNumber] = nullptr;
  if (slotNumber == kHelmetSlot) {
    DrawHR(true);
    ShowHead(true);
  }
  int id = DefaultWear(gender, slotNumber);
  wearObjects[slotNumber] = id == -1 ? nullptr : SetWear(id);
  // Needed for a slot without a default, where SetWear has not run and the segments still reflect
  // the removed piece.
  CollectInfoSegments();
  ApplyBodySegments();
}

void SkinComponent::SetWearState(int i, int state) {
  if (SafeSlot(i) < 0) return;
  if (auto* piece = wearObjects[i].Get()) piece->SetEnchantValue(state, CharacterStaticInfo::GetEnchantColor(state));
}

// Moves a worn shield between the left hand anchor and the spine. Nothing happens without both a
// shield and a body.
void SkinComponent::ArmShield(bool canArm) {
  auto* shield = wearObjects.size() > kShieldSlot ? wearObjects[kShieldSlot].Get() : nullptr;
  auto* body = GetWrapper();
  if (!shield || !body) return;
  if (canArm) {
    shield->SetShieldOnArm(body->L_Hand_Anchor.Get());
  } else {
    shield->SetShieldOnSpine(body->SpineTransform.Get());
  }
}

void SkinComponent::EnableHelmet(bool enable) {
  auto* helmet = wearObjects.size() > kHelmetSlot ? wearObjects[kHelmetSlot].Get() : nullptr;
  if (!helmet) {
    // With no helmet there is nothing to hide the head, so it is shown whatever was asked.
    ShowHead(true);
    return;
  }
  if (enable) {
    helmet->Enable();
  } else {
    helmet->Disable();
  }
  // Runs for both states: switching the helmet on applies its hiding marks, and switching it off
  // shows hair and head again.
  CustomMark(kHelmetSlot, enable);
}

// Applies the worn helmet's hiding rules; calls for any other slot do nothing.
void SkinComponent::CustomMark(int slotIndex, bool enable) {
  auto* helmet =
      slotIndex == kHelmetSlot && wearObjects.size() > kHelmetSlot ? wearObjects[kHelmetSlot].Get() : nullptr;
  if (!helmet) return;
  // AddCustomMark hides both hair and head, while CustomMark alone hides just the hair. With
  // enable false both are shown, whatever the marks say.
  bool hideHair = enable && (helmet->AddCustomMark || helmet->CustomMark);
  bool hideHead = enable && helmet->AddCustomMark;
  DrawHR(!hideHair);
  ShowHead(!hideHead);
}

void SkinComponent::DrawHR(bool enabled) {
  auto* hair = currentHr.Get();
  if (!hair) return;
  if (enabled) {
    hair->Enable();
  } else {
    hair->Disable();
  }
}

void SkinComponent::ShowHead(bool actived) {
  if (auto* body = Humanoid()) body->ShowHead(actived);
  // The head specials are switched together with the head, so none is left floating over a hidden
  // one.
  for (auto* special : {firstSpecialHeadElement.Get(), secondSpecialHeadElement.Get()}) {
    if (!special) continue;
    if (actived) {
      special->Enable();
    } else {
      special->Disable();
    }
  }
}

// Updates the list in two passes: first it adds what the worn pieces want, without duplicates,
// then it removes what they shadow. Shadowing therefore wins in any slot order: if one piece wants
// 3 and 4 and another shadows 4, only 3 remains. Entries already in the list are kept unless
// shadowed.
void SkinComponent::CollectInfoSegments() {
  for (auto& piece : wearObjects)
    if (auto* worn = piece.Get())
      for (int index : worn->WantedSegmentsOfBody)
        if (std::find(dynamicIndxSb.begin(), dynamicIndxSb.end(), index) == dynamicIndxSb.end())
          dynamicIndxSb.push_back(index);
  for (auto& piece : wearObjects)
    if (auto* worn = piece.Get())
      for (int index : worn->ShadowingSegmentsfBody) std::erase(dynamicIndxSb, index);
}

// Makes the held segments match the list: the first loop takes the missing ones, the second
// returns those no longer listed.
void SkinComponent::ApplyBodySegments() {
  auto* body = GetWrapper();
  const auto& definitions = CharacterStaticInfo::BodySegments;
  for (int k : dynamicIndxSb) {
    if (k < 0 || k >= static_cast<int>(segments.size()) || k >= static_cast<int>(definitions.size())) continue;
    // A segment already held is left alone, so repeated calls take nothing twice. Without a body
    // none is taken, but the second loop still returns unlisted ones.
    if (segments[k] || !body) continue;
    const auto& ids = definitions[k].segmentMF;
    if (gender >= static_cast<int>(ids.size())) continue;
    auto* segment = Take<SegmentBody>(ids[gender]);
    if (!segment) continue;
    segment->SceneObject().SetParent(&body->SceneObject(), false);
    // The segment takes its material from the body, so it matches the skin around it.
    segment->SetMaterial(body->ExtractMat(segment->BodyMatShareIndex));
    segment->Enable();
    segments[k] = segment;
  }
  for (int k = 0; k < static_cast<int>(segments.size()); ++k) {
    if (!segments[k] || std::find(dynamicIndxSb.begin(), dynamicIndxSb.end(), k) != dynamicIndxSb.end()) continue;
    GiveBack(segments[k].Get());
    segments[k] = nullptr;
  }
}

// Weapon and animator

SubjectEntity* SkinComponent::SetWeapon(std::uint32_t weaponID) {
  // The old weapon goes first, so an unknown id or a failed take leaves the hands empty.
  UnEquipWeapon();
  auto meta = Pool().GetMetaItem(weaponID);
  if (!meta || meta->TemplateIds.empty()) return nullptr;
  // Weapons use the first template for both genders; the gender only matters to BindPos below.
  auto* weapon = Take<WeaponObject>(meta->TemplateIds.front());
  if (!weapon) return nullptr;
  CashedWeapon = weapon;
  weapon->Enable();
  if (auto* body = GetWrapper()) {
    // An inverse weapon goes to the left hand, others to the right. A second weapon, when in use,
    // goes to the left.
    if (weapon->Inverse) {
      body->SetOnLeftHand(&weapon->SceneObject());
    } else {
      body->SetOnRightHand(&weapon->SceneObject());
    }
    if (auto* second = weapon->secondWeaponObject.Get(); second && weapon->useSecond)
      body->SetOnLeftHand(&second->SceneObject());
  }
  // The position number counts from 1: gender 0 passes 1 and gender 1 passes 2.
  weapon->BindPos(gender + 1);
  return weapon;
}

void SkinComponent::UnEquipWeapon() {
  GiveBack(CashedWeapon.Get());
  CashedWeapon = nullptr;
}

void SkinComponent::ChangeAnimationRuntimeController(int animatorIndex) {
  auto attacks = AppHelper::CharacterInfoAttack();
  // An index outside the move set keeps the current controller.
  if (!attacks || animatorIndex < 0 || animatorIndex >= static_cast<int>(attacks->AnimationWeaponMoveSet.size()))
    return;
  ChangeAnimationRuntimeController(attacks->AnimationWeaponMoveSet[animatorIndex]);
}

void SkinComponent::ChangeAnimationRuntimeController(const std::string& controller) {
  if (auto* animator = GetAnimator()) animator->SetController(controller);
}

// Body services

void SkinComponent::SetSide(int team) {
  // The team lives on the body, like the owner GUID and the callbacks set below. Nothing here
  // carries them over to a new body, so they must be set again after one is taken.
  if (auto* body = GetWrapper()) body->Team = team;
}

void SkinComponent::SetOnCharWrapperOwnerGUID(const std::string& guid) {
  if (auto* body = GetWrapper()) body->OwnerGUID = guid;
}

// True switches off both the collider and its object; false switches both on again.
void SkinComponent::DisableLockCollider(bool ally) {
  auto* lock = LockCollider();
  if (!lock) return;
  lock->GetObject().SetActive(!ally);
  lock->SetEnabled(!ally);
}

void SkinComponent::SetDeathCollision() {
  if (auto* body = GetWrapper()) body->ForceDeadAction = DeadTrigger;
}

void SkinComponent::LookTarget(engine::Object* target) {
  auto* body = Humanoid();
  // A target is set only on a humanoid body that supports IK; for any other the call has no
  // effect.
  if (body && body->SupportIK) body->HeadIk.SetTarget(target);
}

void SkinComponent::ActiveIK(bool actived) {
  if (auto* body = Humanoid()) body->IKIterationActive = actived;
}

void SkinComponent::FullActive(bool enable) {
  if (auto* body = GetWrapper()) body->FullActive(enable);
}

void SkinComponent::SetRadiusAgr(float agrRange) {
  if (auto* body = GetWrapper()) body->SetRadiusAgr(agrRange);
}

void SkinComponent::SetActiveAgrColliderPawn(bool enable) {
  if (auto* body = GetWrapper()) body->EnableAgrCollider(enable);
}

void SkinComponent::SubscribePawn(engine::Action<const std::string&, bool> callback) {
  if (auto* body = GetWrapper()) body->triggerBySelfCol = std::move(callback);
}

bool SkinComponent::CheckVisibility() {
  auto* caller = GetRenderCaller();
  // A body without a render caller counts as visible. The answer is also kept in Renderable for
  // readers that do not ask again.
  Renderable = caller ? caller->CurrenVisible() : true;
  return Renderable;
}

// Returns -1 for an index outside the body's list or when there is no body.
int SkinComponent::GetWrapperBloodDamage(int indexBloodDamage) const {
  auto* body = GetWrapper();
  if (!body || indexBloodDamage < 0 || indexBloodDamage >= static_cast<int>(body->bloodDamage.size())) return -1;
  return body->bloodDamage[indexBloodDamage];
}

void SkinComponent::SetOnRightHand(engine::Object* transform) {
  if (auto* body = GetWrapper()) body->SetOnRightHand(transform);
}
void SkinComponent::SetOnLeftHand(engine::Object* transform) {
  if (auto* body = GetWrapper()) body->SetOnLeftHand(transform);
}
void SkinComponent::SetOnHead(engine::Object* transform) {
  if (auto* body = GetWrapper()) body->SetObjectOnHead(transform);
}
void SkinComponent::SetOnSpine(engine::Object* transform) {
  if (auto* body = GetWrapper()) body->SetOnSpine(transform);
}

// Properties

engine::Object* SkinComponent::GetTransformWrapper() const {
  auto* body = GetWrapper();
  return body ? &body->SceneObject() : nullptr;
}
engine::Animator* SkinComponent::GetAnimator() const {
  auto* body = GetWrapper();
  return body ? body->Animator.Get() : nullptr;
}
engine::CharacterController* SkinComponent::GetCharacterController() const {
  auto* body = GetWrapper();
  return body ? body->CharacterController.Get() : nullptr;
}
engine::Object* SkinComponent::GetHeadTransf() const {
  auto* body = GetWrapper();
  return body ? body->GetHeadTransform() : nullptr;
}
engine::AudioSource* SkinComponent::GetHandSource() const {
  auto* body = GetWrapper();
  return body ? body->GetHandSource() : nullptr;
}
engine::AudioSource* SkinComponent::GetWrapperSource() const {
  auto* body = GetWrapper();
  return body ? body->GetWrapperSource() : nullptr;
}
std::string SkinComponent::GetDeathAudioKey() const {
  auto* body = GetWrapper();
  return body ? body->AudioDeathClip : std::string();
}
std::vector<engine::Ref<engine::Collider>> SkinComponent::GetWrapperHitCollisions() const {
  auto* body = GetWrapper();
  return body ? body->HitCollisions : std::vector<engine::Ref<engine::Collider>>{};
}
engine::Collider* SkinComponent::LockCollider() const {
  auto* body = GetWrapper();
  return body ? body->LockCollider.Get() : nullptr;
}
RenderMeshCaller* SkinComponent::GetRenderCaller() const {
  auto* body = GetWrapper();
  return body ? body->RenderMeshCaller.Get() : nullptr;
}
SubjectEntity* SkinComponent::GetCashedWeaponFromWrapper() const {
  auto* body = GetWrapper();
  return body ? body->WeaponByWrapper.Get() : nullptr;
}
bool SkinComponent::SupportIK() const {
  auto* body = GetWrapper();
  return body && body->SupportIK;
}
bool SkinComponent::LayersAvailable() const {
  auto* body = GetWrapper();
  return body && body->SupportAnimatorLayers;
}
bool SkinComponent::NonCentralized() const {
  auto* body = GetWrapper();
  return body && body->NotCentrializeLockTarget;
}
FootIK* SkinComponent::FootIk() const {
  auto* body = Humanoid();
  // Points into the body itself, so it should be fetched again after the body is replaced.
  return body ? &body->FootIk : nullptr;
}
std::string SkinComponent::GetWrapperGUID() const {
  auto* body = GetWrapper();
  return body ? body->OwnerGUID : std::string();
}
int SkinComponent::Team() const {
  auto* body = GetWrapper();
  // Without a body the answer is 0, which cannot be told apart from a body whose team is 0.
  return body ? body->Team : 0;
}
