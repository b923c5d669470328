#include "game/motion/input/input_wrapper.hpp"

#include "engine/core/log.hpp"

void InputWrapper::LoadConfig() { engine::Unbuilt("InputWrapper::LoadConfig"); }

TARNMAIN_COMPONENT(InputWrapper);
