#include "game/motion/audio/audio_manager.hpp"

#include "engine/core/log.hpp"

void AudioManager::Init() { engine::Unbuilt("AudioManager::Init"); }
void AudioManager::PlayB(const std::string&) { engine::Unbuilt("AudioManager::PlayB"); }
void AudioManager::ResetCashe() { engine::Unbuilt("AudioManager::ResetCashe"); }

TARNMAIN_COMPONENT(AudioManager);
