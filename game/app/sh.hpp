/*
 * Gathers the text keys under which settings and cloud records are stored, grouped by where they
 * belong. A constant may be renamed freely, but its text is part of the stored data: once it
 * changes, whatever was saved under the old text is no longer found. Members are plain character
 * pointers, so `==` between two of them compares addresses, and one side must be a `std::string`
 * to compare or join the texts.
 */
#pragma once
// The game's string constants: the keys of the stored settings and of the cloud database.

/// String constants, in nested groups.
struct SH {
  /// Keys of the stored settings.
  struct ApplicationString {
    static constexpr const char* PrefsKey = "LocalPlayerDataTarnmain";
    // This text also ends `PrefsKey` and `AccountKeyNETGUID`; only the prefixes "Local" and "Net_"
    // keep the three keys apart.
    static constexpr const char* PrefsKeyPD = "PlayerDataTarnmain";
    static constexpr const char* Language = "lang";
    // Not to be confused with `NetRootPath::Fp`, which differs in group, letter case and text.
    static constexpr const char* fp = "pass_f";
  };
  struct UIHelperString {
    static constexpr const char* ShowDtap = "sdt";
  };
  struct NetworkString {
    static constexpr const char* AccountKeyNETGUID = "Net_PlayerDataTarnmain";
  };

  /// Keys of the cloud database: root keys, account keys and character keys.
  struct NetRootPath {
    // The texts in this group are all different, and a new one must be too, or two values placed
    // under the same parent would overwrite each other. Constant and text often differ, as with
    // `Hp` and "hpp", so use the constant rather than typing the key.
    static constexpr const char* ProjectVersion = "vr";
    static constexpr const char* CharactersPath = "Ch";
    static constexpr const char* AccountsData = "AccountsData";
    static constexpr const char* FBLinkers = "FB";
    static constexpr const char* GPCLinkers = "GPC";
    static constexpr const char* AccProtector = "Protected";
    static constexpr const char* Reserved = "_ReservedSlot";
    static constexpr const char* CharName = "CharacterName";
    static constexpr const char* CharWrapData = "CharacterWrapperData";
    static constexpr const char* Level = "Level";
    static constexpr const char* Exp = "Exp";
    static constexpr const char* Sp = "sp";
    static constexpr const char* Fp = "Fp";
    static constexpr const char* Characteristics = "Characteristics";
    static constexpr const char* LastCheckPoint = "LC";
    static constexpr const char* Prgs = "pg";
    static constexpr const char* CWESlot = "CWSlot";
    static constexpr const char* CharacterGold = "chGold";
    static constexpr const char* CharEquiped = "Equiped";
    static constexpr const char* CharInventory = "Inventory";
    static constexpr const char* GettedSpells = "gsps";
    static constexpr const char* AttunedSpells = "atnsps";
    static constexpr const char* ConsumeBind = "cbind";
    static constexpr const char* DeadStatus = "dead";
    static constexpr const char* Position = "pos";
    static constexpr const char* Scene = "scene";
    static constexpr const char* Hp = "hpp";
    static constexpr const char* Mp = "mpp";
    static constexpr const char* KNCP = "kncp";
    static constexpr const char* bs = "bs";
    static constexpr const char* boxes = "bx";
    static constexpr const char* QuestData = "aqdata";
    static constexpr const char* CompQuests = "cmqv";
    static constexpr const char* MasterClass = "msCl";
    static constexpr const char* MMpoints = "mmp";
    static constexpr const char* pvp = "pvp";
    static constexpr const char* energy = "en";
    static constexpr const char* coupons = "cpns";
    static constexpr const char* CraftLine = "rcr";
    static constexpr const char* SharingParams = "SharingParams";
  };

  /// The splash pictures.
  struct SpashScreens {
    // Ends in a slash, so a picture name is appended directly: "SplashScreens/" and "Launch" give
    // "SplashScreens/Launch".
    static constexpr const char* SplashScreenRoot = "SplashScreens/";
    static constexpr const char* LaunchScreen = "Launch";
  };

  /// The effect-list texts of passive spells (game/data/texts/item_des.hpp).
  struct ItemDes;
};
