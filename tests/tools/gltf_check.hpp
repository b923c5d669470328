#pragma once
// Checks a glTF model the way a strict loader would: every index in range, accessors inside their buffers with
// true bounds, skins whose inverse bind matrices undo the bind pose, blend shapes that match their meshes, clips
// with rising times and unit rotations. Each problem is one line of text.

#include <string>
#include <vector>

namespace tinygltf {
class Model;
}

std::vector<std::string> CheckGltf(const tinygltf::Model& model);
