#pragma once
#include <string>

#include "engine/assets/json.hpp"

namespace content_tool {

/// Checks a content folder: every JSON file parses, every template and scene resolves with known classes, fields
/// and references, and every registered content rule holds. Problems go to `report` with file and place.
void CheckFolder(const std::string& contentDir, const std::string& generatedDir, engine::json::Report& report);

}  // namespace content_tool
