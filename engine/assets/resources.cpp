/*
 * Keeps one shared cache of loaded resources, keyed by type and path together, which LoadAny fills
 * on a miss and UnloadUnused and Clear empty.
 */
#include "engine/assets/resources.hpp"

#include <map>

#include "engine/core/log.hpp"

namespace engine {
namespace {

std::map<std::pair<std::type_index, std::string>, std::shared_ptr<void>>& Cache() {
  static std::map<std::pair<std::type_index, std::string>, std::shared_ptr<void>> cache;
  return cache;
}

}  // namespace

std::shared_ptr<void> Resources::LoadAny(std::type_index type, std::string_view path, const Loader& loader) {
  auto key = std::make_pair(type, std::string(path));
  auto& cache = Cache();
  if (auto found = cache.find(key); found != cache.end()) return found->second;
  std::string error;
  auto resource = loader(key.second, error);
  if (!resource) {
    Log::Error("Cannot load {}: {}", key.second, error.empty() ? "unknown reason" : error);
    return nullptr;
  }
  // Only successes are stored, so a path that failed runs its loader again on the next request.
  cache.emplace(std::move(key), resource);
  return resource;
}

void Resources::UnloadUnused() {
  auto& cache = Cache();
  // A count of 1 is the cache's own reference.
  std::erase_if(cache, [](const auto& entry) { return entry.second.use_count() == 1; });
}

void Resources::Clear() { Cache().clear(); }

}  // namespace engine
