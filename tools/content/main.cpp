// tarnmain-content check [DIR]: reports every problem of the content folder, with its file and place.
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/core/log.hpp"
#include "tools/content/content_checker.hpp"

namespace {
constexpr const char* kUsage =
    "usage: tarnmain-content check [CONTENT_DIR [GENERATED_DIR]]\n"
    "Loads every content file and reports each problem with its file and place; exits 1 when there is one.\n";
}

// Returns 0 when the content holds no problem or help was asked for, 1 when the report holds a
// problem, and 2 when the command is missing or unknown, so a script can tell bad content from a
// bad call.
int main(int argc, char** argv) {
  if (argc < 2 || std::strcmp(argv[1], "check") != 0) {
    // Help that was asked for goes to stdout; the same text after a wrong call goes to stderr,
    // where results do not go.
    std::fputs(kUsage, argc >= 2 && std::strcmp(argv[1], "--help") == 0 ? stdout : stderr);
    return argc >= 2 && std::strcmp(argv[1], "--help") == 0 ? 0 : 2;
  }
  std::string content = argc > 2 ? argv[2] : "content";
  std::string generated = argc > 3 ? argv[3] : "build/release/generated";
  engine::Log::SetLevel(engine::LogLevel::Warning);
  engine::json::Report report;
  content_tool::CheckFolder(content, generated, report);
  for (auto& problem : report.Problems()) std::printf("%s\n", problem.Text().c_str());
  if (!report.Ok()) {
    std::printf("%zu problems in %s\n", report.Problems().size(), content.c_str());
    return 1;
  }
  std::printf("The content in %s is sound\n", content.c_str());
  return 0;
}
