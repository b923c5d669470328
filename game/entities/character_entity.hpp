#pragma once
#include <memory>

#include "game/data/items/item_container.hpp"

class CharacterWrapperData;
class MovementComponent;

/// The base of every character entity, a plain object driven by the entity registry; its virtual operations are the
/// vocabulary of every combat and movement event.
class CharacterEntity {
 public:
  virtual ~CharacterEntity() = default;

  std::shared_ptr<::MovementComponent> MovementComponent;

  /// True while the entity is busy (an action, a stagger or a stun) and may neither move freely nor start actions.
  virtual bool ChangePositionAndEventsLocked() const;
  /// Rebinds the entity to the look and rebuilds its body pieces.
  virtual void ReSetWrapperData(std::shared_ptr<CharacterWrapperData> wrapperData);
  /// Records the shield item that the blocking rules read.
  virtual void SetShieldInfo(ItemRef shield);
};

/// The local player.
class MainCharacterEntity : public CharacterEntity {};
