/*
 * Keeps an installation's device key and login proofs. LoadOrCreate reads the key from disk, or
 * makes one with RandomHex and has WriteKey store it before any Credentials object exists, so a
 * key that could not be saved is never handed out. Afterwards DeviceKey, AddProof and Proofs share
 * one mutex and return copies, not references.
 */
#include "services/identity/credentials.hpp"

#include <fcntl.h>
#include <openssl/rand.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace services::identity {

std::string RandomHex(std::size_t bytes) {
  std::vector<unsigned char> raw(bytes);
  RAND_bytes(raw.data(), static_cast<int>(raw.size()));
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (unsigned char c : raw) {
    // The high half of the byte comes first, so 0xAF becomes "af".
    hex += kDigits[c >> 4];
    hex += kDigits[c & 15];
  }
  return hex;
}

namespace {

constexpr size_t kKeyBytes = 32;

// Accepts exactly 64 characters, digits or a to f; uppercase digits are refused, matching what
// RandomHex writes.
bool IsKey(const std::string& text) {
  if (text.size() != kKeyBytes * 2) return false;
  for (char c : text)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

/// Writes the key through a temporary file so that a crash leaves either no key or a whole one.
bool WriteKey(const std::filesystem::path& file, const std::string& key, std::string* error) {
  std::filesystem::path temporary = file;
  temporary += ".tmp";
  // O_TRUNC lets a leftover temporary file be reused. The mode given to open counts only when the
  // file is created, so fchmod sets it for a leftover too.
  int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) {
    *error = "cannot write " + temporary.string() + ": " + std::strerror(errno);
    return false;
  }
  ::fchmod(fd, 0600);
  std::string line = key + "\n";
  // A short write counts as failure, and fsync comes before the rename so that the final name does
  // not point at contents not yet on disk.
  bool ok = ::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size()) && ::fsync(fd) == 0;
  ::close(fd);
  if (!ok || ::rename(temporary.c_str(), file.c_str()) != 0) {
    *error = "cannot write " + file.string() + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

}  // namespace

std::shared_ptr<Credentials> Credentials::LoadOrCreate(const std::string& folder, std::string* error) {
  std::error_code ec;
  // The error code is not examined here; if the folder is missing, opening the temporary file in
  // WriteKey fails and fills in error.
  std::filesystem::create_directories(folder, ec);
  std::filesystem::path file = std::filesystem::path(folder) / "device.key";
  std::ifstream in(file);
  if (in) {
    std::string key;
    std::getline(in, key);
    // A file that opens but holds no valid key is left in place and reported, not replaced: a new
    // key would not reach the accounts registered with the old one.
    if (IsKey(key)) return std::shared_ptr<Credentials>(new Credentials(key));
    *error = file.string() + " does not hold a device key";
    return nullptr;
  }
  std::string key = RandomHex(kKeyBytes);
  if (!WriteKey(file, key, error)) return nullptr;
  return std::shared_ptr<Credentials>(new Credentials(key));
}

std::shared_ptr<Credentials> Credentials::InMemory(std::string device_key) {
  if (device_key.empty()) device_key = RandomHex(kKeyBytes);
  return std::shared_ptr<Credentials>(new Credentials(std::move(device_key)));
}

std::string Credentials::DeviceKey() const {
  std::lock_guard lock(mutex_);
  return device_key_;
}

// Holds at most one proof per provider; a replacement keeps the earlier one's place in the list.
void Credentials::AddProof(LoginProof proof) {
  std::lock_guard lock(mutex_);
  for (auto& held : proofs_) {
    if (held.provider == proof.provider) {
      held = std::move(proof);
      return;
    }
  }
  proofs_.push_back(std::move(proof));
}

std::vector<LoginProof> Credentials::Proofs() const {
  std::lock_guard lock(mutex_);
  return proofs_;
}

}  // namespace services::identity
