/*
 * Switches a pooled object on and off through the scene object its template names, or through the
 * component's own object when that handle yields nothing.
 */
#include "game/data/pool/subject_entity.hpp"

engine::Object& SubjectEntity::SceneObject() const {
  if (auto* own = thisSceneObject.Get()) return *own;
  return GetObject();
}

void SubjectEntity::Disable() { SceneObject().SetActive(false); }

void SubjectEntity::Enable() { SceneObject().SetActive(true); }

void SubjectEntity::Fields(engine::FieldVisitor& v) {
  v("CashedTransform", CashedTransform);
  v("ID", ID);
  v("thisSceneObject", thisSceneObject);
}

TARNMAIN_COMPONENT(SubjectEntity);
