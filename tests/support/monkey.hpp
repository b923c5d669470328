#pragma once

// What a seeded monkey checks as it plays, offline or online: every window it opened can be left by its own buttons,
// no count went below zero, and the account it leaves behind in the settings reads whole.
//
// Offline (journeys-hardening) the monkey runs on the journey's manual clock, faster than real time:
// TARNMAIN_HARDENING_HOURS=H plays H game hours, TARNMAIN_HARDENING_FPS=20 runs the frames a player choosing that rate
// gets. Online (journeys-online, two games and the server the host runs inside itself) everything lives in real time:
// the room client streams poses and gives up on a relay by the wall clock, the transport's retransmissions, pings and
// peer timeouts run on its own wall clock, the lobby's socket keeps its idle timeout and pings, and the server counts
// a peer's messages per wall second and ages its tickets by it. No switch can run that faster honestly, so an online
// game hour is a wall hour. TARNMAIN_ONLINE_HOURS=H makes the two players visit round after round for H game hours
// in place of the short run's two visits, and TARNMAIN_ONLINE_SEED=N plays the host under seed N and its helper under
// N+1 (11 when unset); independent pairs under other seeds can run side by side, each host with its own server.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/assets/json.hpp"
#include "engine/assets/json_nodes.hpp"
#include "engine/scene/object.hpp"
#include "engine/widgets/button.hpp"
#include "engine/widgets/pointer.hpp"
#include "game/app/sh.hpp"
#include "game/data/records/base64.hpp"
#include "game/data/records/char_info.hpp"
#include "game/data/records/character_slot.hpp"
#include "game/data/records/player_data.hpp"
#include "game/progression/player_entity.hpp"
#include "game/ui/framework/ui_singleton.hpp"
#include "game/ui/framework/ui_window.hpp"
#include "game/ui/hud/death_window.hpp"
#include "game/ui/hud/game_play_window.hpp"
#include "game/ui/hud/windows/binded_consume_pop_up.hpp"

namespace testing_support {

/// Why the stored account in the settings text does not read, or "" when it reads whole. `characters` gets the
/// number of characters it holds.
inline std::string AccountProblem(const std::string& settingsText, int* characters) {
  auto root = engine::json::Node::parse(settingsText, nullptr, false);
  if (!root.is_object()) return "the settings file is no JSON object";
  auto strings = root.value("strings", engine::json::Node::object());
  if (!strings.is_object()) return "the settings file has no texts";
  *characters = 0;
  if (!strings.contains(SH::ApplicationString::PrefsKeyPD)) return "";
  auto& stored = strings[SH::ApplicationString::PrefsKeyPD];
  if (!stored.is_string()) return "the account record is no text";
  auto text = Base64::Decode(stored.get<std::string>());
  if (!text) return "the account record is no Base64";
  AccountData account;
  engine::json::Report report;
  if (!engine::json::Read(account, *text, "account", report)) return report.Text();
  *characters = static_cast<int>(account.CharacterSlots.size());
  if (strings.contains(SH::ApplicationString::PrefsKey)) {
    PlayerData settings;
    engine::json::Report settingsReport;
    auto& local = strings[SH::ApplicationString::PrefsKey];
    if (!local.is_string() || !engine::json::Read(settings, local.get<std::string>(), "settings", settingsReport))
      return "the local settings do not read: " + settingsReport.Text();
  }
  return "";
}

/// Every window open but the HUD and the quick-use bar that stays with it.
inline std::vector<UIWindow*> OpenWindows() {
  std::vector<UIWindow*> open;
  for (auto& window : UISingleton::Current()->windows) {
    if (!window || !window->opened) continue;
    if (dynamic_cast<GamePlayWindow*>(window.Get()) || dynamic_cast<BindedConsumePopUP*>(window.Get())) continue;
    open.push_back(window.Get());
  }
  return open;
}

/// The way out of a window as a player sees it: an active button named as one, the names tried in this order (a
/// preview's own close button closes only the preview; a tutorial of several pages is left page by page, the bag
/// lesson by its highlight, which moves from step to step; a warning or an error is left by its acknowledgement, the
/// layout editor by saving), or a death window's return.
inline engine::Object* ExitOf(UIWindow* window) {
  if (auto* death = dynamic_cast<DeathWindow*>(window);
      death && death->buttonReturn && death->buttonReturn->GetObject().ActiveInHierarchy())
    return &death->buttonReturn->GetObject();
  static const char* const kExits[] = {"Close",        "Cancel", "ClosePanel", "No",   "Return",   "Back",
                                       "ClosePreview", "Next",   "Ok",         "Save", "Highlight"};
  for (const char* name : kExits) {
    std::vector<engine::Object*> pending{&window->GetObject()};
    for (std::size_t at = 0; at < pending.size(); ++at) {
      auto* object = pending[at];
      if (!object->ActiveInHierarchy()) continue;
      if (object->Name() == name && object->GetComponent<engine::PointerHandler>()) return object;
      for (auto* child : object->Children()) pending.push_back(child);
    }
  }
  return nullptr;
}

/// Leaves every open window the way a player would, by its exit buttons, through `tap`, with `wait` running the
/// game between taps; a failure for each window that has no way out or stays open. Gives the number of taps.
inline int LeaveOpenWindows(const std::function<void(engine::Object*)>& tap, const std::function<void(float)>& wait) {
  int taps = 0;
  // Enough for the lessons, left step by step, to be open together: the bag lesson's fifteen steps and the fight
  // lesson's five, with a window or two more.
  for (int attempt = 0; attempt < 40; ++attempt) {
    auto open = OpenWindows();
    if (open.empty()) return taps;
    engine::Object* exit = nullptr;
    // Each attempt begins at another window: one under another's blocker is left once the one above it is.
    std::rotate(open.begin(), open.begin() + attempt % open.size(), open.end());
    for (auto* window : open)
      if ((exit = ExitOf(window))) break;
    if (!exit) {
      // A window fading in or waiting on a load offers its exit a moment later.
      wait(1.0f);
      continue;
    }
    tap(exit);
    ++taps;
    wait(0.6f);
  }
  for (auto* window : OpenWindows()) {
    auto* exit = ExitOf(window);
    ADD_FAILURE() << window->GetObject().Path() << " cannot be left ("
                  << (exit ? "its way out " + exit->Path() + " was tapped" : std::string("it shows no way out")) << ")";
  }
  return taps;
}

/// No money or count below zero on the current character.
inline void CheckCounts() {
  ASSERT_TRUE(PlayerEntity::CurrentCharacter);
  auto& character = *PlayerEntity::CurrentCharacter;
  EXPECT_LT(character.GetGold, 0x80000000u) << "gold below zero wrapped round";
  for (auto& item : character.Inventory) {
    ASSERT_TRUE(item);
    EXPECT_GE(item->Count, 0) << item->Serialize();
  }
  for (auto& item : character.Equiped) {
    if (item) {
      EXPECT_GE(item->Count, 0) << item->Serialize();
    }
  }
}

/// The process's resident size in megabytes.
inline double ResidentMegabytes() {
  std::ifstream statm("/proc/self/statm");
  double size = 0, resident = 0;
  statm >> size >> resident;
  return resident * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

}  // namespace testing_support
