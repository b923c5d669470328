#pragma once
#include <string>

#include "engine/scene/component.hpp"

/// Opens a configured address with the system's handler when its button is pressed.
class OpenUrl : public engine::Component {
 public:
  std::string url;

  void Fields(engine::FieldVisitor& v) override { v("url", url); }
  void OpenUrld();
};
