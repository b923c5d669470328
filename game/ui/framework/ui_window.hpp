#pragma once
#include "engine/scene/component.hpp"

/// The base of every window: made once from its template, then opened and closed by the window manager.
class UIWindow : public engine::Component {
 public:
  virtual void InitWindow();
  virtual UIWindow* Open();
  virtual UIWindow* Close();
};
