#pragma once
#include "engine/scene/component.hpp"

/// The siege objective of a scene; it stores itself in the entity registry when it starts.
class InteractiveSummonerSiege : public engine::Component {};
