#pragma once
#include "game/entities/controllable_character.hpp"

/// Another player's character, driven by its owner's stream.
class NetCharacterEntity : public ControllableCharacter {};
