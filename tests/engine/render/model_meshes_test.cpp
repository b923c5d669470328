#include <gtest/gtest.h>

#include "engine/assets/model.hpp"
#include "engine/render/material.hpp"
#include "engine/render/mesh.hpp"
#include "engine/render/model_meshes.hpp"

using namespace engine;

namespace {

/// A model of one triangle with one material, as the importer gives it.
std::shared_ptr<const Model> Triangle() {
  auto model = std::make_shared<Model>();
  Model::Primitive primitive;
  primitive.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  primitive.indices = {0, 1, 2};
  primitive.material = 0;
  model->meshes.push_back({"Tri", {primitive}, {}, {}});
  model->materials.emplace_back();
  return model;
}

}  // namespace

TEST(ModelMeshesTest, AModelsMeshAndMaterialAreMadeOnceAndGoWithTheModel) {
  auto first = Triangle();
  auto mesh = ModelMeshes::MeshOf(first, 0);
  auto material = ModelMeshes::MaterialOf(first, 0);
  ASSERT_TRUE(mesh && material);
  EXPECT_EQ(ModelMeshes::MeshOf(first, 0), mesh) << "one mesh per model";
  EXPECT_EQ(ModelMeshes::MaterialOf(first, 0), material);
  std::weak_ptr<Mesh> oldMesh = mesh;
  std::weak_ptr<Material> oldMaterial = material;
  mesh.reset();
  material.reset();

  // The same file read again after the first copy went, as a world change does: a new model at another address.
  auto second = Triangle();
  first.reset();
  auto again = ModelMeshes::MeshOf(second, 0);
  ModelMeshes::MaterialOf(second, 0);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->positions.size(), 3u);
  EXPECT_TRUE(oldMesh.expired()) << "the mesh of a model gone is kept for good";
  EXPECT_TRUE(oldMaterial.expired()) << "the material of a model gone is kept for good";
}
