#pragma once
#include "engine/scene/component.hpp"

/// The siege objective of a scene; it stores itself in the entity registry when it starts.
class InteractiveSummonerSiege : public engine::Component {
 public:
  /// Raised when the gates fall: from its next count change the summoner shows the siege forces' bar.
  bool draw = false;
};
