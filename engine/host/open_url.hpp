#pragma once
#include <string>

namespace engine {

/// Opens a web link in the system's browser without a shell: xdg-open is started with the link as its one argument.
/// Only http and https links are opened; false (logged) for anything else or when the browser cannot be started.
bool OpenUrl(const std::string& url);

}  // namespace engine
