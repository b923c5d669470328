/*
 * Sends character and account storage calls to either the local record or the cloud processor,
 * choosing by OFFLINE on each call. An offline command typically changes the record, calls Save
 * and then runs its callback directly, while online callbacks mostly pass through Deferring to
 * reach the main thread. Save and the OneWrite scopes share a depth counter and a flag, which turn
 * a run of saves into one write. These two have no locking, so scopes and offline commands belong
 * on the main thread.
 */
#include "game/progression/player_save_handler.hpp"

#include "engine/core/text.hpp"
#include "game/app/app_helper.hpp"
#include "game/cloud/cloud_records.hpp"
#include "game/progression/player_entity.hpp"

namespace {

using Local = PlayerEntity;

FireBaseProcessor& Cloud() { return *FireBaseProcessor::Current(); }

/// Open `OneWrite` scopes, and whether a command saved within them.
int oneWriteDepth = 0;
// Set by Save while a scope is open and cleared by the outermost scope's end, so a scope in which
// nothing saved causes no write.
bool savedWithin = false;

// Writes the local record at once, or only notes that a write is due while a OneWrite scope is
// open. Offline commands must change the record before calling this, or an immediate write would
// store the old state.
void Save() {
  if (oneWriteDepth > 0) {
    savedWithin = true;
    return;
  }
  PlayerEntity::SavePlayerLocalData();
}

/// Hands the callback, with the values, to the main thread's next after-frame step.
template <class... A>
void Defer(engine::Action<A...> callback, A... values) {
  // Callback and values are captured by copy, because the queued action runs after this call and
  // its arguments are gone.
  AppHelper::Current()->DeferredInvoke(engine::Action<>([callback, values...] { callback(values...); }));
}

/// A fresh wrapper that captures what it receives and defers the caller's callback with it; callable from any thread.
template <class... A>
engine::Action<A...> Deferring(engine::Action<A...> callback) {
  return engine::Action<A...>([callback](A... values) { Defer(callback, values...); });
}

}  // namespace

// Counting rather than setting a flag lets scopes nest: a function with its own scope can be
// called from inside another one without ending the outer grouping early.
PlayerSaveHandler::OneWrite::OneWrite() { ++oneWriteDepth; }

PlayerSaveHandler::OneWrite::~OneWrite() {
  // The count drops first, then decides. With two nested scopes the inner end goes from 2 to 1 and
  // returns; the outer end goes from 1 to 0 and writes, provided some command saved in between.
  if (--oneWriteDepth > 0 || !savedWithin) return;
  // Cleared here so that the next scope starts fresh; left set, it would make a later scope write
  // even if no command in it had saved.
  savedWithin = false;
  PlayerEntity::SavePlayerLocalData();
}

// Joins the fixed-point texts first and swaps the decimal marks afterwards, which leaves the "?"
// separators alone. For 1.5, 0 and -2.25 the joined "1.50?0.00?-2.25" becomes "1_50?0_00?-2_25".
// Commas are replaced as well, so a comma as decimal mark gives the same stored form.
std::string PlayerSaveHandler::PositionText(float x, float y, float z) {
  std::string text = engine::text::FromFloatFixed(x, 2) + "?" + engine::text::FromFloatFixed(y, 2) + "?" +
                     engine::text::FromFloatFixed(z, 2);
  text = engine::text::Replace(text, ".", "_");
  return engine::text::Replace(text, ",", "_");
}

// Commands

void PlayerSaveHandler::UploadCharacteristics(const std::string& guid, const std::vector<std::int32_t>& attributes,
                                              int freePoints, engine::Action<> callback) {
  if (OFFLINE) {
    Local::UploadCharacteristics(guid, attributes, freePoints);
    Save();
    // Offline the callback runs inside this call, after the record has changed. Within a OneWrite
    // scope it therefore runs before the record is written, since Save has only marked it.
    callback();
  } else {
    Cloud().UploadCharacteristics(guid, attributes, freePoints, Deferring(callback));
  }
}

// Takes the text of the complete spell list, as PlayerEntityOperator passes it, even though both
// back ends call the operation AddSpell.
void PlayerSaveHandler::SetSpells(const std::string& guid, const std::string& spells) {
  if (OFFLINE) {
    Local::AddSpell(guid, spells);
    Save();
  } else {
    Cloud().AddSpell(guid, spells);
  }
}

void PlayerSaveHandler::AttuneSpells(const std::string& guid, const std::string& spells) {
  if (OFFLINE) {
    Local::AttuneSpells(guid, spells);
    Save();
  } else {
    Cloud().AttuneSpells(guid, spells);
  }
}

void PlayerSaveHandler::SetPVP(const std::string& guid, int points) {
  if (OFFLINE) {
    Local::SetPVP(guid, points);
    Save();
  } else {
    Cloud().SetPvP(guid, points);
  }
}

void PlayerSaveHandler::SetMMpoints(const std::string& guid, int points) {
  if (OFFLINE) {
    Local::SetMMpoints(guid, points);
    Save();
  } else {
    Cloud().SetMMpoints(guid, points);
  }
}

void PlayerSaveHandler::SetMasterClass(const std::string& guid, int masterClass, engine::Action<> callback) {
  if (OFFLINE) {
    Local::SetClass(guid, masterClass);
    Save();
    // Runs before the caller's next statement, whereas the online callback comes later through the
    // queue. In PlayerEntityOperator::SetMasterClass this means the callback precedes ForgotSpells
    // offline and follows it online, so callers must not rely on either order.
    callback();
  } else {
    Cloud().SetClass(guid, masterClass, Deferring(callback));
  }
}

void PlayerSaveHandler::SetCraftLine(const std::string& guid, const std::string& line, engine::Action<> callback) {
  if (OFFLINE) {
    Local::SetCraftLine(guid, line);
    Save();
    callback();
  } else {
    Cloud().SetCraftLine(guid, line, Deferring(callback));
  }
}

void PlayerSaveHandler::PushQuestCompleted(const std::string& guid, const std::string& text) {
  if (OFFLINE) {
    Local::PushQuestCompleted(guid, text);
    Save();
  } else {
    Cloud().PushQuestCompleted(guid, text);
  }
}

void PlayerSaveHandler::PushQuestProgress(const std::string& guid, const std::string& text) {
  if (OFFLINE) {
    Local::PushQuestProgress(guid, text);
    Save();
  } else {
    Cloud().PushQuestProgress(guid, text);
  }
}

void PlayerSaveHandler::SetEnergy(const std::string& guid, int energy) {
  if (OFFLINE) {
    Local::SetEnergy(guid, energy);
    Save();
  } else {
    Cloud().SetEnergy(guid, energy);
  }
}

void PlayerSaveHandler::SetExp(const std::string& guid, std::uint32_t exp) {
  if (OFFLINE) {
    // The local record takes this amount as decimal text, while the cloud call takes the number.
    // SP and gold are handled the same way.
    Local::SetExp(guid, std::to_string(exp));
    Save();
  } else {
    Cloud().SetExp(guid, exp);
  }
}

void PlayerSaveHandler::SetSP(const std::string& guid, std::uint32_t sp) {
  if (OFFLINE) {
    Local::SetSP(guid, std::to_string(sp));
    Save();
  } else {
    Cloud().SetSP(guid, sp);
  }
}

void PlayerSaveHandler::SetGold(const std::string& guid, std::uint32_t gold) {
  if (OFFLINE) {
    Local::SetGold(guid, std::to_string(gold));
    Save();
  } else {
    Cloud().SetGold(guid, gold);
  }
}

void PlayerSaveHandler::SendKNCP(const std::string& guid, const std::string& text) {
  if (OFFLINE) {
    Local::SetKNCP(guid, text);
    Save();
  } else {
    Cloud().SetKNCP(guid, text);
  }
}

void PlayerSaveHandler::SendBosses(const std::string& guid, const std::string& text) {
  if (OFFLINE) {
    Local::SetBosses(guid, text);
    Save();
  } else {
    Cloud().SetBosses(guid, text);
  }
}

void PlayerSaveHandler::SendBoxes(const std::string& guid, const std::string& text) {
  if (OFFLINE) {
    Local::SetBoxes(guid, text);
    Save();
  } else {
    Cloud().SetBoxes(guid, text);
  }
}

void PlayerSaveHandler::SetLCheckPoint(const std::string& guid, int checkPoint) {
  if (OFFLINE) {
    Local::SetLCheckPoint(guid, checkPoint);
    Save();
  } else {
    Cloud().SetLCheckPoint(guid, checkPoint);
  }
}

void PlayerSaveHandler::SetProgress(const std::string& guid, int progress) {
  if (OFFLINE) {
    Local::SetProgress(guid, progress);
    Save();
  } else {
    Cloud().SetProgress(guid, progress);
  }
}

void PlayerSaveHandler::SetLvl(const std::string& guid, int level) {
  if (OFFLINE) {
    Local::SetLvl(guid, level);
    Save();
  } else {
    Cloud().SetLvl(guid, level);
  }
}

void PlayerSaveHandler::SetFp(const std::string& guid, int points) {
  if (OFFLINE) {
    Local::SetFp(guid, points);
    Save();
  } else {
    Cloud().SetFp(guid, points);
  }
}

void PlayerSaveHandler::SendHealth(const std::string& guid, int percent) {
  if (OFFLINE) {
    Local::SendHealth(guid, percent);
    Save();
  } else {
    Cloud().SendHealth(guid, percent);
  }
}

void PlayerSaveHandler::SendMana(const std::string& guid, int percent) {
  if (OFFLINE) {
    Local::SendMana(guid, percent);
    Save();
  } else {
    Cloud().SendMana(guid, percent);
  }
}

// The online callback gets no Deferring wrapper here, unlike in the other commands that take one.
// A callback that touches main-thread state has to queue that work itself.
void PlayerSaveHandler::SendDead(const std::string& guid, int status, engine::Action<> callback) {
  if (OFFLINE) {
    Local::Dead(guid, status);
    Save();
    callback();
  } else {
    Cloud().Dead(guid, status, callback);
  }
}

void PlayerSaveHandler::SendPosition(const std::string& guid, int scene, float x, float y, float z) {
  // Formatted before the branch so that both stores hold the same text and a reader of GetPosition
  // needs only one parser.
  std::string text = PositionText(x, y, z);
  if (OFFLINE) {
    Local::Position(guid, scene, text);
    Save();
  } else {
    Cloud().SendPosition(guid, scene, text);
  }
}

void PlayerSaveHandler::SetBindConsumePanel(const std::string& guid, const std::string& text) {
  if (OFFLINE) {
    Local::SetBindConsumePanel(guid, text);
  } else {
    Cloud().SetBindConsumePanel(guid, text);
  }
}

// Like the consume panel binding, the offline change skips Save. It stays in the record until
// another operation writes it, so it is lost if the game ends before that.
void PlayerSaveHandler::ChangeCWESlot(const std::string& guid, int slot) {
  if (OFFLINE) {
    Local::ChangeCWESlot(guid, slot);
  } else {
    Cloud().ChangeCWESlot(guid, slot);
  }
}

void PlayerSaveHandler::UploadEquiped(const std::string& guid, int slot, const std::string& item,
                                      engine::Action<> callback) {
  if (OFFLINE) {
    Local::UploadEquiped(guid, slot, item);
    Save();
    callback();
  } else {
    Cloud().UploadEquiped(guid, slot, item, Deferring(callback));
  }
}

void PlayerSaveHandler::UploadEquiped(const std::string& guid, int slot, const std::string& item) {
  if (OFFLINE) {
    Local::UploadEquiped(guid, slot, item);
    Save();
  } else {
    // No callback is wanted, so nullptr goes through directly. Deferring would build a non-empty
    // wrapper and queue a pointless call.
    Cloud().UploadEquiped(guid, slot, item, nullptr);
  }
}

void PlayerSaveHandler::UploadInventoryItem(const std::string& guid, const std::string& uid, const std::string& item,
                                            engine::Action<> callback) {
  if (OFFLINE) {
    Local::UploadInventoryItem(guid, uid, item);
    Save();
    callback();
  } else {
    // A wrapper made by Deferring is itself never empty, even around an empty callback. The test
    // keeps "no callback" recognisable to the cloud processor and matters because the parameter
    // defaults to nullptr.
    Cloud().UploadInventoryItem(guid, uid, item, callback.Empty() ? nullptr : Deferring(callback));
  }
}

void PlayerSaveHandler::RemoveFromInventorItem(const std::string& guid, const std::string& uid,
                                               engine::Action<> callback) {
  if (OFFLINE) {
    Local::RemoveFromInventorItem(guid, uid);
    Save();
    callback();
  } else {
    Cloud().RemoveFromInventorItem(guid, uid, Deferring(callback));
  }
}

void PlayerSaveHandler::DeleteCharacter(const std::string& guid, engine::Action<> callback) {
  if (OFFLINE) {
    Local::DeleteCharacter(guid);
    Save();
    callback();
  } else {
    Cloud().DeleteCharacter(guid, Deferring(callback));
  }
}

void PlayerSaveHandler::SetCoupons(const std::string& guid, const std::vector<std::string>& held,
                                   const std::string& code) {
  // Works on a copy, so the caller's list does not gain the new code. The complete list is passed
  // on, not just the addition: held codes A and B plus C give A, B, C. Duplicates are not
  // filtered, so a caller has to check for a code already held.
  std::vector<std::string> codes = held;
  codes.push_back(code);
  if (OFFLINE) {
    Local::SetCoupon(guid, codes);
    Save();
  } else {
    Cloud().SetCoupon(guid, codes);
  }
}

// Account commands

void PlayerSaveHandler::CreateCharacter(const std::string& name, const std::string& appearance,
                                        const std::vector<std::string>& equipment,
                                        const std::vector<std::string>& inventory,
                                        const std::vector<std::int32_t>& attributes, int level,
                                        const std::vector<std::int32_t>& learnedSpells, engine::Action<> created) {
  // Online, the hero's GUID is claimed by the account on the server, so it must differ between installations.
  std::string guid = OFFLINE ? engine::text::NewGuid() : CloudRecords::NewCloudGuid();
  if (OFFLINE) {
    Local::CreateCharacter(guid, name, appearance, equipment, inventory, attributes, level, learnedSpells);
    Save();
    // The callback carries no GUID, so a caller that needs the new character's identity has to
    // obtain it elsewhere, for instance from the character list.
    created();
  } else {
    Cloud().CreateCharacter(guid, name, appearance, equipment, inventory, attributes, level, learnedSpells,
                            Deferring(created));
  }
}

void PlayerSaveHandler::UploadCharList(engine::Action<> callback) {
  if (OFFLINE) {
    Local::UploadCharList();
    // Nothing is saved in this offline branch, and the callback has already run when the call
    // returns.
    callback();
  } else {
    Cloud().UploadCharList(Deferring(callback));
  }
}

// Goes to the local record in both modes, so the choice is kept on this installation and not sent
// to the cloud. Being a normal Save, it too is held back by an open OneWrite scope.
void PlayerSaveHandler::DoNotShowDtap() {
  Local::DoNotShowDtap();
  Save();
}

// Answers directly from the local record whatever OFFLINE says, which is why it can return a value
// instead of taking a callback.
bool PlayerSaveHandler::CanShowDtap() { return Local::CanShowDtap(); }

void PlayerSaveHandler::SubcribeChangeStat(const std::string& guid,
                                           std::shared_ptr<FireBaseProcessor::RefreshDefRate> refreshDefRate) {
  // Offline there is no subscription: the handler passed in is simply released on return and is
  // never called.
  if (!OFFLINE) Cloud().SubcribeChangeStat(guid, std::move(refreshDefRate));
}

void PlayerSaveHandler::UnsubcribeChangeStat(const std::string& guid) {
  // OFFLINE is read again here, so it must still have the value it had when subscribing; after a
  // switch to offline this call would leave the cloud subscription in place.
  if (!OFFLINE) Cloud().UnsubcribeChangeStat(guid);
}

// Reads: offline through a deferring wrapper, unless the read answers at once.

#define TARNMAIN_DEFERRED_READ(Operation, LocalOperation, CloudOperation, ...)                       \
  void PlayerSaveHandler::Operation(const std::string& guid, engine::Action<__VA_ARGS__> callback) { \
    if (OFFLINE) {                                                                                   \
      Local::LocalOperation(guid, Deferring(callback));                                              \
    } else {                                                                                         \
      Cloud().CloudOperation(guid, Deferring(callback));                                             \
    }                                                                                                \
  }

// Arguments are the public name, the local name, the cloud name and then the callback's types. The
// names can differ: GetMasterClass maps to GetClass on both sides. The types come last as variadic
// arguments because their commas would otherwise split them, and they must match the header's
// declaration exactly.
TARNMAIN_DEFERRED_READ(GetPvP, GetPVP, GetPvP, int)
TARNMAIN_DEFERRED_READ(GetMMpoints, GetMMpoints, GetMMpoints, int)
TARNMAIN_DEFERRED_READ(GetMasterClass, GetClass, GetClass, int)
TARNMAIN_DEFERRED_READ(GetCraftLine, GetCraftLine, GetCraftLine, std::string)
TARNMAIN_DEFERRED_READ(LoadQuestsData, GetQuestData, GetQuestData, std::string, std::string)
TARNMAIN_DEFERRED_READ(GetEnergy, GetEnergy, GetEnergy, int)
TARNMAIN_DEFERRED_READ(GetKNCP, GetKNCP, GetKNCP, std::string)
TARNMAIN_DEFERRED_READ(GetBosses, GetBosses, GetBosses, std::string)
TARNMAIN_DEFERRED_READ(GetBoxes, GetBoxes, GetBoxes, std::string)
TARNMAIN_DEFERRED_READ(GetSP, GetSP, GetSP, std::uint32_t)
TARNMAIN_DEFERRED_READ(GetAttunedSpells, GetAttunedSpells, GetAttunedSpells, std::string)
TARNMAIN_DEFERRED_READ(GetSpells, GetSpells, GetSpells, std::string)
TARNMAIN_DEFERRED_READ(GetLastCheckPoint, GetLastCheckPoint, GetLastCheckPoint, int)
TARNMAIN_DEFERRED_READ(CheckProgress, CheckProgress, CheckProgress, int)
TARNMAIN_DEFERRED_READ(GetCharacterParams, GetCharacterParams, GetCharacterParams, int, std::vector<std::int32_t>)
TARNMAIN_DEFERRED_READ(GetGold, GetGold, GetGold, std::uint32_t)
TARNMAIN_DEFERRED_READ(GetBindConsumePanel, GetBindConsumePanel, GetBindConsumePanel, std::string)
TARNMAIN_DEFERRED_READ(GetCWESlot, GetCWESlot, GetCWESlot, int)
TARNMAIN_DEFERRED_READ(GetCharacterName, GetCharacterName, GetCharacterName, std::string)
TARNMAIN_DEFERRED_READ(GetCharacterData, GetCharacterData, GetCharacterData, std::string, std::vector<std::string>,
                       std::vector<std::string>)
TARNMAIN_DEFERRED_READ(GetCoupons, GetCoupons, GetCoupons, std::vector<std::string>)

#undef TARNMAIN_DEFERRED_READ

void PlayerSaveHandler::GetExpFp(const std::string& guid, engine::Action<std::uint32_t, int> callback) {
  if (OFFLINE) {
    Local::GetExpFp(guid, Deferring(callback));
    // Unlike the reads generated above, this one also saves the record, so calling it often costs
    // writes. The callback was only queued by the line before, so it runs after this save.
    Save();
  } else {
    Cloud().GetExpFp(guid, Deferring(callback));
  }
}

void PlayerSaveHandler::CheckCountOfCharacters(engine::Action<std::int64_t> callback) {
  if (OFFLINE) {
    Local::CheckCountOfCharacters(Deferring(callback));
  } else {
    Cloud().CheckCountOfCharacters(Deferring(callback));
  }
}

namespace {
/// Percent texts of the cloud become numbers on the main thread.
engine::Action<std::string> ParsingPercent(engine::Action<int> callback) {
  // Turns a callback for a number into one for text: "75" arrives as 75, and text that is not a
  // number falls back to 100, a full bar. The text is captured by copy because parsing happens
  // later, in the queued action.
  return engine::Action<std::string>([callback](std::string text) {
    AppHelper::Current()->DeferredInvoke(
        engine::Action<>([callback, text] { callback(engine::text::ToIntOr(text, 100)); }));
  });
}
}  // namespace

void PlayerSaveHandler::GetHealth(const std::string& guid, engine::Action<int> callback) {
  if (OFFLINE) {
    // The callback is handed over unwrapped and runs inside this call. Whatever it uses must be
    // set up before calling, although online the answer would come later.
    Local::GetHealth(guid, callback);
  } else {
    Cloud().GetHealth(guid, ParsingPercent(callback));
  }
}

void PlayerSaveHandler::GetMana(const std::string& guid, engine::Action<int> callback) {
  if (OFFLINE) {
    Local::GetMana(guid, callback);
  } else {
    // The cloud delivers mana as text while the local read gives a number, so only this branch
    // needs ParsingPercent.
    Cloud().GetMana(guid, ParsingPercent(callback));
  }
}

void PlayerSaveHandler::GetCharacterInventory(const std::string& guid,
                                              engine::Action<std::vector<std::string>> callback) {
  if (OFFLINE) {
    Local::GetCharacterInventory(guid, callback);
  } else {
    // Offline callers get the list at once, but here it arrives through the queue, so code after
    // the call cannot count on the inventory being filled.
    Cloud().GetCharacterInventory(guid, Deferring(callback));
  }
}

void PlayerSaveHandler::GetStatusDead(const std::string& guid, engine::Action<int> callback) {
  if (OFFLINE) {
    Local::GetStatusDead(guid, callback);
  } else {
    Cloud().GetStatusDead(guid, engine::Action<int>([callback](int status) {
                            // Written out instead of using Deferring because cashedint has to be
                            // stored as well. It is set in the same queued action and before the
                            // callback, so the callback already sees the new value. The offline
                            // branch leaves cashedint unchanged.
                            AppHelper::Current()->DeferredInvoke(engine::Action<>([callback, status] {
                              cashedint = status;
                              callback(status);
                            }));
                          }));
  }
}

void PlayerSaveHandler::GetPosition(const std::string& guid, engine::Action<int, std::string> callback) {
  if (OFFLINE) {
    Local::GetPosition(guid, callback);
    // This read saves the record too, and the callback has already run by then, so changes it made
    // to the record are included in the write.
    Save();
  } else {
    Cloud().GetPosition(guid, Deferring(callback));
  }
}
