#include <gtest/gtest.h>

#include "engine/host/huge_pages.hpp"

using namespace engine;

TEST(HugePages, AskedForOnlyWhereTheSystemGivesThemOnRequestAndNobodyChose) {
  const std::string madvise = "always [madvise] never\n";
  struct Case {
    HugePageSetting setting;
    bool ask;
  };
  const Case cases[] = {
      {{"", madvise, "", "2.36"}, true},
      {{"glibc.malloc.check=3", madvise, "", "2.40"}, true},
      // Given to all memory anyway, or to none.
      {{"", "[always] madvise never\n", "", "2.36"}, false},
      {{"", "always madvise [never]\n", "", "2.36"}, false},
      // No such system setting to read.
      {{"", "", "", "2.36"}, false},
      // Chosen already, either way: the new run finds its own setting and goes on.
      {{"glibc.malloc.hugetlb=1", madvise, "", "2.36"}, false},
      {{"glibc.malloc.check=3:glibc.malloc.hugetlb=0", madvise, "", "2.36"}, false},
      // A memory checker running the program would lose it to a run of its own.
      {{"", madvise, "/usr/libexec/valgrind/vgpreload_core-amd64-linux.so", "2.36"}, false},
      // A library too old to know the setting, or a version that cannot be read.
      {{"", madvise, "", "2.34"}, false},
      {{"", madvise, "", "1.99"}, false},
      {{"", madvise, "", "3.0"}, true},
      {{"", madvise, "", ""}, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ShouldAskForHugePages(c.setting), c.ask)
        << "'" << c.setting.tunables << "' '" << c.setting.systemMode << "' '" << c.setting.preloaded << "' '"
        << c.setting.libraryVersion << "'";
}

TEST(HugePages, TheSettingIsAddedToThoseGiven) {
  EXPECT_EQ(WithHugePages(""), "glibc.malloc.hugetlb=1");
  EXPECT_EQ(WithHugePages("glibc.malloc.check=3"), "glibc.malloc.check=3:glibc.malloc.hugetlb=1");
}
