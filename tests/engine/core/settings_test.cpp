/*
 * Drives the settings store and the JSON reader and writer of records. The store is reached
 * through static calls, so a process has one: a test opens it on a scratch folder, changes values,
 * flushes to have them written, and closes it before opening it again to see what reached the
 * disk. Tests that need another user or a sudden death run the store in a forked child and judge
 * the files it leaves. The record tests need no open store; their structs name their fields to a
 * visitor, and that one list serves reading and writing alike.
 */
#include "engine/assets/settings.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "engine/assets/json.hpp"
#include "engine/core/log.hpp"
#include "tests/engine/allocations/counted_new.hpp"
#include "tests/support/scratch_folder.hpp"

using namespace engine;

TEST(Settings, AreStoredAtomicallyPrivatelyAndReadBack) {
  testing_support::ScratchFolder folder;
  std::string error;
  ASSERT_TRUE(Settings::Open(folder / "data", &error)) << error;
  Settings::SetString("lang", "2");
  Settings::SetInt("count", 7);
  Settings::SetFloat("volume", 0.25f);
  EXPECT_TRUE(Settings::Flush());
  struct stat info {};
  ASSERT_EQ(::stat((folder / "data/settings.json").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  // Closed and opened again, so that the values checked below have to come back from the file.
  Settings::Close();
  ASSERT_TRUE(Settings::Open(folder / "data", &error));
  EXPECT_EQ(Settings::GetString("lang"), "2");
  EXPECT_EQ(Settings::GetInt("count"), 7);
  EXPECT_EQ(Settings::GetFloat("volume"), 0.25f);
  EXPECT_FALSE(Settings::HasKey("missing"));
  EXPECT_EQ(Settings::GetInt("lang", -1), -1) << "a text is not an integer";
  Settings::Close();
}

TEST(Settings, ATextMadeLaterIsMadeOnceOffTheCallerAndStoredWhole) {
  testing_support::ScratchFolder folder;
  std::string error;
  ASSERT_TRUE(Settings::Open(folder / "data", &error)) << error;
  std::atomic<int> made{0};
  std::thread::id caller = std::this_thread::get_id(), maker;
  // Wraps a text in a maker that notes how often and on which thread it ran. The maker holds its
  // own copy of the text but refers to the counter and the thread id, so both must outlive
  // whatever the store still keeps.
  auto record = [&](std::string text) {
    return [&made, &maker, text] {
      ++made;
      maker = std::this_thread::get_id();
      return text;
    };
  };
  // Stored by the writer: made there, once, and read back from the file.
  Settings::SetStringLater("account", record(std::string(100000, 'a')));
  EXPECT_TRUE(Settings::Flush());
  EXPECT_EQ(made, 1);
  // The thread id is a plain variable written by another thread; reading it is sound here because
  // Flush has returned after the maker ran.
  EXPECT_NE(maker, caller);
  EXPECT_EQ(Settings::GetString("account"), std::string(100000, 'a'));
  EXPECT_EQ(made, 1) << "a made text is not made again";
  // Read before the writer comes to it: the reader makes it, and the writer stores that text.
  Settings::SetStringLater("account", record("second"));
  EXPECT_EQ(Settings::GetString("account"), "second");
  EXPECT_TRUE(Settings::Flush());
  EXPECT_EQ(made, 2);
  // A later plain text wins over a text still to be made.
  Settings::SetStringLater("account", record("third"));
  Settings::SetString("account", "plain");
  EXPECT_TRUE(Settings::Flush());
  Settings::Close();
  ASSERT_TRUE(Settings::Open(folder / "data", &error));
  EXPECT_EQ(Settings::GetString("account"), "plain");
  // Still 2 from the first two makers: the third was replaced by the plain text and did not run.
  EXPECT_EQ(made, 2);
  Settings::Close();
}

TEST(Settings, ATextThatIsNotUtf8IsStoredWithReplacementsAndTheRestStill) {
  testing_support::ScratchFolder folder;
  std::string error;
  ASSERT_TRUE(Settings::Open(folder / "data", &error)) << error;
  // The byte 0xff cannot occur in UTF-8. It comes back as the three bytes ef bf bd, which encode
  // the replacement character U+FFFD, while the letters around it and the other key stay as they
  // were.
  Settings::SetString("name", "Ald\xffric");
  Settings::SetInt("count", 7);
  EXPECT_TRUE(Settings::Flush());
  Settings::Close();
  ASSERT_TRUE(Settings::Open(folder / "data", &error));
  EXPECT_EQ(Settings::GetString("name"), "Ald\xef\xbf\xbdric");
  EXPECT_EQ(Settings::GetInt("count"), 7);
  Settings::Close();
}

TEST(Settings, AnUnreadableFileIsKeptAsideNotOverwritten) {
  testing_support::ScratchFolder folder;
  folder.Write("data/settings.json", "{ not json");
  std::string error;
  // Opening succeeds although the file does not parse: the store starts with no keys, and the old
  // file must turn up under another name.
  ASSERT_TRUE(Settings::Open(folder / "data", &error));
  EXPECT_FALSE(Settings::HasKey("lang"));
  int aside = 0;
  for (auto& entry : std::filesystem::directory_iterator(folder.Path() / "data"))
    aside += entry.path().filename().string().starts_with("settings.json.unreadable-");
  EXPECT_EQ(aside, 1);
  Settings::Close();
}

TEST(Settings, AFileThatCannotBeOpenedIsKeptAsideToo) {
  testing_support::ScratchFolder folder;
  folder.Write("data/settings.json", "{\"strings\": {\"lang\": \"5\"}}");
  ::chmod((folder / "data/settings.json").c_str(), 0);
  // The owner of the data folder, who cannot read the file; root could.
  pid_t child = fork();
  if (child == 0) {
    // Root reads a file whatever its mode, so the child first becomes an ordinary user. The order
    // matters: the folders are handed over while it may still do so, and the group is changed
    // before the user, since giving up root also gives up the right to change groups. The settings
    // file itself is not handed over.
    if (geteuid() == 0) {
      constexpr uid_t kNobody = 65534;
      if (::chown((folder / "").c_str(), kNobody, kNobody) != 0 ||
          ::chown((folder / "data").c_str(), kNobody, kNobody) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)
        _exit(3);
    }
    std::string error;
    // The child leaves through _exit, which skips the destructors and exit handlers it inherited
    // from the test process. Its code tells the parent what failed: 3 for changing user, 4 for
    // opening, 5 for finding the key that should have been unreadable.
    if (!Settings::Open(folder / "data", &error)) _exit(4);
    bool defaults = !Settings::HasKey("lang");
    // A change gives the store something to write under the name the unreadable file had, which is
    // when that file could be lost.
    Settings::SetString("lang", "6");
    Settings::Close();
    _exit(defaults ? 0 : 5);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0);
  int aside = 0;
  for (auto& entry : std::filesystem::directory_iterator(folder.Path() / "data"))
    aside += entry.path().filename().string().starts_with("settings.json.unreadable-");
  EXPECT_EQ(aside, 1) << "the file that could not be read is kept, not overwritten";
}

TEST(Settings, AFailedWriteIsReportedAndTriedAgain) {
  testing_support::ScratchFolder folder;
  std::string error;
  ASSERT_TRUE(Settings::Open(folder / "data", &error)) << error;
  // A folder where the temporary file must go makes every write fail, as a full disk does.
  std::filesystem::create_directory(folder.Path() / "data/settings.json.tmp");
  std::vector<std::string> errors;
  Log::SetListener([&](LogLevel level, std::string_view line) {
    if (level == LogLevel::Error) errors.emplace_back(line);
  });
  Settings::SetString("lang", "3");
  EXPECT_FALSE(Settings::Flush()) << "a failed write is not reported as stored";
  // Taken off before the list is read: the listener refers to this test's local list, and the
  // writer's later tries could otherwise add to it from their own thread.
  Log::SetListener(nullptr);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("settings"), std::string::npos) << errors[0];

  // From here on nothing is set or flushed, so a stored file can only come from the writer's own
  // next try.
  std::filesystem::remove(folder.Path() / "data/settings.json.tmp");
  // Looks for the pair as the file spells it, with a space after the colon. The loop below asks up
  // to 300 times, 100 ms apart, so it gives up after about 30 seconds.
  auto stored = [&] {
    std::ifstream file(folder / "data/settings.json");
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    return text.find("\"lang\": \"3\"") != std::string::npos;
  };
  // The writer tries again every two seconds; a loaded machine may keep its thread waiting well past that.
  for (int tries = 0; tries < 300 && !stored(); ++tries) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_TRUE(stored()) << "the writer tries again without another change";
  Settings::Close();
}

TEST(Settings, KillingTheGameWhileItWritesLeavesTheOldOrTheNewFileWhole) {
  // Each generation stores a large text of its own letter, so a file cut short or mixed shows.
  auto text = [](int generation) { return std::string(300000, static_cast<char>('a' + generation % 26)); };
  // Later rounds let more generations through and strike later: round 0 waits for 2 reports and
  // kills at once, round 7 waits for 9 and then 4.9 ms more.
  for (int round = 0; round < 8; ++round) {
    testing_support::ScratchFolder folder;
    int progress[2];
    ASSERT_EQ(pipe(progress), 0);
    pid_t child = fork();
    if (child == 0) {
      close(progress[0]);
      std::string error;
      if (!Settings::Open(folder / "data", &error)) _exit(3);
      for (int generation = 1;; ++generation) {
        Settings::SetInt("generation", generation);
        Settings::SetString("text", text(generation));
        Settings::Save();
        // A generation is reported only after Flush says it is stored, so a number in the pipe
        // stands for a file already in place.
        if (!Settings::Flush() || write(progress[1], &generation, sizeof generation) != sizeof generation) _exit(4);
      }
    }
    // The parent must give up its copy of the write end, or the draining loop below would wait
    // forever instead of seeing the end of the pipe once the child is dead.
    close(progress[1]);
    int stored = 0;
    for (int reports = 0; reports < 2 + round; ++reports) ASSERT_EQ(read(progress[0], &stored, sizeof stored), 4);
    // Somewhere inside the next write: its temporary file, its sync or its rename.
    std::this_thread::sleep_for(std::chrono::microseconds(700 * round));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    // The child may have reported more generations before it died. Draining the pipe leaves the
    // last one in stored, as a read at the end of the pipe changes nothing.
    while (read(progress[0], &stored, sizeof stored) == sizeof stored) {
    }
    close(progress[0]);
    ASSERT_TRUE(WIFSIGNALED(status)) << "round " << round;

    std::string error;
    ASSERT_TRUE(Settings::Open(folder / "data", &error)) << error;
    int generation = Settings::GetInt("generation");
    // If the last report was 5, the file holds 5, or 6 when the child died after the new file took
    // its place but before it could report it.
    EXPECT_TRUE(generation == stored || generation == stored + 1)
        << "round " << round << ": read " << generation << " after " << stored << " was stored";
    // The number and the text must come from the same write: generation 5 goes with a text of the
    // letter f. Comparing inside EXPECT_TRUE keeps 300000 letters out of a failure message.
    EXPECT_TRUE(Settings::GetString("text") == text(generation)) << "round " << round << ": the text is not whole";
    Settings::Close();
    for (auto& entry : std::filesystem::directory_iterator(folder.Path() / "data"))
      EXPECT_FALSE(entry.path().filename().string().starts_with("settings.json.unreadable-")) << "round " << round;
  }
}

TEST(Settings, ASecondGameOnTheSameFolderIsRefused) {
  testing_support::ScratchFolder folder;
  std::string error;
  ASSERT_TRUE(Settings::Open(folder / "data", &error));
  // What a second game does: open the lock file afresh and try to take it.
  int fd = ::open((folder / "data/.lock").c_str(), O_RDWR);
  ASSERT_GE(fd, 0);
  // A flock lock belongs to one opening of the file, so this second opening conflicts with the
  // store's even within one process. LOCK_NB makes the call fail at once instead of waiting.
  EXPECT_NE(::flock(fd, LOCK_EX | LOCK_NB), 0);
  Settings::Close();
  EXPECT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0) << "closing releases the folder";
  ::close(fd);
}

namespace {
struct Inner {
  int hp = 0;
  Vec3 pos{0};
  // The order of these calls is the order of the keys in the written text.
  void Fields(FieldVisitor& v) {
    v("hp", hp);
    v("pos", pos);
  }
};
struct Outer {
  std::string chGold = "0";
  std::vector<Inner> slots;
  std::map<std::string, int> named;
  bool flag = false;
  float rate = 0;
  void Fields(FieldVisitor& v) {
    v("chGold", chGold);
    v("slots", slots);
    v("named", named);
    v("flag", flag);
    v("rate", rate);
  }
};
}  // namespace

TEST(Records, RoundTripThroughJson) {
  Outer record;
  record.chGold = "150";
  // 0.1f must be written as the shortest text that reads back the same, 0.1, and whole floats keep
  // a decimal part, as in 1.0, while integers have none.
  record.slots = {{5, {1, 2, 3}}, {-1, {0, 0.1f, 0}}};
  record.named = {{"a", 1}};
  record.flag = true;
  record.rate = 0.1f;
  std::string text = json::Write(record);
  EXPECT_EQ(
      text,
      R"({"chGold":"150","slots":[{"hp":5,"pos":{"x":1.0,"y":2.0,"z":3.0}},{"hp":-1,"pos":{"x":0.0,"y":0.1,"z":0.0}}],"named":{"a":1},"flag":true,"rate":0.1})");
  Outer back;
  json::Report report;
  ASSERT_TRUE(json::Read(back, text, "record", report)) << report.Text();
  // The records have no comparison of their own, so the second writing is compared with the first.
  EXPECT_EQ(json::Write(back), text);
}

TEST(Records, ReadingReportsThePlaceAndKeepsDefaults) {
  Outer record;
  json::Report report;
  // A null empties the text instead of leaving its default "0", and is no problem to report.
  // Reading goes on past a problem, so both the unknown hq and the bad rate are listed.
  json::Read(record, R"({"chGold": null, "slots": [{"hp": "12"}, {"hq": 1}], "rate": "x"})", "save.json", report);
  EXPECT_EQ(record.chGold, "");
  EXPECT_EQ(record.slots.at(0).hp, 12) << "numbers are read from texts too";
  ASSERT_EQ(report.Problems().size(), 2u);
  EXPECT_EQ(report.Problems()[0].Text(), "save.json: slots[1].hq: there is no field of this name");
  EXPECT_EQ(report.Problems()[1].Text(), "save.json: rate: expected a number");

  // Each element is judged on what it holds itself: a member read in one is no excuse for another.
  struct Case {
    const char* text;
    std::vector<std::string> places;
  };
  // Places come in the order the record lists its fields, not that of the text: the third case
  // names slots last, yet its place comes first. Unknown names follow, and a key starting with //
  // passes unreported. A vector may be an array of three numbers, but not of one.
  const Case cases[] = {
      {R"({"slots": [{"hp": 1, "pos": [1, 2, 3]}, {"pos": {"x": 1, "q": 2}, "hp": 2}]})", {"slots[1].pos.q"}},
      {R"({"slots": [{"hq": 1}, {"hp": 1, "hq": 2}, {"hp": "x"}]})", {"slots[0].hq", "slots[1].hq", "slots[2].hp"}},
      {R"({"named": {"a": 1, "b": "x"}, "flag": 2.5, "slots": [{"pos": [1]}]})", {"slots[0].pos", "named.b", "flag"}},
      {R"({"slots": {"hp": 1}, "named": [1], "// note": 0, "extra": {"hp": 1}})", {"slots", "named", "extra"}},
  };
  for (const Case& c : cases) {
    json::Report each;
    Outer read;
    json::Read(read, c.text, "save.json", each);
    std::vector<std::string> places;
    for (auto& problem : each.Problems()) places.push_back(problem.place);
    EXPECT_EQ(places, c.places) << c.text << "\n" << each.Text();
  }
}

namespace {
/// A record that lists many fields, of which a text names few.
struct Wide {
  static constexpr int kCount = 40;
  int values[kCount] = {};
  void Fields(FieldVisitor& v) {
    // Built once and kept for the whole run, so the pointers handed to the visitor stay valid. The
    // names lie one after another, each ended by a zero character.
    static const std::string names = [] {
      std::string all;
      for (int i = 0; i < kCount; ++i) all += "aFieldWithALongName" + std::to_string(i) + '\0';
      return all;
    }();
    const char* name = names.c_str();
    for (int& value : values) {
      v(name, value);
      // Steps over the name and its zero character to the next name; after the fortieth it rests
      // on the string's own terminator.
      name += std::char_traits<char>::length(name) + 1;
    }
  }
};
// Shares its two names with the first two of Wide, so that one text fills both kinds of row.
struct Narrow {
  int values[2] = {};
  void Fields(FieldVisitor& v) {
    v("aFieldWithALongName0", values[0]);
    v("aFieldWithALongName1", values[1]);
  }
};
template <class Element>
struct Rows {
  std::vector<Element> rows;
  void Fields(FieldVisitor& v) { v("rows", rows); }
};
}  // namespace

TEST(Records, ReadingAsksNoMemoryForEachFieldARecordLists) {
  if (!engine_test::AllocationsCounted()) GTEST_SKIP() << "allocations are not counted under the address checker";
  const char* text = R"({"rows": [{"aFieldWithALongName0": 1}, {"aFieldWithALongName1": 2}, {}]})";
  // Counts the allocations of one reading. The problem text is made only if reading fails, so it
  // adds nothing to a good count.
  auto count = [&](auto& record) {
    json::Report report;
    std::uint64_t before = engine_test::AllocationsSoFar();
    EXPECT_TRUE(json::Read(record, text, "rows.json", report)) << report.Text();
    return engine_test::AllocationsSoFar() - before;
  };
  Rows<Wide> first, wide;
  Rows<Narrow> narrow;
  count(first);  // the names' first use
  std::uint64_t wideCount = count(wide), narrowCount = count(narrow);
  EXPECT_EQ(wide.rows.at(1).values[1], 2);
  EXPECT_EQ(narrow.rows.at(0).values[0], 1);
  EXPECT_EQ(wideCount, narrowCount) << "forty fields a row should cost what two do";
}
