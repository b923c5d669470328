// Reads glTF 2.0 files into `Model`, mirroring them once into the engine's left-handed space.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_NO_STDIO
#include <stb/stb_image.h>

#define TINYGLTF_IMPLEMENTATION
#define TINYGLTF_NO_INCLUDE_STB_IMAGE
#define TINYGLTF_NO_STB_IMAGE_WRITE
#include <tiny_gltf.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/assets/content.hpp"
#include "engine/assets/model.hpp"
#include "engine/core/log.hpp"

namespace engine {
namespace {

// The mirror across the yz plane: what turns glTF's right-handed space into the engine's left-handed one while a
// figure keeps facing +z.
constexpr Vec3 kMirror{-1, 1, 1};

// Positions, translations and directions all go through this one sign flip of x: (2, 3, 4) becomes
// (-2, 3, 4). Applying it twice gives the input back, so a vector must pass through it exactly
// once.
Vec3 MirrorVector(const Vec3& v) { return v * kMirror; }
// A rotation seen in the mirror: its axis is mirrored and, the mirror reversing orientation, its sense flips.
Quat MirrorRotation(const Quat& q) {
  // Negating the mirrored vector part leaves x as it was and flips y and z. A turn about x is
  // therefore unchanged, while a quarter turn about y, (w 0.707, y 0.707), becomes (w 0.707, y
  // -0.707).
  Vec3 axisPart = -MirrorVector(Vec3(q.x, q.y, q.z));
  // The constructor takes w first, unlike glTF's x, y, z, w order; the callers reorder the file's
  // values before they get here.
  return Quat(q.w, axisPart.x, axisPart.y, axisPart.z);
}
// Carries a transform into mirrored space: undo the mirror, apply m, mirror again. The mirror is
// its own inverse, so the same s stands on both sides. A translation of (2, 3, 4) comes out as
// (-2, 3, 4), and a pure scale comes out unchanged.
Mat4 MirrorMatrix(const Mat4& m) {
  Mat4 s(1);
  s[0][0] = kMirror.x;
  s[1][1] = kMirror.y;
  s[2][2] = kMirror.z;
  return s * m * s;
}

// Gives the part before the last slash, without the slash: "models/fox.gltf" gives "models". A
// bare file name gives an empty string, which Images() must then not join with a slash.
std::string DirectoryOf(const std::string& path) {
  auto slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// Turns percent escapes back into bytes, so "my%20skin.png" names the file "my skin.png". A
// percent sign that is not followed by two hex digits is kept as it stands.
std::string DecodeUri(const std::string& uri) {
  std::string out;
  for (std::size_t i = 0; i < uri.size(); ++i) {
    // The index test runs before the two digits are looked at, so an escape cut off at the end of
    // the string is not read past. The casts to unsigned char are needed because isxdigit is
    // undefined for negative values.
    if (uri[i] == '%' && i + 2 < uri.size() && std::isxdigit(static_cast<unsigned char>(uri[i + 1])) &&
        std::isxdigit(static_cast<unsigned char>(uri[i + 2]))) {
      // Both characters are known to be hex digits here, so stoi cannot throw. The loop's own
      // increment passes the percent sign and the line below passes the two digits.
      out += static_cast<char>(std::stoi(uri.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      out += uri[i];
    }
  }
  return out;
}

// External buffers and pictures are read through the content folders only, so a file cannot reach outside them.
bool ContentFileExists(const std::string& path, void*) { return Content::IsSafePath(path) && Content::Exists(path); }
// The loader's path expansion step; returning the path untouched means that home directory signs
// or environment variables in a file are not expanded.
std::string KeepPath(const std::string& path, void*) { return path; }
// The loader's read step. The path test is made here as well as in ContentFileExists, so reading
// does not depend on the existence check having run first. Messages are appended with a line
// break, as the loader may collect several; FromBytes trims the last one.
bool ReadContentFile(std::vector<unsigned char>* out, std::string* error, const std::string& path, void*) {
  if (!Content::IsSafePath(path)) {
    if (error) *error += "refused a file outside the content folders: " + path + "\n";
    return false;
  }
  std::string why;
  auto bytes = Content::Read(path, &why);
  if (!bytes) {
    if (error) *error += "cannot read " + path + ": " + why + "\n";
    return false;
  }
  out->assign(bytes->begin(), bytes->end());
  return true;
}
// The importer only loads, so the write callback reports failure and touches nothing.
bool RefuseWrite(std::string*, const std::string&, const std::vector<unsigned char>&, void*) { return false; }

// The loader calls this with the encoded bytes of a picture. It expands them to four 8-bit
// channels whatever the source had, which is the one layout that Converter::Images accepts as
// decoded.
bool DecodePicture(tinygltf::Image* image, const int index, std::string* error, std::string*, int, int,
                   const unsigned char* bytes, int size, void*) {
  int width = 0, height = 0, channels = 0;
  // The last argument forces four channels in the returned pixels; `channels` receives the count
  // in the source and is not used for the size.
  unsigned char* pixels = stbi_load_from_memory(bytes, size, &width, &height, &channels, 4);
  if (!pixels) {
    if (error) *error += "picture " + std::to_string(index) + " cannot be decoded: " + stbi_failure_reason() + "\n";
    return false;
  }
  image->width = width;
  image->height = height;
  image->component = 4;
  image->bits = 8;
  image->pixel_type = TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE;
  // The width is widened before the multiplication so that the product is not computed in int. The
  // pixels are copied, which is why stb's own buffer can be freed right after.
  image->image.assign(pixels, pixels + static_cast<std::size_t>(width) * height * 4);
  stbi_image_free(pixels);
  return true;
}

/// Reads accessors with every check a hostile file needs: ranges, strides, component kinds and sparse values.
class Reader {
 public:
  // Keeps references only: the glTF model and the error string must outlive the reader.
  Reader(const tinygltf::Model& gltf, std::string& error) : gltf_(gltf), error_(error) {}

  /// `components` floats per element, converted (and normalised when the accessor says so).
  bool Floats(int accessorIndex, int components, std::vector<float>& out, const char* what) {
    const tinygltf::Accessor* accessor = FindAccessor(accessorIndex, what);
    if (!accessor) return false;
    int have = tinygltf::GetNumComponentsInType(static_cast<std::uint32_t>(accessor->type));
    // The counts must match exactly, since callers cut the flat result into groups of
    // `components`.
    if (have != components)
      return Fail(what, "has " + std::to_string(have) + " components, " + std::to_string(components) + " expected");
    // Zeros come first because glTF lets an accessor have no buffer view, in which case its
    // elements are zero. Dense data then overwrites them and sparse values replace single elements
    // last, so this order matters.
    out.assign(accessor->count * components, 0.0f);
    if (accessor->bufferView >= 0 && !ReadDense(*accessor, components, out.data(), what)) return false;
    if (accessor->sparse.isSparse && !ReadSparse(*accessor, components, out.data(), what)) return false;
    return true;
  }

  /// Whole numbers (indices, joints); the accessor must hold integers.
  bool UInts(int accessorIndex, int components, std::vector<std::uint32_t>& out, const char* what) {
    const tinygltf::Accessor* accessor = FindAccessor(accessorIndex, what);
    if (!accessor) return false;
    int type = accessor->componentType;
    // Signed and float kinds are refused up front, which leaves ReadUInt with just the three kinds
    // it tells apart.
    if (type != TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE && type != TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT &&
        type != TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT)
      return Fail(what, "must hold unsigned integers");
    int have = tinygltf::GetNumComponentsInType(static_cast<std::uint32_t>(accessor->type));
    if (have != components) return Fail(what, "has the wrong number of components");
    out.assign(accessor->count * components, 0);
    if (accessor->bufferView >= 0) {
      const unsigned char* base = nullptr;
      std::size_t stride = 0;
      if (!Locate(*accessor, accessor->bufferView, accessor->byteOffset, accessor->count, components, base, stride,
                  what))
        return false;
      // Size of one component, not of an element: component c of element i lies at i * stride + c
      // * size.
      std::size_t size = tinygltf::GetComponentSizeInBytes(static_cast<std::uint32_t>(type));
      for (std::size_t i = 0; i < accessor->count; ++i)
        for (int c = 0; c < components; ++c) out[i * components + c] = ReadUInt(base + i * stride + c * size, type);
    }
    if (accessor->sparse.isSparse) {
      std::vector<float> dense(out.begin(), out.end());
      if (!ReadSparse(*accessor, components, dense.data(), what)) return false;
      for (std::size_t i = 0; i < dense.size(); ++i) out[i] = static_cast<std::uint32_t>(dense[i]);
    }
    return true;
  }

  // Gives 0 for an index out of range without recording an error; ReadPrimitive relies on the read
  // that follows to report the bad index.
  std::size_t Count(int accessorIndex) const {
    if (accessorIndex < 0 || accessorIndex >= static_cast<int>(gltf_.accessors.size())) return 0;
    return gltf_.accessors[accessorIndex].count;
  }

  // Appends to the shared error and returns false, so a check can fail in one `return Fail(...)`.
  // Mesh and animation names are put in front later by the Converter.
  bool Fail(const char* what, const std::string& message) {
    error_ += std::string(what) + " " + message;
    return false;
  }

 private:
  // Null means that the error has already been recorded; callers just return false. The pointer
  // refers into the glTF model and is not owned.
  const tinygltf::Accessor* FindAccessor(int index, const char* what) {
    if (index < 0 || index >= static_cast<int>(gltf_.accessors.size())) {
      Fail(what, "names accessor " + std::to_string(index) + ", which does not exist");
      return nullptr;
    }
    return &gltf_.accessors[index];
  }

  // Copies the bytes with memcpy because a position in a byte buffer need not be aligned for a
  // wider type. The default case takes four bytes, so the kind has to be checked before the call.
  static std::uint32_t ReadUInt(const unsigned char* at, int type) {
    switch (type) {
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: return *at;
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
        std::uint16_t v;
        std::memcpy(&v, at, 2);
        return v;
      }
      default: {
        std::uint32_t v;
        std::memcpy(&v, at, 4);
        return v;
      }
    }
  }

  // Converts one component to float. Normalised unsigned values are divided by their maximum, so
  // byte 255 becomes 1; normalised signed values end up in -1 to 1.
  static float ReadFloat(const unsigned char* at, int type, bool normalized) {
    switch (type) {
      case TINYGLTF_COMPONENT_TYPE_FLOAT: {
        float v;
        std::memcpy(&v, at, 4);
        return v;
      }
      case TINYGLTF_COMPONENT_TYPE_BYTE: {
        auto v = static_cast<float>(static_cast<std::int8_t>(*at));
        // The signed range has one more negative value than positive ones: -128 / 127 is about
        // -1.008, so it is clamped to -1. The 16-bit case below does the same for -32768.
        return normalized ? std::max(v / 127.0f, -1.0f) : v;
      }
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: {
        auto v = static_cast<float>(*at);
        return normalized ? v / 255.0f : v;
      }
      case TINYGLTF_COMPONENT_TYPE_SHORT: {
        std::int16_t raw;
        std::memcpy(&raw, at, 2);
        auto v = static_cast<float>(raw);
        return normalized ? std::max(v / 32767.0f, -1.0f) : v;
      }
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
        std::uint16_t raw;
        std::memcpy(&raw, at, 2);
        auto v = static_cast<float>(raw);
        return normalized ? v / 65535.0f : v;
      }
      default: {
        std::uint32_t raw;
        std::memcpy(&raw, at, 4);
        return static_cast<float>(raw);
      }
    }
  }

  // Finds `count` elements of `components` components of the accessor's kind in a buffer view, checking that every
  // byte lies inside the buffer.
  bool Locate(const tinygltf::Accessor& accessor, int viewIndex, std::size_t offset, std::size_t count, int components,
              const unsigned char*& base, std::size_t& stride, const char* what, int componentType = -1) {
    if (viewIndex < 0 || viewIndex >= static_cast<int>(gltf_.bufferViews.size()))
      return Fail(what, "names a buffer view that does not exist");
    const auto& view = gltf_.bufferViews[viewIndex];
    if (view.buffer < 0 || view.buffer >= static_cast<int>(gltf_.buffers.size()))
      return Fail(what, "names a buffer that does not exist");
    const auto& buffer = gltf_.buffers[view.buffer].data;
    // Sparse indices have a component kind of their own, passed in by ReadSparse; with the default
    // of -1 the accessor's kind applies.
    int type = componentType < 0 ? accessor.componentType : componentType;
    int size = tinygltf::GetComponentSizeInBytes(static_cast<std::uint32_t>(type));
    if (size <= 0) return Fail(what, "has an unknown component type");
    std::size_t element = static_cast<std::size_t>(size) * components;
    // A byteStride of zero means tightly packed elements, so the step is the element itself.
    stride = view.byteStride ? view.byteStride : element;
    // A given stride must hold a whole element and be a multiple of the component size. For three
    // floats, 12 bytes, a stride of 16 passes while 8 and 14 are refused.
    if (view.byteStride && (view.byteStride < element || view.byteStride % size))
      return Fail(what, "has a stride that does not fit its elements");
    // With no elements, count - 1 below would wrap around. The null base is harmless because the
    // callers' loops then run zero times.
    if (count == 0) {
      base = nullptr;
      return true;
    }
    // The last element needs only its own bytes, not a full stride. Three elements of 12 bytes at
    // a stride of 32 need 2 * 32 + 12 = 76 bytes, not 96, which lets interleaved data end right
    // after its last value.
    std::size_t needed = offset + stride * (count - 1) + element;
    if (view.byteOffset + view.byteLength > buffer.size() || needed > view.byteLength)
      return Fail(what, "reaches past the end of its buffer");
    base = buffer.data() + view.byteOffset + offset;
    return true;
  }

  // Fills `out`, which the caller has already sized to count * components floats. Stride and
  // component kind come from the accessor, so packed and interleaved buffers are read by the same
  // loop.
  bool ReadDense(const tinygltf::Accessor& accessor, int components, float* out, const char* what) {
    const unsigned char* base = nullptr;
    std::size_t stride = 0;
    if (!Locate(accessor, accessor.bufferView, accessor.byteOffset, accessor.count, components, base, stride, what))
      return false;
    std::size_t size = tinygltf::GetComponentSizeInBytes(static_cast<std::uint32_t>(accessor.componentType));
    for (std::size_t i = 0; i < accessor.count; ++i)
      for (int c = 0; c < components; ++c)
        out[i * components + c] = ReadFloat(base + i * stride + c * size, accessor.componentType, accessor.normalized);
    return true;
  }

  // Overwrites single elements of an already filled array. With three components, a sparse index
  // of 3 replaces out[9] to out[11] and leaves the rest alone, so it has to run after the dense
  // data.
  bool ReadSparse(const tinygltf::Accessor& accessor, int components, float* out, const char* what) {
    const auto& sparse = accessor.sparse;
    if (sparse.count < 0 || static_cast<std::size_t>(sparse.count) > accessor.count)
      return Fail(what, "has more sparse values than elements");
    auto count = static_cast<std::size_t>(sparse.count);
    const unsigned char* indexBase = nullptr;
    const unsigned char* valueBase = nullptr;
    std::size_t indexStride = 0, valueStride = 0;
    int indexType = sparse.indices.componentType;
    if (indexType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE && indexType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT &&
        indexType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT)
      return Fail(what, "has sparse indices that are not unsigned integers");
    // Two parallel arrays are located: the indices, one component each in their own kind, and the
    // values, laid out like the accessor's elements. Both hold `count` entries.
    if (!Locate(accessor, sparse.indices.bufferView, sparse.indices.byteOffset, count, 1, indexBase, indexStride, what,
                indexType) ||
        !Locate(accessor, sparse.values.bufferView, sparse.values.byteOffset, count, components, valueBase, valueStride,
                what))
      return false;
    std::size_t size = tinygltf::GetComponentSizeInBytes(static_cast<std::uint32_t>(accessor.componentType));
    for (std::size_t i = 0; i < count; ++i) {
      std::uint32_t target = ReadUInt(indexBase + i * indexStride, indexType);
      // The index comes from the file's data, so it is checked before it is used to write into
      // `out`.
      if (target >= accessor.count) return Fail(what, "has a sparse index past its end");
      for (int c = 0; c < components; ++c)
        out[target * components + c] =
            ReadFloat(valueBase + i * valueStride + c * size, accessor.componentType, accessor.normalized);
    }
    return true;
  }

  const tinygltf::Model& gltf_;
  std::string& error_;
};

// Groups a flat array into vectors of N components: six floats become two Vec3. The division drops
// a remainder, but Reader::Floats has already made the length a multiple of the component count
// passed to it. V must offer operator[] for N components.
template <class V, int N>
std::vector<V> Pack(const std::vector<float>& flat) {
  std::vector<V> out(flat.size() / N);
  for (std::size_t i = 0; i < out.size(); ++i)
    for (int c = 0; c < N; ++c) out[i][c] = flat[i * N + c];
  return out;
}

/// Builds the engine's model from tinygltf's, converting space once.
class Converter {
 public:
  // The reader gets the same error string as the converter, so a message from either ends up in
  // one place.
  Converter(const tinygltf::Model& gltf, Model& model, std::string& error)
      : gltf_(gltf), model_(model), error_(error), reader_(gltf, error) {}

  // Runs the steps in order and stops at the first failure. The order is needed: materials look up
  // images, primitives look up materials, nodes look up meshes, skins and animations look up
  // nodes, and weight channels also need the mesh of their node. Each lookup checks against the
  // list that the earlier step filled.
  bool Run() { return Images() && Materials() && Meshes() && Nodes() && Skins() && Animations(); }

 private:
  // Adds one entry for each glTF image, decoded or not, so that glTF image indices stay valid as
  // indices into model_.images.
  bool Images() {
    std::string dir = DirectoryOf(model_.path);
    for (const auto& image : gltf_.images) {
      Model::Image out;
      // Only an external picture gets a path, relative to the model's folder: "skin%20a.png"
      // beside "models/fox.gltf" becomes "models/skin a.png". Pictures inside a buffer have no uri
      // and data URIs carry the bytes themselves, so neither names a file.
      if (!image.uri.empty() && image.uri.rfind("data:", 0) != 0)
        out.path = dir.empty() ? DecodeUri(image.uri) : dir + "/" + DecodeUri(image.uri);
      // Pixels are taken only when they have the layout DecodePicture produces and exactly the
      // size that the dimensions call for. Otherwise the image stays without pixels and keeps just
      // its path, if it has one.
      bool decoded = image.component == 4 && image.bits == 8 && image.width > 0 && image.height > 0 &&
                     image.image.size() == static_cast<std::size_t>(image.width) * image.height * 4;
      if (decoded) {
        out.width = image.width;
        out.height = image.height;
        out.pixels = image.image;
      }
      model_.images.push_back(std::move(out));
    }
    return true;
  }

  // Follows a texture to its image. -1 stands for no image, both when the material has no such
  // texture and when an index is out of range, so a bad reference does not fail the load.
  int ImageOfTexture(int texture) const {
    if (texture < 0 || texture >= static_cast<int>(gltf_.textures.size())) return -1;
    int source = gltf_.textures[texture].source;
    return source >= 0 && source < static_cast<int>(model_.images.size()) ? source : -1;
  }

  bool Materials() {
    for (const auto& material : gltf_.materials) {
      Model::Material out;
      out.name = material.name;
      const auto& pbr = material.pbrMetallicRoughness;
      // The factor arrays are copied only at their full length; otherwise the Model::Material
      // default stays in place.
      if (pbr.baseColorFactor.size() == 4)
        out.baseColor = Color(static_cast<float>(pbr.baseColorFactor[0]), static_cast<float>(pbr.baseColorFactor[1]),
                              static_cast<float>(pbr.baseColorFactor[2]), static_cast<float>(pbr.baseColorFactor[3]));
      out.baseColorImage = ImageOfTexture(pbr.baseColorTexture.index);
      out.normalImage = ImageOfTexture(material.normalTexture.index);
      out.metallic = static_cast<float>(pbr.metallicFactor);
      out.roughness = static_cast<float>(pbr.roughnessFactor);
      if (material.emissiveFactor.size() == 3)
        out.emissive =
            Color(static_cast<float>(material.emissiveFactor[0]), static_cast<float>(material.emissiveFactor[1]),
                  static_cast<float>(material.emissiveFactor[2]), 1);
      // An alpha mode other than MASK or BLEND is treated as opaque.
      out.alphaMode = material.alphaMode == "MASK"    ? Model::AlphaMode::Mask
                      : material.alphaMode == "BLEND" ? Model::AlphaMode::Blend
                                                      : Model::AlphaMode::Opaque;
      out.alphaCutoff = static_cast<float>(material.alphaCutoff);
      out.doubleSided = material.doubleSided;
      model_.materials.push_back(std::move(out));
    }
    return true;
  }

  // Gives the accessor index for an attribute, or -1 when the map does not have it. Primitives and
  // their morph targets share this lookup.
  static int Attribute(const std::map<std::string, int>& attributes, const char* name) {
    auto found = attributes.find(name);
    return found == attributes.end() ? -1 : found->second;
  }

  // Reads one Vec3 per vertex and insists on `count` of them. The mirror is linear, so the same
  // flip is right for positions, normals and the offsets of morph targets.
  bool Vectors3(int accessor, std::size_t count, std::vector<Vec3>& out, bool mirror, const char* what) {
    std::vector<float> flat;
    if (!reader_.Floats(accessor, 3, flat, what)) return false;
    out = Pack<Vec3, 3>(flat);
    if (out.size() != count) return reader_.Fail(what, "has another count than POSITION");
    if (mirror)
      for (auto& v : out) v = MirrorVector(v);
    return true;
  }

  // Turns lists, strips and fans into one plain triangle list. A primitive without indices is
  // given 0, 1, 2 and so on, so the rest of the function has just one case to handle.
  bool Indices(const tinygltf::Primitive& primitive, std::size_t vertexCount, std::vector<std::uint32_t>& out) {
    std::vector<std::uint32_t> raw;
    if (primitive.indices >= 0) {
      if (!reader_.UInts(primitive.indices, 1, raw, "indices")) return false;
    } else {
      raw.resize(vertexCount);
      for (std::size_t i = 0; i < vertexCount; ++i) raw[i] = static_cast<std::uint32_t>(i);
    }
    // Checked before triangles are built, so the output holds only indices below vertexCount.
    for (auto index : raw)
      if (index >= vertexCount) return reader_.Fail("indices", "name a vertex past the last");
    int mode = primitive.mode < 0 ? TINYGLTF_MODE_TRIANGLES : primitive.mode;
    out.clear();
    auto triangle = [&out](std::uint32_t a, std::uint32_t b, std::uint32_t c) {
      if (a == b || b == c || a == c) return;  // degenerate joins of strips
      // The mirror only renames the axes: a face that turns counter-clockwise toward a viewer in the file still does
      // in the engine, so the corners keep their order.
      out.insert(out.end(), {a, b, c});
    };
    if (mode == TINYGLTF_MODE_TRIANGLES) {
      // Corners left over after the last full triangle are dropped: seven indices give two
      // triangles.
      for (std::size_t i = 0; i + 2 < raw.size(); i += 3) triangle(raw[i], raw[i + 1], raw[i + 2]);
    } else if (mode == TINYGLTF_MODE_TRIANGLE_STRIP) {
      // Each further index of a strip adds a triangle, and the odd ones swap their first two
      // corners to keep the same winding. Indices 0, 1, 2, 3 give (0, 1, 2) and (2, 1, 3).
      for (std::size_t i = 0; i + 2 < raw.size(); ++i)
        if (i % 2 == 0)
          triangle(raw[i], raw[i + 1], raw[i + 2]);
        else
          triangle(raw[i + 1], raw[i], raw[i + 2]);
    } else if (mode == TINYGLTF_MODE_TRIANGLE_FAN) {
      // All triangles of a fan share the first index: 0, 1, 2, 3 give (1, 2, 0) and (2, 3, 0).
      for (std::size_t i = 1; i + 1 < raw.size(); ++i) triangle(raw[i], raw[i + 1], raw[0]);
    }
    return true;
  }

  // Reads one drawable part. POSITION is required, and its count is the vertex count that the
  // other data is measured against. On false, `out` may be partly filled and the caller discards
  // it.
  bool ReadPrimitive(const tinygltf::Primitive& primitive, Model::Primitive& out) {
    const auto& attributes = primitive.attributes;
    int position = Attribute(attributes, "POSITION");
    if (position < 0) return reader_.Fail("a primitive", "has no POSITION");
    std::size_t count = reader_.Count(position);
    if (!Vectors3(position, count, out.positions, true, "POSITION")) return false;
    if (int normal = Attribute(attributes, "NORMAL"); normal >= 0)
      if (!Vectors3(normal, count, out.normals, true, "NORMAL")) return false;
    if (int tangent = Attribute(attributes, "TANGENT"); tangent >= 0) {
      std::vector<float> flat;
      if (!reader_.Floats(tangent, 4, flat, "TANGENT")) return false;
      out.tangents = Pack<Vec4, 4>(flat);
      // The w of a tangent gives the side of the bitangent, cross(normal, tangent) * w. A mirror
      // reverses a cross product, so w changes sign too. With normal (0, 0, 1), tangent (1, 0, 0)
      // and w 1 the bitangent is (0, 1, 0); mirrored, the cross product gives (0, -1, 0) and w -1
      // turns it back.
      for (auto& t : out.tangents) t = Vec4(MirrorVector(Vec3(t)), -t.w);
    }
    if (int color = Attribute(attributes, "COLOR_0"); color >= 0) {
      std::vector<float> flat;
      int components = gltf_.accessors[color].type == TINYGLTF_TYPE_VEC3 ? 3 : 4;
      if (!reader_.Floats(color, components, flat, "COLOR_0")) return false;
      out.colors.resize(flat.size() / components);
      for (std::size_t i = 0; i < out.colors.size(); ++i) {
        const float* c = &flat[i * components];
        // Colours stored with three components get an alpha of 1.
        out.colors[i] = Color(c[0], c[1], c[2], components == 4 ? c[3] : 1.0f);
      }
    }
    for (auto [name, target] : {std::pair{"TEXCOORD_0", &out.uvs}, std::pair{"TEXCOORD_1", &out.uvs2}}) {
      if (int uv = Attribute(attributes, name); uv >= 0) {
        std::vector<float> flat;
        if (!reader_.Floats(uv, 2, flat, name)) return false;
        *target = Pack<Vec2, 2>(flat);
      }
    }
    if (int joints = Attribute(attributes, "JOINTS_0"); joints >= 0) {
      std::vector<std::uint32_t> flat;
      if (!reader_.UInts(joints, 4, flat, "JOINTS_0")) return false;
      out.joints.resize(flat.size() / 4);
      // Joints are kept in 16 bits. A larger value is clamped to 65535 because a plain cast would
      // wrap, turning 65536 into joint 0.
      for (std::size_t i = 0; i < out.joints.size(); ++i)
        for (int c = 0; c < 4; ++c)
          out.joints[i][c] = static_cast<std::uint16_t>(std::min<std::uint32_t>(flat[i * 4 + c], 65535));
    }
    if (int weights = Attribute(attributes, "WEIGHTS_0"); weights >= 0) {
      std::vector<float> flat;
      if (!reader_.Floats(weights, 4, flat, "WEIGHTS_0")) return false;
      out.weights = Pack<Vec4, 4>(flat);
      // Scales the four weights to a sum of 1: (2, 1, 1, 0) becomes (0.5, 0.25, 0.25, 0). When the
      // sum is not positive the vertex is bound wholly to its first joint, which also avoids
      // dividing by zero.
      for (auto& w : out.weights) {
        float sum = w.x + w.y + w.z + w.w;
        w = sum > 0 ? w / sum : Vec4(1, 0, 0, 0);
      }
    }
    for (auto* list : {&out.normals, &out.positions})
      if (!list->empty() && list->size() != count)
        return reader_.Fail("a primitive", "has attributes of unequal counts");
    if ((!out.joints.empty() && out.joints.size() != count) || (!out.weights.empty() && out.weights.size() != count) ||
        (!out.uvs.empty() && out.uvs.size() != count) || (!out.colors.empty() && out.colors.size() != count))
      return reader_.Fail("a primitive", "has attributes of unequal counts");
    // Joints and weights are only of use together, so this fails when either one is there without
    // the other, with the same message in both cases.
    if (out.joints.empty() != out.weights.empty()) return reader_.Fail("a primitive", "has joints without weights");
    // Morph targets hold offsets from the base shape. Without POSITION the offsets are zeros, one
    // per vertex; without NORMAL the list stays empty.
    for (const auto& target : primitive.targets) {
      Model::MorphTarget morph;
      if (int p = Attribute(target, "POSITION"); p >= 0) {
        if (!Vectors3(p, count, morph.positions, true, "a morph target's POSITION")) return false;
      } else {
        morph.positions.assign(count, Vec3(0));
      }
      if (int n = Attribute(target, "NORMAL"); n >= 0)
        if (!Vectors3(n, count, morph.normals, true, "a morph target's NORMAL")) return false;
      out.targets.push_back(std::move(morph));
    }
    if (!Indices(primitive, count, out.indices)) return false;
    // A missing or unknown material becomes -1 and does not fail the mesh.
    out.material = primitive.material >= 0 && primitive.material < static_cast<int>(model_.materials.size())
                       ? primitive.material
                       : -1;
    const auto& extras = primitive.extras;
    // The flag counts only when it is a real boolean in the extras; other types leave it false.
    out.flatFaces = extras.IsObject() && extras.Has("flatFaces") && extras.Get("flatFaces").IsBool() &&
                    extras.Get("flatFaces").Get<bool>();
    return true;
  }

  // Adds one mesh per glTF mesh, even when all its primitives are skipped, so that node.mesh can
  // be used unchanged as an index.
  bool Meshes() {
    for (const auto& mesh : gltf_.meshes) {
      Model::Mesh out;
      out.name = mesh.name;
      std::size_t targets = 0;
      for (const auto& primitive : mesh.primitives) {
        int mode = primitive.mode < 0 ? TINYGLTF_MODE_TRIANGLES : primitive.mode;
        if (mode != TINYGLTF_MODE_TRIANGLES && mode != TINYGLTF_MODE_TRIANGLE_STRIP &&
            mode != TINYGLTF_MODE_TRIANGLE_FAN)
          continue;  // points and lines are not drawn
        Model::Primitive part;
        if (!ReadPrimitive(primitive, part)) {
          // Puts the mesh name in front of what the reader recorded, giving for example: mesh
          // "body": a primitive has no POSITION.
          error_ = "mesh \"" + mesh.name + "\": " + error_;
          return false;
        }
        targets = std::max(targets, part.targets.size());
        out.primitives.push_back(std::move(part));
      }
      // Brings the parts of a mesh to the same number of morph targets, so one list of weights
      // fits them all. If one part has two targets and another none, the second gets two that move
      // nothing.
      for (auto& part : out.primitives)
        part.targets.resize(targets, Model::MorphTarget{std::vector<Vec3>(part.positions.size(), Vec3(0)), {}});
      // The length of this list is the mesh's number of blend shapes; ReadChannel uses it as the
      // width of a weights key. Starting weights missing from the file are 0 and surplus ones are
      // ignored.
      out.weights.assign(targets, 0.0f);
      for (std::size_t i = 0; i < targets && i < mesh.weights.size(); ++i)
        out.weights[i] = static_cast<float>(mesh.weights[i]);
      if (mesh.extras.IsObject() && mesh.extras.Has("targetNames")) {
        const auto& names = mesh.extras.Get("targetNames");
        for (int i = 0; names.IsArray() && i < static_cast<int>(names.ArrayLen()); ++i)
          if (names.Get(i).IsString()) out.targetNames.push_back(names.Get(i).Get<std::string>());
      }
      // Cuts surplus names and adds empty ones up to the number of targets; the loop below then
      // fills the empty ones by position, such as "shape1" for the second target.
      out.targetNames.resize(targets);
      for (std::size_t i = 0; i < targets; ++i)
        if (out.targetNames[i].empty()) out.targetNames[i] = "shape" + std::to_string(i);
      model_.meshes.push_back(std::move(out));
    }
    return true;
  }

  // Splits a matrix into translation, rotation and scale: the fourth column is the translation and
  // the lengths of the first three are the scales. Shear has no place in a node and is not kept.
  static void Decompose(const Mat4& m, Model::Node& node) {
    node.translation = Vec3(m[3]);
    Vec3 columns[3] = {Vec3(m[0]), Vec3(m[1]), Vec3(m[2])};
    node.scale = Vec3(glm::length(columns[0]), glm::length(columns[1]), glm::length(columns[2]));
    // A negative determinant means that the matrix reflects, which a quaternion cannot express, so
    // the sign is moved into the x scale. For a flip of y the scale becomes (-1, 1, 1) and the
    // rotation a half turn about z, which together give the same matrix.
    if (glm::dot(glm::cross(columns[0], columns[1]), columns[2]) < 0) node.scale.x = -node.scale.x;
    glm::mat3 rotation(1);
    // An axis scaled to zero has no direction left to divide out, so its column stays that of the
    // identity.
    for (int c = 0; c < 3; ++c)
      if (node.scale[c] != 0) rotation[c] = columns[c] / node.scale[c];
    node.rotation = glm::normalize(glm::quat_cast(rotation));
  }

  // Fills the nodes at their glTF indices, links parents and children, checks that the links form
  // a tree and then picks the roots. The list is sized at the start because a child can come later
  // in the file than its parent.
  bool Nodes() {
    int count = static_cast<int>(gltf_.nodes.size());
    model_.nodes.resize(count);
    for (int i = 0; i < count; ++i) {
      const auto& node = gltf_.nodes[i];
      auto& out = model_.nodes[i];
      out.name = node.name.empty() ? "node" + std::to_string(i) : node.name;
      if (node.matrix.size() == 16) {
        Mat4 m;
        // glTF stores matrices column by column and Mat4 is indexed by column first, so value 12
        // lands in m[3][0], the x of the translation.
        for (int c = 0; c < 16; ++c) m[c / 4][c % 4] = static_cast<float>(node.matrix[c]);
        Decompose(MirrorMatrix(m), out);
      } else {
        if (node.translation.size() == 3)
          out.translation = MirrorVector(Vec3(node.translation[0], node.translation[1], node.translation[2]));
        // glTF stores x, y, z, w while Quat takes w first, hence the index 3 in front. The result
        // is normalised because file values may be slightly off unit length.
        if (node.rotation.size() == 4)
          out.rotation = glm::normalize(
              MirrorRotation(Quat(static_cast<float>(node.rotation[3]), static_cast<float>(node.rotation[0]),
                                  static_cast<float>(node.rotation[1]), static_cast<float>(node.rotation[2]))));
        // Scale needs no mirroring: flipping x before and after scaling along the axes cancels
        // out.
        if (node.scale.size() == 3) out.scale = Vec3(node.scale[0], node.scale[1], node.scale[2]);
      }
      out.mesh = node.mesh >= 0 && node.mesh < static_cast<int>(model_.meshes.size()) ? node.mesh : -1;
      // Checked against the glTF list because Skins() has not run yet and model_.skins is still
      // empty.
      out.skin = node.skin >= 0 && node.skin < static_cast<int>(gltf_.skins.size()) ? node.skin : -1;
      for (double w : node.weights) out.weights.push_back(static_cast<float>(w));
      for (int child : node.children) {
        if (child < 0 || child >= count || child == i)
          return reader_.Fail("a node", "names a child that does not exist");
        // A parent already set means that the child was listed before, by another node or twice by
        // this one; either way the links would no longer be a tree.
        if (model_.nodes[child].parent >= 0) return reader_.Fail("a node", "has two parents");
        model_.nodes[child].parent = i;
        out.children.push_back(child);
      }
    }
    // A cycle would leave a node whose chain of parents never ends.
    for (int i = 0; i < count; ++i) {
      // A chain without repeats has fewer than `count` parents, so going past `count` steps proves
      // a loop. Two nodes that name each other reach step 3 with a count of 2 and are refused.
      // NodeToModel follows the same links without a limit and depends on this check.
      int steps = 0;
      for (int at = model_.nodes[i].parent; at >= 0; at = model_.nodes[at].parent)
        if (++steps > count) return reader_.Fail("the node tree", "has a cycle");
    }
    // Without a default scene the first one is used. If the file has no scenes, or the default
    // does not exist, all nodes without a parent become roots.
    int scene = gltf_.defaultScene >= 0 ? gltf_.defaultScene : (gltf_.scenes.empty() ? -1 : 0);
    if (scene >= 0 && scene < static_cast<int>(gltf_.scenes.size())) {
      // A scene entry that is out of range or has a parent is passed over, since a node with a
      // parent is already reached through it.
      for (int root : gltf_.scenes[scene].nodes)
        if (root >= 0 && root < count && model_.nodes[root].parent < 0) model_.roots.push_back(root);
    } else {
      for (int i = 0; i < count; ++i)
        if (model_.nodes[i].parent < 0) model_.roots.push_back(i);
    }
    return true;
  }

  bool Skins() {
    for (const auto& skin : gltf_.skins) {
      Model::Skin out;
      out.name = skin.name;
      // The order of the joints is kept, because the inverse bind matrices are matched to them by
      // position.
      for (int joint : skin.joints) {
        if (joint < 0 || joint >= static_cast<int>(model_.nodes.size()))
          return reader_.Fail("a skin", "names a joint that does not exist");
        out.joints.push_back(joint);
      }
      out.skeleton = skin.skeleton >= 0 && skin.skeleton < static_cast<int>(model_.nodes.size()) ? skin.skeleton : -1;
      // Without matrices in the file each joint gets the identity, as glTF defines.
      out.inverseBindMatrices.assign(out.joints.size(), Mat4(1));
      if (skin.inverseBindMatrices >= 0) {
        std::vector<float> flat;
        if (!reader_.Floats(skin.inverseBindMatrices, 16, flat, "inverseBindMatrices")) return false;
        // More matrices than joints are accepted and the surplus is ignored; fewer would leave
        // joints without one.
        if (flat.size() < out.joints.size() * 16)
          return reader_.Fail("inverseBindMatrices", "has fewer matrices than joints");
        for (std::size_t j = 0; j < out.joints.size(); ++j) {
          Mat4 m;
          for (int c = 0; c < 16; ++c) m[c / 4][c % 4] = flat[j * 16 + c];
          // The vertices and the nodes are mirrored already, so these matrices have to be taken
          // into the same space or the skin would be torn from its skeleton.
          out.inverseBindMatrices[j] = MirrorMatrix(m);
        }
      }
      model_.skins.push_back(std::move(out));
    }
    return true;
  }

  // Adds one channel to the clip. True also covers channels that are passed over because they
  // would move nothing or have an unknown path; false means that the file is broken and the whole
  // load fails.
  bool ReadChannel(const tinygltf::Animation& animation, const tinygltf::AnimationChannel& channel,
                   Model::Animation& out) {
    if (channel.target_node < 0) return true;  // driven by an extension this importer does not know
    if (channel.target_node >= static_cast<int>(model_.nodes.size()))
      return reader_.Fail("a channel", "targets a node that does not exist");
    if (channel.sampler < 0 || channel.sampler >= static_cast<int>(animation.samplers.size()))
      return reader_.Fail("a channel", "names a sampler that does not exist");
    const auto& sampler = animation.samplers[channel.sampler];
    Model::Channel result;
    result.node = channel.target_node;
    int width = 3;
    if (channel.target_path == "translation") {
      result.path = Model::Path::Translation;
    } else if (channel.target_path == "rotation") {
      result.path = Model::Path::Rotation;
      width = 4;
    } else if (channel.target_path == "scale") {
      result.path = Model::Path::Scale;
    } else if (channel.target_path == "weights") {
      result.path = Model::Path::Weights;
      int mesh = model_.nodes[result.node].mesh;
      // A weights key holds one value per blend shape, so its width comes from the mesh that
      // Meshes() and Nodes() have already set up.
      width = mesh >= 0 ? static_cast<int>(model_.meshes[mesh].weights.size()) : 0;
      if (width == 0) return true;  // weights of a node without blend shapes move nothing
    } else {
      return true;
    }
    result.interpolation = sampler.interpolation == "STEP"          ? Model::Interpolation::Step
                           : sampler.interpolation == "CUBICSPLINE" ? Model::Interpolation::CubicSpline
                                                                    : Model::Interpolation::Linear;
    if (!reader_.Floats(sampler.input, 1, result.times, "an animation's times")) return false;
    if (result.times.empty()) return true;
    // Equal neighbouring times are allowed. Writing the test as a negated >= also refuses NaN, for
    // which every comparison is false.
    for (std::size_t i = 1; i < result.times.size(); ++i)
      if (!(result.times[i] >= result.times[i - 1])) return reader_.Fail("an animation's times", "are not ascending");
    // The loop above compares neighbours only, so a single NaN key or an infinite time is caught
    // here.
    for (float t : result.times)
      if (!std::isfinite(t)) return reader_.Fail("an animation's times", "are not finite");
    // Floats would check this index too, but the accessor is read directly just below, before that
    // call.
    if (sampler.output < 0 || sampler.output >= static_cast<int>(gltf_.accessors.size()))
      return reader_.Fail("a sampler", "names an output that does not exist");
    std::vector<float> flat;
    const tinygltf::Accessor& output = gltf_.accessors[sampler.output];
    int components = tinygltf::GetNumComponentsInType(static_cast<std::uint32_t>(output.type));
    if (result.path == Model::Path::Weights && components != 1)
      return reader_.Fail("an animation's weights", "must be scalars");
    if (!reader_.Floats(sampler.output, result.path == Model::Path::Weights ? 1 : width, flat, "an animation's values"))
      return false;
    // A cubic spline stores three values per key: in-tangent, value and out-tangent. A rotation
    // with 5 keys needs 4 * 5 = 20 floats, or 60 as a cubic spline.
    std::size_t perKey =
        static_cast<std::size_t>(width) * (result.interpolation == Model::Interpolation::CubicSpline ? 3 : 1);
    if (flat.size() != perKey * result.times.size())
      return reader_.Fail("an animation's values", "do not match its key count");
    // Translation and rotation keys are mirrored like the nodes they drive, while scales and
    // weights stay as they are. Cubic tangents go through the same loops, which is right because
    // both mirrors only flip signs.
    if (result.path == Model::Path::Translation) {
      for (std::size_t i = 0; i < flat.size(); i += 3)
        for (int c = 0; c < 3; ++c) flat[i + c] *= kMirror[c];
    } else if (result.path == Model::Path::Rotation) {
      for (std::size_t i = 0; i < flat.size(); i += 4) {
        Quat q = MirrorRotation(Quat(flat[i + 3], flat[i], flat[i + 1], flat[i + 2]));
        flat[i] = q.x;
        flat[i + 1] = q.y;
        flat[i + 2] = q.z;
        flat[i + 3] = q.w;
      }
    }
    result.values = std::move(flat);
    // The clip lasts until the latest key of its channels; times are ascending, so the last one is
    // the largest of this channel.
    out.length = std::max(out.length, result.times.back());
    out.channels.push_back(std::move(result));
    return true;
  }

  // Reads the optional loop flag and event markers. Data of the wrong type is ignored and does not
  // fail the load: an event without a name is skipped, and other missing fields keep their
  // Model::ClipEvent defaults.
  static void Extras(const tinygltf::Value& extras, Model::Animation& out) {
    if (!extras.IsObject()) return;
    if (extras.Has("loop") && extras.Get("loop").IsBool()) out.loop = extras.Get("loop").Get<bool>();
    if (!extras.Has("events")) return;
    const auto& events = extras.Get("events");
    for (int i = 0; events.IsArray() && i < static_cast<int>(events.ArrayLen()); ++i) {
      const auto& event = events.Get(i);
      if (!event.IsObject() || !event.Has("name") || !event.Get("name").IsString()) continue;
      Model::ClipEvent marker;
      marker.name = event.Get("name").Get<std::string>();
      if (event.Has("time") && event.Get("time").IsNumber())
        marker.time = static_cast<float>(event.Get("time").GetNumberAsDouble());
      if (event.Has("number") && event.Get("number").IsNumber())
        marker.number = static_cast<float>(event.Get("number").GetNumberAsDouble());
      if (event.Has("text") && event.Get("text").IsString()) marker.text = event.Get("text").Get<std::string>();
      out.events.push_back(std::move(marker));
    }
  }

  bool Animations() {
    for (std::size_t a = 0; a < gltf_.animations.size(); ++a) {
      const auto& animation = gltf_.animations[a];
      Model::Animation out;
      out.name = animation.name.empty() ? "clip" + std::to_string(a) : animation.name;
      for (const auto& channel : animation.channels)
        if (!ReadChannel(animation, channel, out)) {
          // Puts the clip name in front of the reader's message, as Meshes() does for meshes.
          error_ = "animation \"" + out.name + "\": " + error_;
          return false;
        }
      Extras(animation.extras, out);
      // Puts the markers in time order; the stable sort keeps those with equal times in the order
      // of the file.
      std::stable_sort(out.events.begin(), out.events.end(),
                       [](const Model::ClipEvent& x, const Model::ClipEvent& y) { return x.time < y.time; });
      model_.animations.push_back(std::move(out));
    }
    return true;
  }

  const tinygltf::Model& gltf_;
  Model& model_;
  std::string& error_;
  // Declared last and built from the constructor's arguments; it writes to the same string as
  // error_.
  Reader reader_;
};

}  // namespace

// Searches in order, so the first of several equal names wins; -1 when there is none. The node and
// animation lookups below work the same way.
int Model::Mesh::TargetIndex(std::string_view targetName) const {
  for (std::size_t i = 0; i < targetNames.size(); ++i)
    if (targetNames[i] == targetName) return static_cast<int>(i);
  return -1;
}

int Model::NodeIndex(std::string_view nodeName) const {
  for (std::size_t i = 0; i < nodes.size(); ++i)
    if (nodes[i].name == nodeName) return static_cast<int>(i);
  return -1;
}

int Model::AnimationIndex(std::string_view animationName) const {
  for (std::size_t i = 0; i < animations.size(); ++i)
    if (animations[i].name == animationName) return static_cast<int>(i);
  return -1;
}

// Walks from the node up to its root, putting each parent's transform on the left so that the
// child's is applied first. A child at (1, 0, 0) under a root at (0, 1, 0) has its origin at (1,
// 1, 0). An index out of range gives the identity.
Mat4 Model::NodeToModel(int node) const {
  Mat4 result(1);
  for (int at = node; at >= 0 && at < static_cast<int>(nodes.size()); at = nodes[at].parent)
    result = TRS(nodes[at].translation, nodes[at].rotation, nodes[at].scale) * result;
  return result;
}

// Parses the bytes and converts the result. On failure it returns null and sets `error`, starting
// with the path; warnings are only logged. The path also gives the folder in which external
// buffers and pictures are looked up.
std::shared_ptr<Model> Model::FromBytes(const std::string& path, std::string_view bytes, std::string& error) {
  tinygltf::TinyGLTF loader;
  // The callbacks must be in place before loading, since the loader fetches external files and
  // decodes pictures while it parses.
  loader.SetFsCallbacks(tinygltf::FsCallbacks{&ContentFileExists, &KeepPath, &ReadContentFile, &RefuseWrite, nullptr});
  loader.SetImageLoader(&DecodePicture, nullptr);
  tinygltf::Model gltf;
  std::string problems, warnings;
  std::string dir = DirectoryOf(path);
  // Binary files start with the four letters "glTF". The content decides, not the file extension,
  // and the length is tested first so that shorter input is not read past its end.
  bool binary = bytes.size() >= 4 && std::memcmp(bytes.data(), "glTF", 4) == 0;
  bool read = false;
  if (binary) {
    read =
        loader.LoadBinaryFromMemory(&gltf, &problems, &warnings, reinterpret_cast<const unsigned char*>(bytes.data()),
                                    static_cast<unsigned int>(bytes.size()), dir);
  } else {
    read = loader.LoadASCIIFromString(&gltf, &problems, &warnings, bytes.data(),
                                      static_cast<unsigned int>(bytes.size()), dir);
  }
  if (!read) {
    while (!problems.empty() && problems.back() == '\n') problems.pop_back();
    error = path + ": " + (problems.empty() ? std::string("not a glTF 2.0 file") : problems);
    return nullptr;
  }
  if (!warnings.empty()) {
    while (!warnings.empty() && warnings.back() == '\n') warnings.pop_back();
    // Joins several warnings into one log line: two lines "a" and "b" become "a;b".
    std::replace(warnings.begin(), warnings.end(), '\n', ';');
    Log::Warning("{}: {}", path, warnings);
  }
  auto model = std::make_shared<Model>();
  // Has to be set before the conversion, because Images() derives the folder of the pictures from
  // it.
  model->path = path;
  std::string why;
  // On failure the half-built model is dropped with its pointer, so callers get a complete model
  // or null.
  if (!Converter(gltf, *model, why).Run()) {
    error = path + ": " + why;
    return nullptr;
  }
  return model;
}

// Reads the file through the content folders and hands the bytes to FromBytes. A failed read is
// reported in the same form, the path and then the reason, with null returned.
std::shared_ptr<Model> Model::LoadResource(const std::string& path, std::string& error) {
  std::string why;
  auto bytes = Content::Read(path, &why);
  if (!bytes) {
    error = path + ": " + why;
    return nullptr;
  }
  return FromBytes(path, *bytes, error);
}

}  // namespace engine
