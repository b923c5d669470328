#include "game/motion/camera/camera_proccesor.hpp"

#include "engine/core/log.hpp"

void CameraProccesor::SetPreview(engine::Object*) { engine::Unbuilt("CameraProccesor::SetPreview"); }
void CameraProccesor::SetDistance(float) { engine::Unbuilt("CameraProccesor::SetDistance"); }

TARNMAIN_COMPONENT(CameraProccesor);
