#pragma once
#include "game/app/singleton.hpp"

/// The global game timer: it advances after each frame and drives the timed statuses.
class TimerSystems : public Singleton<TimerSystems> {};
