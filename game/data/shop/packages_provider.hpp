#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/fields.hpp"

/// The tabs of the coin shop (index into `PackagesProvider::packagesByType`).
enum class PackageType {
  Recommend = 0,
  Popular = 1,
  Eventt = 2,
  StarterPack = 3,
  Consume = 4,
  Exp = 5,
  InstanceZone = 6,
  BestDeal = 7,
};

/// One package of the coin shop.
class PackageShop {
 public:
  std::string nameOfPackage;
  std::string Atlas;
  std::string spriteIcon;
  std::string shortDescription;
  std::vector<std::int32_t> ids;
  /// Price in units of the paying currency.
  std::int32_t coinPrice = 1;
  /// 0: coins (item 61023); 1: the wallet currency (item 69453).
  std::int32_t byWallet = 0;
  /// Per item: the count is drawn at purchase, from `countStart` up to but not including `countEnd`.
  std::vector<bool> random;
  std::vector<std::int32_t> countStart;
  std::vector<std::int32_t> countEnd;
  bool fullsize = false;

  void Fields(engine::FieldVisitor& v) {
    v("nameOfPackage", nameOfPackage);
    v("Atlas", Atlas);
    v("spriteIcon", spriteIcon);
    v("shortDescription", shortDescription);
    v("ids", ids);
    v("coinPrice", coinPrice);
    v("byWallet", byWallet);
    v("random", random);
    v("countStart", countStart);
    v("countEnd", countEnd);
    v("fullsize", fullsize);
  }
};

/// The packages shown on one shop tab, as indices into `packagesShop`.
class PackagesByType {
 public:
  std::vector<std::int32_t> indexesPackages;
  void Fields(engine::FieldVisitor& v) { v("indexesPackages", indexesPackages); }
};

/// One package of the random craft line.
class RandomCraft {
 public:
  std::string localizationPop;
  std::vector<std::int32_t> itemsID;
  std::vector<std::int32_t> state;
  std::vector<std::int32_t> counts;
  std::int32_t colorEpicInd = 0;
  /// Chance of the package when its turn comes in a draw, in thousandths.
  std::int32_t randomSum = 0;

  void Fields(engine::FieldVisitor& v) {
    v("localizationPop", localizationPop);
    v("itemsID", itemsID);
    v("state", state);
    v("counts", counts);
    v("colorEpicInd", colorEpicInd);
    v("randomSum", randomSum);
  }
};

/// The coin shop's packages and tabs, and the packages of the random craft line.
class PackagesProvider {
 public:
  std::vector<PackageShop> packagesShop;
  std::vector<PackagesByType> packagesByType;
  std::vector<::RandomCraft> randomCraft;

  void Fields(engine::FieldVisitor& v) {
    v("packagesShop", packagesShop);
    v("packagesByType", packagesByType);
    v("randomCraft", randomCraft);
  }
};
