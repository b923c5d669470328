#pragma once
// Static models made of parts; other recipes (icons, scenes for pictures) reuse the same builder.

#include <string>

#include "tools/generator/kit/gltf_writer.hpp"
#include "tools/generator/recipes/recipe.hpp"

namespace art {

/// Adds one model (a mesh node named `name`, with its named points as child nodes) under `parentNode`;
/// `modelJson` is the model's entry of a props file, as text.
void BuildPropModel(Context& context, const std::string& name, const std::string& modelJson, GltfDocument& doc,
                    int parentNode);

}  // namespace art
