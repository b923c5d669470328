#pragma once
#include <string>
#include <vector>

namespace bench {

/// The child side of a `SessionLink`: plays one scenario of the real game on the real content in this process,
/// and answers each request read from descriptor 3 with one line of figures on descriptor 4 (the first line when
/// it has set itself up; "error ..." when it cannot go on). Returns the process's exit code. The scenarios:
///   start MODE        boots to the login window and answers then (MODE: headless or drawn)
///   enter             drawn, in the hub; "prepare" travels to the hub, "measure" on to the largest world
///   frame hub|fight   drawn; "measure" is one frame (fight: mobs fighting in view in the largest world)
///   memory MODE       the largest world with a fight in view for ten seconds; answers its peak resident size
///   worlds            "measure" changes between the largest world and the hub and answers the resident size
int RunSession(const std::vector<std::string>& arguments);

}  // namespace bench
