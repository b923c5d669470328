/*
 * Fills the creator's tabs for skin, gender, presets, costumes, hair and head pieces, and passes
 * the player's choices to the CharacterCreationWindow. The window and its preview skin hold the
 * chosen look; the tabs keep a reference to the window and read the look back whenever they
 * redraw. Init has to run before SetEnable, as it finds that window. Tiles are pooled: a redraw
 * switches the old ones off, makes just the missing ones and fills as many as the data needs.
 */
#include "game/ui/framework/frontend/appearance_tab.hpp"

#include <algorithm>

#include "engine/core/log.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/template.hpp"
#include "engine/widgets/grid.hpp"
#include "engine/widgets/raw_image.hpp"
#include "engine/widgets/scroll_view.hpp"
#include "engine/widgets/sprite.hpp"
#include "engine/widgets/widgets.hpp"
#include "game/app/app_helper.hpp"
#include "game/data/appearance/character_view_data_storage.hpp"
#include "game/data/appearance/character_wrapper_data.hpp"
#include "game/data/appearance/hair_storage.hpp"
#include "game/data/appearance/special_storage.hpp"
#include "game/data/pool/entity_objects_system.hpp"
#include "game/data/stats/character_balance_storage.hpp"
#include "game/motion/camera/camera_proccesor.hpp"
#include "game/motion/skin_component.hpp"
#include "game/ui/framework/frontend/character_creation_window.hpp"
#include "game/ui/framework/frontend/color_rgb_sliders_widget.hpp"
#include "game/ui/framework/frontend/preset_button.hpp"
#include "game/ui/framework/ui_singleton.hpp"
#include "game/ui/framework/widgets/meta_item_slot.hpp"
#include "game/ui/framework/widgets/simple_button.hpp"

namespace {

/// The camera distance that shows the whole figure.
constexpr float kWholeFigure = 1;

/// A made copy of a template under a parent, as the component the list needs; none (with an error) when the
/// template does not make one.
template <class T>
T* MakeFrom(const std::string& path, engine::Object& parent) {
  auto* object = engine::Templates::Instantiate(path, &parent);
  auto* made = object ? object->GetComponent<T>() : nullptr;
  // Logged only when an object was made but lacks the component; when no object was made, the
  // function returns null without a message of its own.
  if (object && !made) engine::Log::Error("The template {} makes no {}", path, singleton_detail::TypeName(typeid(T)));
  return made;
}

engine::Object& ParentOf(const engine::Ref<engine::Grid>& grid, engine::Component& fallback) {
  // Without a bound grid, new tiles hang directly under the tab's own object.
  return grid ? grid->GetObject() : fallback.GetObject();
}

void Relayout(const engine::Ref<engine::Grid>& grid, const engine::Ref<engine::ScrollView>& view) {
  // The grid is laid out first, so the view resets over the new arrangement and not the old one.
  if (grid) grid->Reposition();
  if (view) view->ResetPosition();
}

int PreviewGender() {
  auto* skin = CharacterCreationWindow::Skin();
  // Without a preview skin the gender is 0, the value that selects the male presets.
  return skin ? skin->GetGender() : 0;
}

const CharacterWrapperData* PreviewLook() {
  auto* skin = CharacterCreationWindow::Skin();
  // The look belongs to the skin, so callers read it at once and do not keep the pointer. Null
  // means there is no skin or it has no look yet.
  return skin && skin->characterWrapperData ? skin->characterWrapperData.get() : nullptr;
}

}  // namespace

// The costume strip.

void CostumeStrip::Fields(engine::FieldVisitor& v) {
  v("stockitems", stockitems);
  v("uIGridpi", uIGridpi);
  v("uIScrollViewpi", uIScrollViewpi);
  v("costumeTemplate", costumeTemplate);
}

// The leading :: is needed: inside the class the plain name finds this member, which takes no
// arguments, and not the helper above.
void CostumeStrip::Relayout() { ::Relayout(uIGridpi, uIScrollViewpi); }

void CostumeStrip::Redraw(const CharacterCreationWindow& window, const engine::Action<int>& pressed) {
  // Switched off before the class is looked up, so slots beyond the new item list stay hidden, and
  // with no current class so do the rest.
  for (auto& preview : stockitems)
    if (preview) preview->SetEnable(false);
  const ClassInfo* info = window.CurrentClass();
  if (!info) return;
  // A copy, because the hand items are appended to it and the class record must stay as it is.
  std::vector<std::uint32_t> ids = info->MetaItemIds;
  ids.insert(ids.end(), info->HandIds.begin(), info->HandIds.end());
  // The slots are fixed in number, so surplus ids are not shown: six ids on five slots drop the
  // last one.
  for (std::size_t j = 0; j < ids.size() && j < stockitems.size(); ++j) {
    if (!stockitems[j]) continue;
    stockitems[j]->SetEnable(true);
    stockitems[j]->UploadItemContainer(std::make_shared<ItemContainer>(ids[j]));
  }

  for (auto& tile : previewCstms)
    if (tile) tile->SetEnable(false);
  auto& sets = info->previewSets;
  // Makes only the shortfall: going from three sets to five adds two tiles, and going back leaves
  // those two hidden for later use.
  while (previewCstms.size() < sets.size() && uIGridpi) {
    auto* tile = MakeFrom<MetaItemSlotPreview>(costumeTemplate, uIGridpi->GetObject());
    // A failed creation has to leave the loop, as the pool would not grow and the condition would
    // stay true.
    if (!tile) break;
    // Hooked up once, when the tile is made; doing it on every redraw would run the action several
    // times for one press.
    tile->Pressed.Add(pressed);
    previewCstms.emplace_back(tile);
  }
  for (std::size_t j = 0; j < sets.size() && j < previewCstms.size(); ++j) {
    auto* tile = previewCstms[j].Get();
    if (!tile) continue;
    // The first item of a set stands for the whole costume on its tile.
    if (!sets[j].set.empty()) tile->UploadItemContainer(std::make_shared<ItemContainer>(sets[j].set.front()));
    tile->SetScrollView(uIScrollViewpi.Get());
    // The tile's position among the sets, the same numbering that RefreshHl compares with
    // lastCostume.
    tile->callBackObject = static_cast<int>(j);
    tile->SetEnable(true);
    tile->SetTextToInd(2, tile->Name);
  }
  RefreshHl(window);
  Relayout();
}

void CostumeStrip::RefreshHl(const CharacterCreationWindow& window) {
  // Hidden tiles are updated too, so no old highlight is left on one that is shown again later.
  for (std::size_t j = 0; j < previewCstms.size(); ++j)
    if (auto* tile = previewCstms[j].Get()) tile->CantPressSpriteColor(static_cast<int>(j) == window.lastCostume, true);
}

// The appearance tab.

void AppearanceTab::Fields(engine::FieldVisitor& v) {
  ContextTab::Fields(v);
  v("colorButtons", colorButtons);
  v("genderButtons", genderButtons);
  v("presetButton", presetButton);
  v("skinColorGradient", skinColorGradient);
  v("uIGrid", uIGrid);
  v("uIScrollView", uIScrollView);
  // The strip is a plain part of the tab, so its fields are visited here under the same visitor as
  // the tab's own.
  costumes.Fields(v);
}

void AppearanceTab::Init() {
  ccWindow.Reset(UISingleton::Current()->GetWindow<CharacterCreationWindow>());
  auto* window = ccWindow.Get();
  // Without the window Init stops early, and the other methods check the reference before using
  // it.
  if (!window) {
    engine::Log::Error("{}: the appearance tab sits in no creator window", GetObject().Path());
    return;
  }
  auto view = AppHelper::CharacterViewData();
  for (auto& swatch : colorButtons) {
    if (!swatch) continue;
    // A swatch drives two things: the character's skin colour and, where the strip is bound, the
    // slider, so that both show the same value.
    swatch->selectedColor.Add(engine::Action<float>(window, &CharacterCreationWindow::ChangeCharacterColor));
    if (skinColorGradient)
      swatch->selectedColor.Add(engine::Action<float>(skinColorGradient.Get(), &SkinColorGradient::SetSliderValue));
  }
  for (std::size_t i = 0; i < genderButtons.size(); ++i) {
    if (!genderButtons[i]) continue;
    // The button's position is the gender it stands for, which SelectedGender receives on a press.
    genderButtons[i]->callBackObject = static_cast<int>(i);
    genderButtons[i]->Pressed.Add(engine::Action<int>(this, &AppearanceTab::SelectedGender));
  }
  window->WrapperChanged.Add(engine::Action<>(this, &AppearanceTab::WrapperChanged));
  if (auto* gradient = skinColorGradient.Get()) {
    gradient->Init(engine::Action<float>(window, &CharacterCreationWindow::ChangeCharacterColor));
    // The texture has to be in place before the swatches below take their colours from the strip's
    // picture.
    if (view) gradient->SetTexture(view->HumanSkinTexture);
    // Each swatch shows its tone as the strip holds it (at half strength, which the skin doubles).
    if (auto* strip = gradient->skinGradient.Get(); strip && strip->HasPicture()) {
      auto size = strip->PictureSize();
      for (auto& swatch : colorButtons) {
        if (!swatch || !swatch->colorButton) continue;
        // The swatch's fill value picks the column: on a picture 256 wide, 0.25 reads column 64.
        engine::Color tone = strip->Pixel(engine::TruncToInt(size.x * swatch->fillValue), 3);
        // Doubling can pass full strength, hence the cap: 0.3 becomes 0.6, while 0.7 becomes 1 and
        // not 1.4.
        swatch->colorButton->SetColor(
            {std::min(1.0f, tone.r * 2), std::min(1.0f, tone.g * 2), std::min(1.0f, tone.b * 2), 1});
      }
    }
  }
  ChangePresset(0);
  costumes.Relayout();
  ContextTab::Init();
}

void AppearanceTab::SetEnable(bool enable) {
  auto* window = ccWindow.Get();
  if (enable && window) {
    CameraProccesor::Current()->SetDistance(kWholeFigure);
    window->showhelmet = false;
    window->ReactHideShowHelmet();
    // No real gender equals -1, so UploadPressets cannot take its early exit and refills the tiles
    // each time the tab opens.
    prevGender = -1;
    UploadPressets();
    RedrawCostumes();
    window->HideWeapon();
  } else {
    prevGender = -1;
  }
  ContextTab::SetEnable(enable);
}

void AppearanceTab::UploadPressets() {
  int gender = PreviewGender();
  // WrapperChanged calls this on every change of the look, and the tiles need refilling only when
  // the gender differs.
  if (gender == prevGender) return;
  prevGender = gender;
  auto view = AppHelper::CharacterViewData();
  if (!view) return;
  // Gender 0 selects the male presets; any other value selects the female ones.
  auto& presets = gender == 0 ? view->MaleCharacterPresets : view->FemaleCharacterPresets;
  for (auto& tile : pressetButtons)
    if (tile) tile->SetEnable(false);
  while (pressetButtons.size() < presets.size()) {
    auto* tile = MakeFrom<PresetButton>(presetButton, ParentOf(uIGrid, *this));
    if (!tile) break;
    tile->Pressed.Add(engine::Action<int>(this, &AppearanceTab::ChangePressetCC));
    pressetButtons.emplace_back(tile);
  }
  for (std::size_t i = 0; i < presets.size() && i < pressetButtons.size(); ++i) {
    auto* tile = pressetButtons[i].Get();
    if (!tile) continue;
    tile->Init(engine::Widgets::Text(presets[i].Name), uIScrollView.Get());
    tile->ChangePreviewSprite(presets[i].spritePreview);
    tile->callBackObject = static_cast<int>(i);
    tile->SetEnable(true);
  }
  // The tiles have just been given new presets, so the highlight is set again from the index the
  // window remembers.
  if (ccWindow) ChangePresset(ccWindow->lastPresset);
  Relayout(uIGrid, uIScrollView);
}

// Moves only the highlight. Redraws call this one, while ChangePressetCC also applies the preset
// to the character and is meant for presses.
void AppearanceTab::ChangePresset(int index) {
  for (std::size_t i = 0; i < pressetButtons.size(); ++i)
    if (auto* tile = pressetButtons[i].Get()) tile->Hightlight(static_cast<int>(i) == index ? 1 : 0);
}

void AppearanceTab::ChangePressetCC(int index) {
  ChangePresset(index);
  if (ccWindow) ccWindow->ChangePresset(index);
}

void AppearanceTab::WrapperChanged() {
  if (auto* look = PreviewLook(); look && skinColorGradient) skinColorGradient->SetSliderValue(look->SkinColor);
  // Called with the gender the preview already has, so it updates the buttons without asking the
  // window for another change.
  SelectedGender(PreviewGender());
  UploadPressets();
}

void AppearanceTab::SelectedGender(int gender) {
  // The comparison also stops a loop: if the window's change raises WrapperChanged, the nested
  // call finds both genders equal and goes on to the buttons.
  if (gender != PreviewGender() && ccWindow) ccWindow->ChangeCharacterGender(gender);
  for (std::size_t i = 0; i < genderButtons.size(); ++i) {
    auto* button = genderButtons[i].Get();
    if (!button) continue;
    // The first button stands for gender 0 and any further one for every other value.
    bool chosen = i == 0 ? gender == 0 : gender != 0;
    button->CantPress(chosen);
    button->Hightlight(chosen ? 1 : 0);
  }
  if (ccWindow) ChangePresset(ccWindow->lastPresset);
}

void AppearanceTab::ChangePreview(int index) {
  if (!ccWindow) return;
  // The window goes first, because the highlight is then read from its lastCostume.
  ccWindow->ChangePreviewClassByIndex(index);
  RefreshHlCostume();
}

void AppearanceTab::RedrawCostumes() {
  if (ccWindow) costumes.Redraw(*ccWindow, engine::Action<int>(this, &AppearanceTab::ChangePreview));
}

void AppearanceTab::RefreshHlCostume() {
  if (ccWindow) costumes.RefreshHl(*ccWindow);
}

// The hair tab.

void HairTab::Fields(engine::FieldVisitor& v) {
  ContextTab::Fields(v);
  v("colorRGBSlidersWidget", colorRGBSlidersWidget);
  v("grid", grid);
  v("HrScrollView", HrScrollView);
  v("hairTemplate", hairTemplate);
}

void HairTab::Init() {
  ccWindow.Reset(UISingleton::Current()->GetWindow<CharacterCreationWindow>());
  ContextTab::Init();
}

void HairTab::SetEnable(bool enable) {
  if (enable) {
    UploadHairs(PreviewGender());
    if (colorRGBSlidersWidget && ccWindow) {
      // The sliders are bound anew on each opening, so they start from the current hair colour, or
      // from black when there is no look.
      auto* look = PreviewLook();
      colorRGBSlidersWidget->Init(
          engine::Action<engine::Color>(ccWindow.Get(), &CharacterCreationWindow::ChangeHairColor),
          look ? look->HrColor : engine::Color::Black());
    }
  } else {
    DisableAllHR();
  }
  ContextTab::SetEnable(enable);
}

void HairTab::UploadHairs(int gender) {
  // Switches the whole pool off first, so that buttons left over from a longer list of the other
  // gender do not stay visible.
  DisableAllHR();
  auto hairs = EntityObjectsSystem::Current()->GetGenderMetaHairs(gender);
  while (listHairButtons.size() < hairs.size()) {
    auto* button = MakeFrom<HairButton>(hairTemplate, ParentOf(grid, *this));
    if (!button) break;
    button->SetScrollView(HrScrollView.Get());
    listHairButtons.emplace_back(button);
  }
  for (std::size_t j = 0; j < hairs.size() && j < listHairButtons.size(); ++j) {
    auto* button = listHairButtons[j].Get();
    if (!button || !hairs[j]) continue;
    // The hair's ID and not its list position, since ChangeHair works with ids and the positions
    // differ between genders.
    button->callBackObject = hairs[j]->ID;
    button->Upload(hairs[j]->Atlas, hairs[j]->IconName);
    if (ccWindow) button->Pressed.Add(engine::Action<int>(ccWindow.Get(), &CharacterCreationWindow::ChangeHair));
  }
  Relayout(grid, HrScrollView);
}

void HairTab::DisableAllHR() {
  for (auto& button : listHairButtons)
    if (button) button->Disable();
}

void HairTab::ChangedHair(int id) {
  if (ccWindow) ccWindow->ChangeHair(id);
}

// The head piece tab.

void SpecialTab::Fields(engine::FieldVisitor& v) {
  ContextTab::Fields(v);
  v("colorRGBSlidersWidget", colorRGBSlidersWidget);
  v("grid", grid);
  v("SpecialScrollView", SpecialScrollView);
  v("specialTemplate", specialTemplate);
  v("RemoveCurrentSlot", RemoveCurrentSlot);
  v("selectedOutline", selectedOutline);
  v("spriteSlots", spriteSlots);
  v("spriteView", spriteView);
}

void SpecialTab::Init() {
  ccWindow.Reset(UISingleton::Current()->GetWindow<CharacterCreationWindow>());
  if (spriteSlots[0]) spriteSlots[0]->Pressed.Add(engine::Action<int>(this, &SpecialTab::FirstSlot));
  if (spriteSlots[1]) spriteSlots[1]->Pressed.Add(engine::Action<int>(this, &SpecialTab::SecondSlot));
  if (RemoveCurrentSlot) RemoveCurrentSlot->Pressed.Add(engine::Action<int>(this, &SpecialTab::ClearCurrent));
  ContextTab::Init();
}

void SpecialTab::SetEnable(bool enable) {
  if (enable) {
    // Slot 1 is the starting choice because ChangeSelectedSlot accepts it for every gender, while
    // slot 0 is refused for gender 1.
    selectedSlot = 1;
    auto* look = PreviewLook();
    int gender = PreviewGender();
    ChangeSelectedSlot(1, look ? look->SecondSpecialColor : engine::Color::Black(), gender);
    // Without a look both slots get -1, which shows them as empty.
    SetSpriteSlots(0, look ? look->FirstSpecial_ID : -1, gender);
    SetSpriteSlots(1, look ? look->SecondSpecial_ID : -1, gender);
  }
  ContextTab::SetEnable(enable);
}

void SpecialTab::FirstSlot(int) {
  auto* look = PreviewLook();
  ChangeSelectedSlot(0, look ? look->FirstSpecialColor : engine::Color::Black(), PreviewGender());
}

void SpecialTab::SecondSlot(int) {
  auto* look = PreviewLook();
  ChangeSelectedSlot(1, look ? look->SecondSpecialColor : engine::Color::Black(), PreviewGender());
}

void SpecialTab::ChangeSelectedSlot(int slot, engine::Color color, int gender) {
  // Leaves before anything changes, so the earlier slot keeps its piece list, outline and sliders.
  if (slot == 0 && gender == 1) return;
  // Must precede UploadSpecial, which reads selectedSlot to choose the pieces.
  selectedSlot = slot;
  UploadSpecial(gender);
  if (selectedOutline && spriteSlots[slot])
    selectedOutline->SetLocalPosition(spriteSlots[slot]->GetObject().LocalPosition());
  if (colorRGBSlidersWidget && ccWindow) {
    // The sliders must write the colour of the slot they were opened for, so the window method is
    // chosen together with the slot.
    auto operation = slot == 1 ? &CharacterCreationWindow::ChangeSecondSpecialColor
                               : &CharacterCreationWindow::ChangeFirstSpecialColor;
    colorRGBSlidersWidget->Init(engine::Action<engine::Color>(ccWindow.Get(), operation), color);
  }
}

void SpecialTab::SetSpriteSlots(int slot, int id, int gender) {
  auto* picture = spriteView[slot].Get();
  if (!picture) return;
  if (id == -1) {
    picture->SetAtlas(std::string());
    picture->SetSpriteName(EmptyIconName);
    return;
  }
  // Looks the piece up by its ID to get its icon. If this slot and gender have no such piece, the
  // picture stays as it was.
  for (auto& piece : EntityObjectsSystem::Current()->GetGenderMetaSpecialObjects(slot, gender)) {
    if (piece && piece->ID == id) {
      picture->SetAtlas(piece->Atlas);
      picture->SetSpriteName(piece->IconName);
      return;
    }
  }
}

void SpecialTab::UploadSpecial(int gender) {
  DisableSpecialButtons();
  auto pieces = EntityObjectsSystem::Current()->GetGenderMetaSpecialObjects(selectedSlot, gender);
  while (specialObjects.size() < pieces.size()) {
    auto* button = MakeFrom<SpecialObjectButton>(specialTemplate, ParentOf(grid, *this));
    if (!button) break;
    button->SetScrollView(SpecialScrollView.Get());
    specialObjects.emplace_back(button);
  }
  for (std::size_t j = 0; j < pieces.size() && j < specialObjects.size(); ++j) {
    auto* button = specialObjects[j].Get();
    auto piece = pieces[j];
    if (!button || !piece) continue;
    button->callBackObject = piece->ID;
    button->Upload(piece->Atlas, piece->IconName);
    // The lambda keeps its own copy of piece, because the local list is gone by the time of a
    // press. It also holds a bare this, hence the tie to the tab when it is added below.
    engine::Action<int> chosen([this, piece](int id) {
      if (auto* picture = spriteView[selectedSlot].Get()) {
        picture->SetAtlas(piece->Atlas);
        picture->SetSpriteName(piece->IconName);
      }
      ChangeSpecial(id);
    });
    button->Pressed.Add(chosen.TiedTo(*this));
  }
  Relayout(grid, SpecialScrollView);
}

void SpecialTab::ChangeSpecial(int id) {
  if (ccWindow) {
    if (selectedSlot == 1) {
      ccWindow->ChangeSecondSpecial(id);
    } else {
      ccWindow->ChangeFirstSpecial(id);
    }
  }
  // Only clearing touches the picture here; for a chosen piece the button's action has already set
  // the icon before this call.
  if (id == -1)
    if (auto* picture = spriteView[selectedSlot].Get()) {
      picture->SetAtlas(std::string());
      picture->SetSpriteName(EmptyIconName);
    }
}

// Empties the selected slot only; the other one keeps its piece.
void SpecialTab::ClearCurrent(int) { ChangeSpecial(-1); }

void SpecialTab::DisableSpecialButtons() {
  for (auto& button : specialObjects)
    if (button) button->Disable();
}

TARNMAIN_COMPONENT(AppearanceTab);
TARNMAIN_COMPONENT(HairTab);
TARNMAIN_COMPONENT(SpecialTab);
