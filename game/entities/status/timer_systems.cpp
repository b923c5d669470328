#include "game/entities/status/timer_systems.hpp"

TARNMAIN_COMPONENT(TimerSystems);
