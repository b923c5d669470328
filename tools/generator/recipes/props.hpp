#pragma once
// Static models made of parts; other recipes (icons, scenes for pictures) reuse the same builder.

#include <string>

#include <cstdint>

#include "tools/generator/kit/gltf_writer.hpp"
#include "tools/generator/recipes/recipe.hpp"

namespace art {

/// Adds one model (a mesh node named `name`, with its named points as child nodes) under `parentNode`;
/// `modelJson` is the model's entry of a props file, as text.
void BuildPropModel(Context& context, const std::string& name, const std::string& modelJson, GltfDocument& doc,
                    int parentNode);

/// The mesh of a list of parts (a JSON array, as text), all in material 0.
Mesh MakeParts(Context& context, const std::string& partsJson, uint32_t seed);

}  // namespace art
