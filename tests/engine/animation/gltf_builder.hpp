/*
 * Assembles a glTF document as JSON beside one growing byte buffer, then writes both out as text
 * or as a binary container. Data goes in bottom up: bytes become a view, a view gets an accessor,
 * and the returned index is what the next JSON object refers to. Writing works on copies, so a
 * builder can be written out repeatedly and extended in between. Nothing is validated, so a test
 * can also describe a malformed file.
 */
#pragma once
// Writes small glTF files for the tests: a document, one buffer, and helpers for the usual accessors.
#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/text.hpp"

namespace testing_support {

constexpr int kFloat = 5126, kUnsignedByte = 5121, kUnsignedShort = 5123, kUnsignedInt = 5125, kShort = 5122;

class GltfBuilder {
 public:
  // Tests add meshes, skins, scenes and the like here directly. A missing key starts as null, and
  // push_back turns it into an array.
  nlohmann::json doc = {{"asset", {{"version", "2.0"}}}};

  /// Appends bytes as a buffer view (4-byte aligned); returns its index.
  int View(const void* data, std::size_t bytes, int stride = 0) {
    while (bin.size() % 4) bin.push_back('\0');
    // The offset is read after padding and before the append: with 6 bytes in the buffer, two
    // zeros are added and the view starts at 8.
    nlohmann::json view = {{"buffer", 0}, {"byteOffset", bin.size()}, {"byteLength", bytes}};
    if (stride) view["byteStride"] = stride;
    bin.append(static_cast<const char*>(data), bytes);
    doc["bufferViews"].push_back(view);
    return static_cast<int>(doc["bufferViews"].size()) - 1;
  }
  int Accessor(int view, int componentType, std::size_t count, const char* type, std::size_t offset = 0,
               bool normalized = false) {
    nlohmann::json accessor = {{"componentType", componentType}, {"count", count}, {"type", type}};
    // A negative view leaves the accessor without a bufferView.
    if (view >= 0) accessor["bufferView"] = view;
    if (offset) accessor["byteOffset"] = offset;
    if (normalized) accessor["normalized"] = true;
    doc["accessors"].push_back(accessor);
    return static_cast<int>(doc["accessors"].size()) - 1;
  }
  /// Floats as accessors of `type` ("SCALAR", "VEC3", ...), `width` floats each.
  int Floats(const std::vector<float>& values, const char* type, int width) {
    int view = View(values.data(), values.size() * sizeof(float));
    // The count is in elements, not floats: 12 values of width 3 give 4. The division drops a
    // remainder, so pass whole elements.
    return Accessor(view, kFloat, values.size() / width, type);
  }
  template <class T>
  int Integers(const std::vector<T>& values, int componentType, const char* type = "SCALAR", int width = 1) {
    // The byte length follows T while readers go by componentType, so the two must agree, such as
    // std::uint16_t with kUnsignedShort.
    int view = View(values.data(), values.size() * sizeof(T));
    return Accessor(view, componentType, values.size() / width, type);
  }
  int Node(nlohmann::json node) {
    doc["nodes"].push_back(std::move(node));
    return static_cast<int>(doc["nodes"].size()) - 1;
  }
  /// One animation channel with its sampler.
  void Channel(nlohmann::json& animation, int node, const char* path, const std::vector<float>& times,
               const std::vector<float>& values, const char* interpolation = "LINEAR") {
    // Weights are stored as plain scalars, so 3 keys for 2 morph targets give an output count of 6
    // against an input count of 3.
    int width = std::string(path) == "rotation" ? 4 : std::string(path) == "weights" ? 1 : 3;
    const char* type = width == 4 ? "VEC4" : width == 3 ? "VEC3" : "SCALAR";
    int input = Floats(times, "SCALAR", 1);
    int output = Floats(values, type, width);
    animation["samplers"].push_back({{"input", input}, {"output", output}, {"interpolation", interpolation}});
    // The sampler was pushed just above, so the last index is the one this channel needs.
    animation["channels"].push_back(
        {{"sampler", animation["samplers"].size() - 1}, {"target", {{"node", node}, {"path", path}}}});
  }

  /// The document as .gltf text with the buffer embedded (or named by `uri`).
  std::string Text(const std::string& uri = "") const {
    nlohmann::json out = doc;
    // With no bytes the document gets no buffers entry at all.
    if (bin.empty()) return out.dump();
    out["buffers"] = {
        {{"byteLength", bin.size()},
         {"uri", uri.empty() ? "data:application/octet-stream;base64," + engine::text::ToBase64(bin) : uri}}};
    return out.dump();
  }
  /// The document as a .glb container.
  std::string Glb() const {
    nlohmann::json out = doc;
    out["buffers"] = {{{"byteLength", bin.size()}}};
    std::string json = out.dump();
    while (json.size() % 4) json.push_back(' ');
    // Only the chunk is padded, while the buffer's byteLength keeps the real size: 10 bytes are
    // declared as 10 but stored in a chunk of 12.
    std::string data = bin;
    while (data.size() % 4) data.push_back('\0');
    std::string glb;
    auto u32 = [&glb](std::uint32_t v) { glb.append(reinterpret_cast<const char*>(&v), 4); };
    glb += "glTF";
    u32(2);
    // The total counts the 12-byte header and 8 bytes ahead of each chunk: 40 bytes of JSON and 12
    // of data give 80.
    u32(static_cast<std::uint32_t>(12 + 8 + json.size() + 8 + data.size()));
    u32(static_cast<std::uint32_t>(json.size()));
    u32(0x4E4F534A);
    glb += json;
    u32(static_cast<std::uint32_t>(data.size()));
    u32(0x004E4942);
    glb += data;
    return glb;
  }

  // Views hold offsets into these bytes, so only append. When Text is given a uri, the caller must
  // store these bytes under that name.
  std::string bin;
};

}  // namespace testing_support
