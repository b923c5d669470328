#pragma once
#include <memory>
#include <string>

#include "engine/assets/json.hpp"
#include "engine/core/main_thread.hpp"

namespace engine {

/// A data asset being loaded: its record once the load has completed without error.
template <class T>
class AssetLoad : public AsyncOperation {
 public:
  std::shared_ptr<T> Result() const { return result_; }
  void SetResult(std::shared_ptr<T> result) { result_ = std::move(result); }

 private:
  std::shared_ptr<T> result_;
};

/// Data assets by reference: records read from content/data/<key>.json. A load never completes inside the request;
/// it completes on the main thread, failures too (with an error naming the file and the place).
class DataAssets {
 public:
  template <class T>
  static std::shared_ptr<AssetLoad<T>> Load(std::string key) {
    auto load = std::make_shared<AssetLoad<T>>();
    auto record = std::make_shared<T>();
    Start(
        PathOf(key), load,
        [record](std::string_view text, std::string_view file, json::Report& report) {
          json::Read(*record, text, file, report);
        },
        [load, record] { load->SetResult(record); });
    return load;
  }
  /// content/data/<key>.json
  static std::string PathOf(const std::string& key);

  using Parse = std::function<void(std::string_view text, std::string_view file, json::Report& report)>;
  /// Reads and parses off the main thread, then completes the operation on it.
  static void Start(std::string path, std::shared_ptr<AsyncOperation> load, Parse parse,
                    std::function<void()> succeeded);
  /// Waits for every load in flight; for the end of the process.
  static void WaitAll();
};

}  // namespace engine
