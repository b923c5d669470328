/*
 * Turns a pool id into a fresh template copy and hands back its component, logging and returning
 * null for an unknown id or a template without that component.
 */
#include "game/data/pool/subject_entity_storage.hpp"

#include "engine/core/log.hpp"
#include "engine/scene/template.hpp"
#include "game/data/pool/subject_entity.hpp"

SubjectEntity* SubjectEntityStorage::GetItem(int id) const {
  if (id < 0 || id >= static_cast<int>(ObjectPathes.size())) {
    engine::Log::Error("No pooled template has the id {}", id);
    return nullptr;
  }
  engine::Object* copy = engine::Templates::Instantiate(ObjectPathes[id]);
  if (!copy) return nullptr;
  auto* subject = copy->GetComponent<SubjectEntity>();
  if (!subject) {
    engine::Log::Error("The template {} of pool id {} has no pooled component", ObjectPathes[id], id);
    // Only the component pointer leaves this method, so a copy without one must be destroyed here.
    engine::Object::Destroy(copy);
    return nullptr;
  }
  return subject;
}
