#pragma once

/// The fight model of an NPC template; it selects the brain class. 0 is no model.
enum class AI_Models {
  Chiller = -1,
  FirstBoss = 1,
  BlackKnight = 2,
  Faith = 3,
  Ranger = 4,
  Berserk = 5,
  Defender = 6,
  Rogue = 7,
  Swordsman = 8,
  MageSorc = 9,
  Elite_Knight = 10,
  Blind = 11,
  HandyGlover = 12,
  Shepok = 13,
  Ler = 14,
  LC = 15,
  BkBeginer = 16,
  MageNekr = 17,
  Wyvern = 18,
  Rat = 19,
  MageWarlock = 20,
};
