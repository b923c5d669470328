/*
 * Checks the game's JSON catalogues against the rules the game relies on, and writes what breaks a
 * rule into the report instead of stopping at the first problem. One Rules object lives for a
 * single run: it loads the shared tables (texts, items, balance, spells, pool size) first, then
 * goes through the catalogues, testing both their own shape and the references between them. Order
 * matters, because the text keys and item ids gathered by the early checks are what later checks
 * look up. When a table did not load, the checks that depend on it are skipped or pass silently,
 * so one bad file does not bury the report under follow-up messages.
 */
#include "game/data/catalog_rules.hpp"

#include <fmt/core.h>

#include <algorithm>
#include <map>
#include <set>

#include "engine/assets/content.hpp"
#include "engine/assets/content_checks.hpp"
#include "engine/core/text.hpp"
#include "engine/render/material.hpp"
#include "engine/scene/template.hpp"
#include "engine/widgets/sprite_atlas.hpp"
#include "game/data/appearance/character_view_data_storage.hpp"
#include "game/data/appearance/hair_storage.hpp"
#include "game/data/appearance/special_storage.hpp"
#include "game/data/items/meta_item_storage.hpp"
#include "game/data/pool/subject_entity_storage.hpp"
#include "game/data/quests/quest_provider.hpp"
#include "game/data/shop/packages_provider.hpp"
#include "game/data/spells/spells_storage.hpp"
#include "game/data/stats/character_balance_storage.hpp"
#include "game/data/texts/localization_storage.hpp"
#include "game/data/world/ibox_provider.hpp"
#include "game/data/world/instance_reward_provider.hpp"
#include "game/data/world/npc_constructor.hpp"
#include "game/data/world/npcb.hpp"
#include "game/data/world/worlds_data.hpp"

namespace {

using engine::json::Report;

// Holds the tables that more than one check needs; catalogues used by a single check are locals of
// that check. The object is meant for one Run, since the key and id sets are filled along the way
// and are not reset.
class Rules {
 public:
  // Keeps a reference, so the report must outlive this object.
  explicit Rules(Report& report) : report_(report) {}

  // Loads the shared tables before the checks that compare them, because items refer to balance
  // groups and spells while balance refers back to items. Each load's result decides whether its
  // table may be used as a reference.
  void Run() {
    bool haveTexts = engine::ContentChecks::Load("data/localization.json", texts_, report_);
    // Must come before the other checks: it fills `textKeys_`, and until then NeedText accepts
    // every key.
    if (haveTexts) CheckTexts();
    bool haveItems = engine::ContentChecks::Load("data/items.json", items_, report_);
    bool haveBalance = engine::ContentChecks::Load("data/character_balance.json", balance_, report_);
    haveSpells_ = engine::ContentChecks::Load("data/spells.json", spells_, report_);
    // The pool itself is needed for its length alone, so it stays local and only the count is
    // kept. With a failed load the count is -1, which turns off the upper bound in PoolId.
    SubjectEntityStorage pool;
    bool havePool = engine::ContentChecks::Load("data/subject_entities.json", pool, report_);
    poolSize_ = havePool ? static_cast<int>(pool.ObjectPathes.size()) : -1;
    // Has to run before CheckShop, which looks up the item ids gathered here. The flag says
    // whether enchant groups can be compared with the balance table.
    if (haveItems) CheckItems(haveBalance);
    if (haveBalance) CheckBalance(haveItems);
    if (haveSpells_) CheckSpellPieces();
    // From here on each check loads its own catalogue and leaves early, or skips the part
    // concerned, when that fails.
    CheckAppearance();
    CheckSounds();
    CheckWorlds();
    CheckShop();
    CheckQuests();
  }

 private:
  void Add(const std::string& file, const std::string& place, const std::string& message) {
    report_.Add(file, place, message);
  }
  // Reports a key the text table lacks. An empty key set means the table was not loaded or holds
  // no keys; everything is accepted then, as otherwise each name in each catalogue would be
  // reported.
  void NeedText(const std::string& file, const std::string& place, const std::string& key) {
    if (textKeys_.empty() || textKeys_.count(key)) return;
    Add(file, place, fmt::format("the text \"{}\" is missing from the text table", key));
  }
  /// A record's picture: the sprite of that name in the atlas of that name (none named, none needed).
  void NeedSprite(const std::string& file, const std::string& place, const std::string& atlas,
                  const std::string& sprite) {
    if (atlas.empty()) return;
    // A missing atlas and a missing sprite give different messages, and the sprite is looked up
    // only once the atlas has been found.
    auto found = engine::SpriteAtlas::Find(atlas);
    if (!found)
      Add(file, place, fmt::format("there is no atlas \"{}\"", atlas));
    else if (!found->HasSprite(sprite))
      Add(file, place, fmt::format("the atlas \"{}\" has no sprite \"{}\"", atlas, sprite));
  }
  // Tests an index into the pool's path list. With 40 entries, ids 0 to 39 pass and 40 is
  // reported; -1 passes only where `noneAllowed` says the reference is optional. When the pool did
  // not load, negative ids are still reported but large ones are not.
  void PoolId(const std::string& file, const std::string& place, int id, bool noneAllowed) {
    if (noneAllowed && id == -1) return;
    if (id < 0 || (poolSize_ >= 0 && id >= poolSize_))
      Add(file, place, fmt::format("{} is no pool id of data/subject_entities.json", id));
  }

  void CheckTexts() {
    // Comes before anything is counted, so that the rules below see the merged table and not its
    // separate parts.
    texts_.MergeParts();
    const char* file = "data/localization.json";
    if (texts_.languages.size() != 9) Add(file, "languages", "the game needs all nine languages");
    std::set<std::string> seen;
    for (std::size_t i = 0; i < texts_.keys.size(); ++i) {
      // The set refuses a key it already holds, so the report names the later occurrence: for keys
      // a, b, a it is keys[2].
      if (!seen.insert(texts_.keys[i]).second) Add(file, fmt::format("keys[{}]", i), "a key is there twice");
    }
    for (std::size_t l = 0; l < texts_.languages.size(); ++l) {
      // Texts and keys are compared by count alone. A language with more texts than keys passes,
      // and a key that is there twice counts twice.
      if (texts_.languages[l].Value.size() < texts_.keys.size())
        Add(file, fmt::format("languages[{}]", l), "a language has fewer texts than there are keys");
    }
    // From this line on NeedText really tests, which the loop below already relies on. `seen` is
    // moved from and must not be read after it.
    textKeys_ = std::move(seen);
    for (const char* key : {"notengold", "resstatsinf", "tip1death", "deathnopen", "warnCharg", "EvqvCmp", "EvqvInv",
                            "cl_warn", "noqv", "npcQv", "npcQvAplW", "npcQvApl", "npcwait", "qvsNxt", "Cl_0"})
      NeedText(file, "keys", key);
  }

  /// What a spell shows: its icon, and the pooled pieces it casts, throws and leaves where it hits.
  void CheckSpellPieces() {
    const char* file = "data/spells.json";
    for (std::size_t i = 0; i < spells_.Spells.size(); ++i) {
      const auto& spell = spells_.Spells[i];
      // An empty entry is allowed and passed over without shifting the others, so the index in the
      // report stays the index in the file.
      if (!spell) continue;
      std::string place = fmt::format("Spells[{}]", i);
      NeedSprite(file, place + ".IconName", spell->IconAtlas, spell->IconName);
      // The four pieces are optional: -1 stands for a spell that shows nothing at that moment.
      PoolId(file, place + ".CastTemplateId", spell->CastTemplateId, true);
      PoolId(file, place + ".CollisedTemplateId", spell->CollisedTemplateId, true);
      PoolId(file, place + ".RealiseTemplateId", spell->RealiseTemplateId, true);
      PoolId(file, place + ".RealiseTemplateIdB", spell->RealiseTemplateIdB, true);
    }
  }

  // Tests each item on its own and then its links to texts, sprites, spells, enchant groups and
  // the pool. Most rules use the slot as a number, since they speak of ranges and single slots.
  void CheckItems(bool haveBalance) {
    const char* file = "data/items.json";
    std::set<std::uint32_t> ids;
    for (std::size_t i = 0; i < items_.Items.size(); ++i) {
      auto& item = *items_.Items[i];
      std::string place = fmt::format("Items[{}]", i);
      if (!ids.insert(item.MetaID).second) Add(file, place, fmt::format("the id {} is there twice", item.MetaID));
      // An item's name is filed under its id written in decimal, so item 20440 needs the text key
      // "20440".
      NeedText(file, place, std::to_string(item.MetaID));
      if (!item.MetaItemType.empty()) NeedText(file, place + ".MetaItemType", item.MetaItemType);
      NeedSprite(file, place + ".IconName", item.IconAtlas, item.IconName);
      int slot = static_cast<int>(item.ItemSlotType);
      // Everything outside the families Etc and All counts as worn, and has to bring base values
      // and a slot from 0 to 18.
      bool worn = item.MetaItemArchType != MetaItemArchType::Etc && item.MetaItemArchType != MetaItemArchType::All;
      if (worn && item.CustomBaseStats.size() < 2) Add(file, place, "what is worn needs two base values");
      if (worn && (slot < 0 || slot > 18)) Add(file, place, "what is worn needs an equipment slot");
      if (item.MetaItemArchType == MetaItemArchType::Weapon && item.CustomAdditiveStatsValue.size() < 3)
        Add(file, place, "a weapon needs three additive values: balance damage, critical rate, critical damage");
      if ((slot == 5 || slot == 13 || slot == 14 || slot == 17 || slot == 18) &&
          item.MetaItemArchType != MetaItemArchType::Armor)
        Add(file, place, "shields, spheres, shirts, belts and bracers are of the family Armor");
      if (item.CustomRequirment != 0 && slot > 3) Add(file, place, "only slots 0 to 3 form sets");
      if (slot == 0 && (item.EnchantType == EnchantType::OlfKanore || item.EnchantType == EnchantType::ScaleSphere))
        Add(file, place, "body armour carries the set bonus; its enchant family must grow base values only");
      // Weapons are left out because their values are read by position, and the rule above already
      // asks for three of them. For other worn items value i belongs to kind i, so the lists must
      // be equally long.
      if (item.CustomAdditiveStats.size() != item.CustomAdditiveStatsValue.size() && worn &&
          item.MetaItemArchType != MetaItemArchType::Weapon)
        Add(file, place, "additive kinds and values must be parallel");
      if (item.CustomBonusEffects.size() != item.CustomBonusEffectValue.size())
        Add(file, place, "attribute indices and values must be parallel");
      int mode = item.ExcliseveAdditiveStatsValue;
      // In modes 3, 4 and 6 of an Etc item the additive stat field is not a stat but an index into
      // the spell list. Without loaded spells the list would be empty and every such item would be
      // reported, hence `haveSpells_`.
      if (item.MetaItemArchType == MetaItemArchType::Etc && (mode == 3 || mode == 4 || mode == 6) && haveSpells_) {
        int spell = static_cast<int>(item.ExcliseveAdditiveStats);
        if (spell < 0 || spell >= static_cast<int>(spells_.Spells.size()))
          Add(file, place, fmt::format("the consumable casts spell {}, which data/spells.json lacks", spell));
      }
      // Two enum values mean that an item takes no enchantment; for both of them the group number
      // is not looked at.
      bool enchantable = item.EnchantType != EnchantType::NotEnchanted && item.EnchantType != EnchantType::ZERO;
      if (enchantable && haveBalance &&
          (item.EnchantGroupConsumeA < 0 ||
           item.EnchantGroupConsumeA >= static_cast<int>(balance_.enchantGroupConsumes.size())))
        Add(file, place, fmt::format("the enchant group {} does not exist", item.EnchantGroupConsumeA));
      for (std::size_t t = 0; t < item.TemplateIds.size(); ++t)
        PoolId(file, fmt::format("{}.TemplateIds[{}]", place, t), item.TemplateIds[t], true);
      // Unlike the local `ids`, this set outlives the method: CheckShop tests craft packages
      // against it.
      items_ids_.insert(item.MetaID);
    }
    for (std::uint32_t needed : {61023u, 69453u, 20440u})
      if (!ids.count(needed)) Add(file, "Items", fmt::format("the game needs item {}", needed));
  }

  // Searches from the front, so with a repeated id the first record answers. The record stays
  // owned by `items_`, and null means that no item has the id.
  const MetaItemObject* Item(std::uint32_t id) {
    for (auto& item : items_.Items)
      if (item->MetaID == id) return item.get();
    return nullptr;
  }

  // Tests levelling, enchanting and the starting classes. The flag guards the item lookups, as
  // without items every material and starting item would look missing.
  void CheckBalance(bool haveItems) {
    const char* file = "data/character_balance.json";
    if (balance_.ExpLvlUp.size() < 85) Add(file, "ExpLvlUp", "every level up to 85 needs its experience");
    for (std::size_t i = 0; i < balance_.ExpLvlUp.size(); ++i)
      if (balance_.ExpLvlUp[i] == 0) Add(file, fmt::format("ExpLvlUp[{}]", i), "a level cannot need no experience");
    // The size test must stand first: it keeps entry 4 from being read in a shorter list.
    if (balance_.CharParameters.size() < 5 || balance_.CharParameters[4].ResultValues.size() < 100)
      Add(file, "CharParameters", "entry 4 is the stamina table and needs 100 values");
    for (std::size_t g = 0; g < balance_.enchantGroupConsumes.size(); ++g) {
      auto& group = balance_.enchantGroupConsumes[g];
      std::string place = fmt::format("enchantGroupConsumes[{}]", g);
      // Level 0 counts too, so the list needs one entry more than the highest level: with
      // max_Enchant 16 it takes 17 chances, and 16 are reported. A group with a static chance is
      // excused from the full list, but the next rule still asks it for at least one entry.
      if (!group.failt_static_percent && static_cast<int>(group.fail_percent.size()) <= group.max_Enchant)
        Add(file, place, "every level up to max_Enchant needs a failure chance");
      if (group.fail_percent.empty()) Add(file, place, "a group needs a failure chance");
      if (haveItems && !Item(static_cast<std::uint32_t>(group.id_meta_item)))
        Add(file, place, fmt::format("the material {} is no item", group.id_meta_item));
    }
    if (balance_.ClassInfo.empty()) Add(file, "ClassInfo", "character creation needs a class");
    for (std::size_t c = 0; c < balance_.ClassInfo.size(); ++c) {
      auto& info = balance_.ClassInfo[c];
      std::string place = fmt::format("ClassInfo[{}]", c);
      // A copy of the list, used for both its length and its sum. Eight attributes of 4 make 32
      // and are reported; three of them raised to 5 make 35 and pass.
      auto attributes = info.CharCharacteristics.characterParameters;
      int sum = 0;
      for (int value : attributes) sum += value;
      // A new character has level 1 and no free points, so its attributes must make 3 x 1 + 32.
      if (attributes.size() != 8 || sum != 35) Add(file, place, "the eight starting attributes must add up to 35");
      if (info.LearnedSpells.size() > 6) Add(file, place, "a class starts with six spells at most");
      if (info.InvMetaItemsIds.size() != info.C_InvMetaItemsIds.size())
        Add(file, place, "starting inventory ids and counts must be parallel");
      int weapons = 0;
      if (haveItems) {
        // Weapons are counted per hand entry, so the same weapon id listed twice makes 2 and
        // breaks the rule below. The null test must come before the family is read.
        for (std::uint32_t id : info.HandIds)
          if (auto* item = Item(id); item && item->MetaItemArchType == MetaItemArchType::Weapon) ++weapons;
        for (std::uint32_t id : info.MetaItemIds) {
          auto* item = Item(id);
          if (!item) {
            Add(file, place, fmt::format("the starting item {} is no item", id));
            // Leaves this id here, because the wear rule below reads the record that was not
            // found.
            continue;
          }
          int slot = static_cast<int>(item->ItemSlotType);
          // Jewellery is refused by its family, slots 17 and 18 by number, since those two belong
          // to items of the family Armor.
          if (item->MetaItemArchType == MetaItemArchType::Jewerly || slot == 17 || slot == 18)
            Add(file, place, fmt::format("the starting item {} cannot be worn from the start", id));
        }
        if (weapons > 1) Add(file, place, "a class starts with one weapon");
      }
      NeedText(file, place + ".NameOfClass", info.NameOfClass);
    }
  }

  // Checks bodies, default wear, hair and special objects, three files that load independently: a
  // failure in one leaves the other two checked.
  void CheckAppearance() {
    CharacterViewDataStorage view;
    if (engine::ContentChecks::Load("data/character_view.json", view, report_)) {
      const char* file = "data/character_view.json";
      if (view.Characters.size() != 2) Add(file, "Characters", "one body per gender");
      // A wrong number of bodies does not end the check; those present are still tested, and none
      // may be left out with -1.
      for (std::size_t i = 0; i < view.Characters.size(); ++i)
        PoolId(file, fmt::format("Characters[{}]", i), view.Characters[i], false);
      if (view.Default_Wears.size() != 2) Add(file, "Default_Wears", "one default wear set per gender");
      for (std::size_t g = 0; g < view.Default_Wears.size(); ++g) {
        auto& ids = view.Default_Wears[g].defaultItemIds;
        if (ids.size() < 11) Add(file, fmt::format("Default_Wears[{}]", g), "wear slots 0 to 10 need an entry");
        for (std::size_t s = 0; s < ids.size(); ++s) {
          // 0 is a valid pool id and would pass PoolId, so it needs a rule of its own. An empty
          // wear slot is written as -1, which passes both.
          if (ids[s] == 0) Add(file, fmt::format("Default_Wears[{}][{}]", g, s), "pool id 0 cannot be default wear");
          PoolId(file, fmt::format("Default_Wears[{}][{}]", g, s), ids[s], true);
        }
      }
      if (view.MaleCharacterPresets.empty() || view.FemaleCharacterPresets.empty())
        Add(file, "", "each gender needs a preset");
    }
    HairStorage hair;
    if (engine::ContentChecks::Load("data/hair.json", hair, report_)) {
      if (hair.Hairs.empty()) Add("data/hair.json", "Hairs", "hair 0 must exist");
      for (std::size_t i = 0; i < hair.Hairs.size(); ++i) {
        // Hair is addressed by its position, so entry 3 must carry ID 3; inserting a record in the
        // middle means renumbering those after it.
        if (hair.Hairs[i]->ID != static_cast<int>(i))
          Add("data/hair.json", fmt::format("Hairs[{}]", i), "ID must be the index");
        PoolId("data/hair.json", fmt::format("Hairs[{}].TemplateID", i), hair.Hairs[i]->TemplateID, false);
      }
    }
    SpecialStorage special;
    if (engine::ContentChecks::Load("data/special.json", special, report_)) {
      for (std::size_t i = 0; i < special.SpecialObjects.size(); ++i) {
        if (special.SpecialObjects[i]->ID != static_cast<int>(i))
          Add("data/special.json", fmt::format("SpecialObjects[{}]", i), "ID must be the index");
        PoolId("data/special.json", fmt::format("SpecialObjects[{}].TemplateID", i),
               special.SpecialObjects[i]->TemplateID, false);
      }
    }
  }

  // Tells whether any layout places an NPC under exactly this key. CheckWorlds asks because of the
  // numbers appended to keys: "wolf1" as entry 2 and "wolf" as entry 12 would both become
  // "wolf12". A key that no layout uses gets no number and may end in a digit; when the layouts
  // did not load, every such key is treated as placed.
  static bool PlacedByLayout(const NPCB& layouts, const std::string& key) {
    for (const auto& layout : layouts.NPCBdata)
      if (std::find(layout.NPCKey.begin(), layout.NPCKey.end(), key) != layout.NPCKey.end()) return true;
    return false;
  }

  void CheckSounds() {
    AudioContainer sounds;
    if (!engine::ContentChecks::Load("data/audio.json", sounds, report_)) return;
    const char* file = "data/audio.json";
    // Name i belongs to file i. The two loops below run over their own list's length, so they
    // remain valid when the lengths differ.
    if (sounds.audioNames.size() != sounds.assetReference.size())
      Add(file, "", "every sound name needs its file, in the same place of the two lists");
    std::set<std::string> names;
    for (std::size_t i = 0; i < sounds.audioNames.size(); ++i)
      if (!names.insert(sounds.audioNames[i]).second)
        Add(file, fmt::format("audioNames[{}]", i),
            fmt::format("the name \"{}\" is there twice", sounds.audioNames[i]));
    for (std::size_t i = 0; i < sounds.assetReference.size(); ++i)
      if (!engine::Content::Exists(sounds.assetReference[i]))
        Add(file, fmt::format("assetReference[{}]", i),
            fmt::format("the sound file {} is neither in the content nor generated", sounds.assetReference[i]));
  }

  /// The templates a world puts into its scene when their switch is on, and the skies of its render settings.
  void CheckWorldPieces(const char* file, const std::string& place, const WorldBuild& world) {
    // Pairs each switch with the address of its path, so one loop can test all four. The pointers
    // refer into `world`, which outlives the array. A path whose switch is off may name a template
    // that does not exist.
    const std::pair<bool, const std::string*> pieces[] = {{world.mpgEnabled, &world.MapGridPlacer},
                                                          {world.fogEnabled, &world.GlobalFogMaster},
                                                          {world.checkPointsEnabled, &world.authorCheckPoint},
                                                          {world.ambientSoundEnabled, &world.SfxA}};
    for (auto& [enabled, path] : pieces)
      if (enabled && !engine::Templates::Exists(*path))
        Add(file, place, fmt::format("the template \"{}\" is missing", *path));
    for (std::size_t r = 0; r < world.sceneConfigRenderSettings.size(); ++r) {
      const std::string& sky = world.sceneConfigRenderSettings[r].skybox;
      if (sky.empty()) continue;
      std::string error;
      // A bare name is short for a file in the materials folder: "dusk" becomes
      // "materials/dusk.json". A name with a slash is taken as a full path.
      std::string path = sky.find('/') == std::string::npos ? "materials/" + sky + ".json" : sky;
      // The material is really loaded, not just looked for, so a file that exists but cannot be
      // used is found too; the loader's own text becomes the message.
      if (!engine::Material::LoadResource(path, error))
        Add(file, fmt::format("{}.sceneConfigRenderSettings[{}].skybox", place, r), error);
    }
  }

  // Loads NPCs, layouts and boxes first, as worlds refer to them by name or index, and guards each
  // comparison with the flag of the table it needs.
  void CheckWorlds() {
    WorldsData worlds;
    NPCConstructor npcs;
    NPCB layouts;
    IBoxProvider boxes;
    InstanceRewardProvider rewards;
    bool haveNpcs = engine::ContentChecks::Load("data/npc_constructor.json", npcs, report_);
    bool haveLayouts = engine::ContentChecks::Load("data/npc_layouts.json", layouts, report_);
    bool haveBoxes = engine::ContentChecks::Load("data/boxes.json", boxes, report_);
    // Nothing below reads the rewards; the load is made for what the loader itself may add to the
    // report.
    engine::ContentChecks::Load("data/instance_rewards.json", rewards, report_);
    if (haveNpcs) {
      for (std::size_t i = 0; i < npcs.NPC.size(); ++i) {
        auto& npc = *npcs.NPC[i];
        std::string place = fmt::format("NPC[{}]", i);
        if (npc.AiParamScheme.empty()) Add("data/npc_constructor.json", place, "an NPC needs tier 0");
        // Layout GUIDs are a key followed by the entry's number; bosses called up by a key alone carry "boss".
        if (!npc.Key.empty() && std::isdigit(static_cast<unsigned char>(npc.Key.back())) &&
            (!haveLayouts || PlacedByLayout(layouts, npc.Key)))
          Add("data/npc_constructor.json", place, "a key ending in a digit collides with layout GUIDs");
        for (auto& tier : npc.AiParamScheme) {
          if (tier.GoldReward.size() < 2) Add("data/npc_constructor.json", place, "the gold reward needs two bounds");
          NeedText("data/npc_constructor.json", place + ".NpcName", tier.NpcName);
        }
      }
    }
    if (haveLayouts && haveNpcs) {
      for (std::size_t l = 0; l < layouts.NPCBdata.size(); ++l) {
        auto& layout = layouts.NPCBdata[l];
        std::size_t count = layout.NPCKey.size();
        // `NPCKey` sets the length the other seven lists must match, since entry i of each
        // describes the same NPC.
        if (layout.Team.size() != count || layout.Brain.size() != count || layout.npcPosition.size() != count ||
            layout.CanRespawn.size() != count || layout.RespTime.size() != count || layout.canPatrol.size() != count ||
            layout.PatrolPoints.size() != count)
          Add("data/npc_layouts.json", fmt::format("NPCBdata[{}]", l), "the lists of a layout must be parallel");
        for (std::size_t i = 0; i < count; ++i) {
          if (!npcs.Find(layout.NPCKey[i]))
            Add("data/npc_layouts.json", fmt::format("NPCBdata[{}].NPCKey[{}]", l, i),
                fmt::format("no NPC template is called \"{}\"", layout.NPCKey[i]));
          // The index is tested because a list of the wrong length was reported above but not
          // skipped. A time of exactly 5 is still too short.
          if (i < layout.RespTime.size() && layout.RespTime[i] <= 5)
            Add("data/npc_layouts.json", fmt::format("NPCBdata[{}].RespTime[{}]", l, i),
                "a return must come after the corpse has gone (more than 5 s)");
        }
      }
    }
    // Declared outside the loop over worlds, so "bc7" in two different worlds counts as a
    // repetition.
    std::set<int> boxNumbers;
    if (haveBoxes) {
      for (std::size_t w = 0; w < boxes.worldOfBoxes.size(); ++w) {
        for (std::size_t b = 0; b < boxes.worldOfBoxes[w].intBoxContainers.size(); ++b) {
          auto& box = boxes.worldOfBoxes[w].intBoxContainers[b];
          std::string place = fmt::format("worldOfBoxes[{}].intBoxContainers[{}]", w, b);
          // Yields the number behind the prefix, or nothing when the prefix is missing: "bc12"
          // gives 12, "box12" gives nothing. The prefix is tested first, so substr is never asked
          // to start beyond the end of a shorter key.
          auto number =
              engine::text::StartsWith(box.sKey, "bc") ? engine::text::ToInt(box.sKey.substr(2)) : std::nullopt;
          if (!number || *number == 0) {
            Add("data/boxes.json", place, "a box key is \"bc\" and a number other than 0");
          } else if (!boxNumbers.insert(*number).second) {
            Add("data/boxes.json", place, "box keys must be unique across worlds");
          }
          if (box.LootIds.size() != box.LootCount.size() || box.LootIds.size() != box.LootChances.size() ||
              box.LootIds.size() != box.LootGroups.size())
            Add("data/boxes.json", place, "the loot lists must be parallel");
        }
      }
    }
    // Leaving here costs only the world rules; NPCs, layouts and boxes have been checked by now.
    if (!engine::ContentChecks::Load("data/worlds.json", worlds, report_)) return;
    const char* file = "data/worlds.json";
    if (worlds.worldBuilds.size() < 9) Add(file, "worldBuilds", "worlds 0 to 8 have roles of their own");
    if (worlds.sharedScenePool.size() < 3) Add(file, "sharedScenePool", "three shared scenes");
    if (worlds.TeleportPointData.empty()) Add(file, "TeleportPointData", "at least one teleport point");
    for (std::size_t i = 0; i < worlds.TeleportPointData.size(); ++i) {
      auto& point = worlds.TeleportPointData[i];
      std::string place = fmt::format("TeleportPointData[{}]", i);
      if (point.key == 0) Add(file, place, "key 0 is the placeholder of the known list and counts as known");
      // A point's name is filed under "tp" and its key, so key 12 needs the text "tp12".
      NeedText(file, place, "tp" + std::to_string(point.key));
      if (point.world < 0 || point.world >= static_cast<int>(worlds.worldBuilds.size()))
        Add(file, place, "the point's world does not exist");
    }
    for (std::size_t w = 0; w < worlds.worldBuilds.size(); ++w) {
      auto& world = worlds.worldBuilds[w];
      std::string place = fmt::format("worldBuilds[{}]", w);
      if (world.MasterScene.empty()) Add(file, place, "a world needs its master scene");
      CheckWorldPieces(file, place, world);
      if (world.sceneConfigRenderSettings.size() < 2) Add(file, place, "two render settings per world");
      // The layout index matters only in a world that tracks entities; other worlds may carry any
      // number there. The box rule below works the same way.
      if (world.trackEntities && haveLayouts &&
          (world.sceneBuildEntities < 0 || world.sceneBuildEntities >= static_cast<int>(layouts.NPCBdata.size())))
        Add(file, place, "the NPC layout does not exist");
      if (world.trackBoxes && haveBoxes && !boxes.GetWorldOfBoxes(world.sceneBuildBoxes))
        Add(file, place, "the box layout does not exist");
      for (std::size_t e = 0; e < world.entityEntry.size(); ++e) {
        auto& entry = world.entityEntry[e];
        if (haveNpcs && !npcs.Find(entry.guid))
          Add(file, fmt::format("{}.entityEntry[{}]", place, e),
              fmt::format("no NPC template is called \"{}\"", entry.guid));
        // Such an entry has to act or be fought, so it may not be placed with its brain off,
        // whether it is a required kill or names someone to attack.
        if ((entry.RequiredKill || !entry.forceAgrOn.empty()) && !entry.brainOn)
          Add(file, fmt::format("{}.entityEntry[{}]", place, e), "a required or hostile entry needs its brain");
      }
    }
    for (std::size_t c = 0; c < worlds.wolrdContainers.size(); ++c)
      NeedText(file, fmt::format("wolrdContainers[{}]", c), worlds.wolrdContainers[c].localizationName);
  }

  // Checks the tabs, the packages they point to, and the craft draw, which depends on item ids
  // collected earlier by CheckItems.
  void CheckShop() {
    PackagesProvider packages;
    if (!engine::ContentChecks::Load("data/packages.json", packages, report_)) return;
    const char* file = "data/packages.json";
    if (packages.packagesByType.size() < 8) Add(file, "packagesByType", "the shop has eight tabs");
    for (std::size_t t = 0; t < packages.packagesByType.size(); ++t)
      for (int index : packages.packagesByType[t].indexesPackages)
        if (index < 0 || index >= static_cast<int>(packages.packagesShop.size()))
          Add(file, fmt::format("packagesByType[{}]", t), fmt::format("there is no package {}", index));
    for (std::size_t p = 0; p < packages.packagesShop.size(); ++p) {
      auto& package = packages.packagesShop[p];
      // The id list sets the length: entry i of the other three lists describes the item at i.
      std::size_t n = package.ids.size();
      if (package.random.size() != n || package.countStart.size() != n || package.countEnd.size() != n)
        Add(file, fmt::format("packagesShop[{}]", p), "the lists of a package must be parallel");
      NeedText(file, fmt::format("packagesShop[{}]", p), package.nameOfPackage);
    }
    if (packages.randomCraft.empty()) Add(file, "randomCraft", "the craft line draws from package 0");
    bool chance = false;
    for (std::size_t p = 0; p < packages.randomCraft.size(); ++p) {
      auto& craft = packages.randomCraft[p];
      // Remembers whether any package has a chance above 0. One is enough, so chances of 0, 0 and
      // 5 pass while three zeros are reported after the loop.
      chance |= craft.randomSum > 0;
      std::size_t n = craft.itemsID.size();
      if (n == 0 || craft.state.size() != n || craft.counts.size() != n)
        Add(file, fmt::format("randomCraft[{}]", p), "a craft package needs items with parallel levels and counts");
      // An empty id set means there are no items to compare with, so the ids are then accepted
      // unchecked.
      for (int id : craft.itemsID)
        if (!items_ids_.empty() && !items_ids_.count(static_cast<std::uint32_t>(id)))
          Add(file, fmt::format("randomCraft[{}]", p), fmt::format("{} is no item", id));
    }
    // An empty list has its own message above and is not reported a second time here.
    if (!packages.randomCraft.empty() && !chance)
      Add(file, "randomCraft", "at least one craft package needs a chance above 0, or the draw never ends");
  }

  // Checks each quest and its tasks first, then two rules that span several quests: the chain of
  // alternatives, and targets that contain one another.
  void CheckQuests() {
    QuestProvider quests;
    if (!engine::ContentChecks::Load("data/quests.json", quests, report_)) return;
    const char* file = "data/quests.json";
    if (quests.QuestData.empty()) Add(file, "QuestData", "quest 0 is every blocked quest's last alternative");
    if (!quests.DialogTrigger.empty() && !engine::Templates::Exists(quests.DialogTrigger))
      Add(file, "DialogTrigger", "the dialogue marker template does not exist");
    // Kept as a signed number because the quest links are signed: comparing -1 with an unsigned
    // size would turn it into a huge value.
    int count = static_cast<int>(quests.QuestData.size());
    for (int q = 0; q < count; ++q) {
      auto& quest = *quests.QuestData[q];
      std::string place = fmt::format("QuestData[{}]", q);
      NeedText(file, place + ".QDkey", quest.QDkey);
      if (quest.taskExecution.empty()) Add(file, place, "a quest needs a task");
      // An alternative is compulsory and must be a real quest, whereas the follow-up may be -1 for
      // none. With 10 quests, alternatives run from 0 to 9 and follow-ups from -1 to 9.
      if (quest.AlternativeQIndex < 0 || quest.AlternativeQIndex >= count) Add(file, place, "no such alternative");
      if (quest.AutoAddNextQuest < -1 || quest.AutoAddNextQuest >= count) Add(file, place, "no such follow-up");
      if (quest.idsReward.size() != quest.countsReward.size())
        Add(file, place, "reward ids and counts must be parallel");
      if (quest.randomReward && quest.randomRewardIds.empty()) Add(file, place, "a random reward needs candidates");
      for (std::size_t t = 0; t < quest.taskExecution.size(); ++t) {
        auto& task = *quest.taskExecution[t];
        std::string at = fmt::format("{}.taskExecution[{}]", place, t);
        NeedText(file, at + ".QTEkey", task.QTEkey);
        NeedText(file, at + ".QTEkeyS", task.QTEkeyS);
        if (task.TypeEx == 3) Add(file, at, "nothing reports getting items: do not use task type 3");
        if (task.TypeEx >= 1 && task.target.empty()) Add(file, at, "a counted task needs a target");
        // Three things make a task use its point: type 0, the waypoint flag, or ShowDialogue being
        // 0. Any other task may keep a stale `indexWP` without being reported.
        bool usesPoint = task.TypeEx == 0 || task.waypoint || task.ShowDialogue == 0;
        if (usesPoint && (task.indexWP < 0 || task.indexWP >= static_cast<int>(quest.waypoint.size())))
          Add(file, at, "the task's point is not in the quest's waypoint list");
        if (task.showdata.size() != task.authorData.size()) Add(file, at, "pages and speakers must be parallel");
        if (task.autoFillBoss && task.autoFillBosses == 0) Add(file, at, "boss 0 is the placeholder and always beaten");
      }
      // Following the alternatives must reach a quest without conflicts, or a blocked offer takes nothing.
      std::set<int> seen;
      // Follows the alternatives from this quest until one has neither conflict, an index is out
      // of range, or a quest comes up again. The set is what ends a circle: if 3 leads to 5 and 5
      // back to 3, both with conflicts, the second visit to 3 stops the walk.
      int at = q;
      while (at >= 0 && at < count && seen.insert(at).second &&
             (quests.QuestData[at]->progressConflict != -1 || quests.QuestData[at]->bossConflict != -1))
        at = quests.QuestData[at]->AlternativeQIndex;
      // An open quest is in `seen` as well, as it was inserted before its conflicts were read, so
      // the conflicts must be tested again to tell a good end from a circle. An index out of range
      // was already reported as a missing alternative.
      if (at >= 0 && at < count && seen.count(at) &&
          (quests.QuestData[at]->progressConflict != -1 || quests.QuestData[at]->bossConflict != -1))
        Add(file, place, "its alternatives lead back to one another without a quest that is always open");
    }
    if (count > 0 && (quests.QuestData[0]->progressConflict != -1 || quests.QuestData[0]->bossConflict != -1))
      Add(file, "QuestData[0]", "quest 0 is the last alternative and must always be open");
    // Targets are looked for inside GUIDs: one that holds another would count for both.
    std::vector<std::pair<std::string, std::string>> targets;
    // Gathers the targets of all quests before comparing, because the clash can lie between tasks
    // of different quests. Empty targets are left out, since every text contains the empty one.
    for (int q = 0; q < count; ++q)
      for (auto& task : quests.QuestData[q]->taskExecution)
        if (!task->target.empty()) targets.emplace_back(task->target, fmt::format("QuestData[{}]", q));
    // Compares every target with every other in both directions and reports at the longer one:
    // "wolfking" holds "wolf", so a kill of the former would count for both. Equal targets are
    // allowed, as several tasks may ask for the same thing.
    for (auto& [a, placeA] : targets)
      for (auto& [b, placeB] : targets)
        if (a != b && engine::text::Contains(a, b))
          Add(file, placeA, fmt::format("the target \"{}\" holds the target \"{}\" of {}", a, b, placeB));
  }

  Report& report_;
  LocalizationStorage texts_;
  // Empty until CheckTexts has run, which NeedText takes as a sign that nothing can be tested.
  std::set<std::string> textKeys_;
  MetaItemStorage items_;
  std::set<std::uint32_t> items_ids_;
  CharacterBalanceStorage balance_;
  SpellsStorage spells_;
  bool haveSpells_ = false;
  // Number of pool entries, or -1 when unknown; 0 is a real size, with which every id from 0 up is
  // reported.
  int poolSize_ = -1;
};

}  // namespace

// Builds a fresh object for each call, so no keys or ids carry over from an earlier check. The
// findings remain in the caller's report after it is gone.
void CatalogRules::Check(Report& report) { Rules(report).Run(); }

TARNMAIN_CONTENT_CHECK(GameCatalogs, CatalogRules::Check);
