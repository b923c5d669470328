#pragma once

// What a seeded monkey checks as it plays, offline or online: every window it opened can be left by its own buttons,
// no count went below zero, and the account it leaves behind in the settings reads whole.
//
// Offline (journeys-hardening) the monkey runs on the journey's manual clock, faster than real time:
// TARNMAIN_HARDENING_HOURS=H plays H game hours, TARNMAIN_HARDENING_FPS=20 runs the frames a player choosing that rate
// gets. Online (journeys-online, two games and the server the host runs inside itself) everything lives in real time:
// the room client streams poses and gives up on a relay by the wall clock, the transport's retransmissions, pings and
// peer timeouts run on its own wall clock, the lobby's socket keeps its idle timeout and pings, and the server counts
// a peer's messages per wall second and ages its tickets by it. No switch in the game can run that faster honestly, so
// an online game hour is a wall hour; only a clock sped up for all three processes alike (the README tells how) runs
// the long run in less. TARNMAIN_ONLINE_HOURS=H makes the two players visit round after round for H game hours
// in place of the short run's two visits, and TARNMAIN_ONLINE_SEED=N plays the host under seed N and its helper under
// N+1 (11 when unset); independent pairs under other seeds can run side by side, each host with its own server.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/assets/json.hpp"
#include "engine/assets/json_nodes.hpp"
#include "engine/scene/object.hpp"
#include "engine/widgets/button.hpp"
#include "engine/widgets/label.hpp"
#include "engine/widgets/pointer.hpp"
#include "engine/widgets/ui_root.hpp"
#include "engine/widgets/widget.hpp"
#include "engine/widgets/widgets.hpp"
#include "game/app/sh.hpp"
#include "game/data/records/base64.hpp"
#include "game/data/records/char_info.hpp"
#include "game/data/records/character_slot.hpp"
#include "game/data/records/player_data.hpp"
#include "game/progression/player_entity.hpp"
#include "game/ui/framework/ui_singleton.hpp"
#include "game/ui/framework/ui_window.hpp"
#include "game/ui/framework/warning_pop_up.hpp"
#include "game/ui/hud/death_window.hpp"
#include "game/ui/hud/game_play_window.hpp"
#include "game/ui/hud/windows/accept_window.hpp"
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
inline engine::Object* ExitOf(UIWindow* window, bool agree = false) {
  // A question that a way out asks ("stop searching?") is answered no at first; asked again and again, a player who
  // means to leave answers yes.
  if (agree && dynamic_cast<AcceptWindow*>(window)) {
    std::vector<engine::Object*> pending{&window->GetObject()};
    for (std::size_t at = 0; at < pending.size(); ++at) {
      auto* object = pending[at];
      if (!object->ActiveInHierarchy()) continue;
      if (object->Name() == "Apply" && object->GetComponent<engine::PointerHandler>()) return object;
      for (auto* child : object->Children()) pending.push_back(child);
    }
  }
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

/// Where a finger taps the middle of `exit`, in the widgets' screen pixels; false when it lies on no screen.
inline bool ScreenPointOf(engine::Object* exit, engine::Vec2* point) {
  auto* widget = exit->GetComponent<engine::Widget>();
  auto* root = widget ? widget->Root() : nullptr;
  if (!root) return false;
  *point = root->WorldToScreen(widget->WorldCenter());
  return true;
}

/// Whether the middle of `exit` lies on the screen, where a finger can tap it.
inline bool OnScreen(engine::Object* exit) {
  engine::Vec2 point;
  engine::Vec2 size(engine::Widgets::ScreenSize());
  return ScreenPointOf(exit, &point) && point.x >= 0 && point.y >= 0 && point.x < size.x && point.y < size.y;
}

/// Whether a finger on the middle of `exit` presses it, and not a window lying over it or nothing at all.
inline bool Reachable(engine::Object* exit) {
  engine::Vec2 point;
  if (!OnScreen(exit) || !ScreenPointOf(exit, &point)) return false;
  for (auto* pressed = engine::Widgets::ObjectAt(point); pressed; pressed = pressed->Parent())
    if (pressed == exit) return true;
  return false;
}

/// What a warning or an error pop-up says, title first, quoted; "" for any other window.
inline std::string MessageOf(UIWindow* window) {
  std::vector<const engine::Label*> labels;
  if (auto* warning = dynamic_cast<WarningPopUp*>(window)) {
    labels = {warning->textLabel.Get()};
  } else if (auto* error = dynamic_cast<ErorrPopUp*>(window)) {
    labels = {error->_labelTittle.Get(), error->_labelText.Get()};
  }
  std::string said;
  for (const auto* label : labels)
    if (label && !label->Text().empty()) said += (said.empty() ? "" : ": ") + label->Text();
  return labels.empty() ? "" : "\"" + said + "\"";
}

/// The window's path, and what it says when it is a warning or an error.
inline std::string Described(UIWindow* window) {
  std::string message = MessageOf(window);
  return window->GetObject().Path() + (message.empty() ? "" : " saying " + message);
}

/// Prints, once as it shows up, each warning and error open now, with what it says: the monkey's trace of them.
inline void TellMessages() {
  static std::vector<std::string> shown;
  std::vector<std::string> now;
  for (auto* window : OpenWindows())
    if (!MessageOf(window).empty()) now.push_back(Described(window));
  for (const auto& message : now)
    if (std::find(shown.begin(), shown.end(), message) == shown.end())
      std::printf("the monkey meets %s\n", message.c_str());
  std::fflush(stdout);
  shown = std::move(now);
}

/// Leaves every open window the way a player would, by its exit buttons, the one on top first, through `tap`, with
/// `wait` running the game between taps; one failure that names each window with no way out or that stays open and
/// tells what the monkey did. Gives the number of taps.
inline int LeaveOpenWindows(const std::function<void(engine::Object*)>& tap, const std::function<void(float)>& wait) {
  int taps = 0;
  // What each attempt found and did, for the failure to tell.
  std::string trace;
  // Enough for the lessons, left step by step, to be open together: the bag lesson's fifteen steps and the fight
  // lesson's five, with a window or two more.
  // How many questions the monkey has answered no to while leaving: from the third on it answers yes.
  int declined = 0;
  for (int attempt = 0; attempt < 40; ++attempt) {
    TellMessages();
    auto open = OpenWindows();
    if (open.empty()) return taps;
    const bool agree = declined >= 2;
    engine::Object* exit = nullptr;
    // A player taps the way out that a finger reaches, on whichever window lies on top. Failing that, each attempt
    // begins at another window: one fading in, or whose way out some other window hides, may take the tap.
    for (auto* window : open)
      if (auto* candidate = ExitOf(window, agree); candidate && Reachable(candidate)) {
        exit = candidate;
        break;
      }
    std::rotate(open.begin(), open.begin() + attempt % open.size(), open.end());
    for (auto* window : open) {
      if (exit) break;
      if (auto* candidate = ExitOf(window, agree); candidate && OnScreen(candidate)) exit = candidate;
    }
    if (!exit) {
      trace += "\n  " + std::to_string(attempt) + ": no way out shown on the screen, waited";
      // A window fading in or waiting on a load offers its exit a moment later.
      wait(1.0f);
      continue;
    }
    engine::Vec2 at(0);
    ScreenPointOf(exit, &at);
    trace += "\n  " + std::to_string(attempt) + ": tapped " + exit->Path() + " at (" +
             std::to_string(static_cast<int>(at.x)) + ", " + std::to_string(static_cast<int>(at.y)) + ")" +
             (Reachable(exit) ? "" : ", out of a finger's reach");
    if (exit->Name() == "Cancel" && exit->GetComponentInParent<AcceptWindow>()) ++declined;
    tap(exit);
    ++taps;
    wait(0.6f);
  }
  std::string stuck;
  for (auto* window : OpenWindows()) {
    auto* exit = ExitOf(window);
    stuck += "\n" + Described(window) + " cannot be left (" +
             (!exit             ? std::string("it shows no way out")
              : !OnScreen(exit) ? "its way out " + exit->Path() + " lies off the screen"
              : Reachable(exit) ? "its way out " + exit->Path() + " was tapped"
                                : "its way out " + exit->Path() + " lies under another window") +
             ")";
  }
  if (!stuck.empty()) ADD_FAILURE() << "Windows left open:" << stuck << "\nWhat the monkey did:" << trace;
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
