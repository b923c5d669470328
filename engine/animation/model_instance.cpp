/*
 * Turns a loaded model into a tree of scene objects and has a replaceable factory attach the
 * renderers. Both ways in, `Instantiate` from code and a `ModelInstance` with a path in its
 * fields, end in `Build`, which records the model and its node objects on the root's
 * `ModelInstance`. That record is what keeps the template hook and `OnCreate` from building the
 * same tree twice.
 */
#include "engine/animation/model_instance.hpp"

#include "engine/animation/mesh_link.hpp"
#include "engine/assets/model.hpp"
#include "engine/assets/resources.hpp"
#include "engine/core/log.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/template.hpp"

namespace engine {

TARNMAIN_COMPONENT(ModelInstance);

namespace {

// Held inside a function so that it is constructed on first use, even by code that runs during
// static initialization.
ModelInstances::RendererFactory& Factory() {
  static ModelInstances::RendererFactory factory = &MeshLink::AttachRenderer;
  return factory;
}

/// Builds the nodes of a templated model as soon as its path is read, so that the template can name them. A copy
/// of a live instance already carries them.
[[maybe_unused]] const bool kBuildsInTemplates = [] {
  Templates::AddFieldsReadHook([](Component& component) {
    auto* instance = dynamic_cast<ModelInstance*>(&component);
    if (!instance || instance->GetModel() || instance->model.empty()) return;
    auto read = Resources::Load<Model>(instance->model);
    if (!read) return;  // the error is logged, naming the file
    // One object found by the name of a root node is enough to take the tree as present.
    for (int root : read->roots)
      if (instance->GetObject().Find(read->nodes[root].name)) return;
    ModelInstances::Build(read, instance->GetObject());
  });
  return true;
}();

std::string FileName(const std::string& path) {
  auto slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

void ModelInstances::SetRendererFactory(RendererFactory factory) { Factory() = std::move(factory); }
const ModelInstances::RendererFactory& ModelInstances::GetRendererFactory() { return Factory(); }

std::vector<Object*> ModelInstances::Build(const std::shared_ptr<const Model>& model, Object& root,
                                           const RendererFactory& factory) {
  std::vector<Object*> nodes;
  if (!model) return nodes;
  // Slots are by node index, not by build order; a node that no root reaches stays null.
  nodes.assign(model->nodes.size(), nullptr);
  // Parents before children: walk down from the roots.
  std::vector<std::pair<int, Object*>> pending;
  // The list is used as a stack, so pushing in reverse keeps the model's order: roots {0, 3} are
  // pushed as 3, 0, and node 0 with its whole subtree is built before 3.
  for (auto it = model->roots.rbegin(); it != model->roots.rend(); ++it) pending.emplace_back(*it, &root);
  while (!pending.empty()) {
    auto [index, parent] = pending.back();
    pending.pop_back();
    // A node listed twice is built once, under the parent that reaches it first; this also ends a
    // cycle.
    if (nodes[index]) continue;
    const auto& node = model->nodes[index];
    Object* object = Object::Create(node.name, parent);
    object->SetLocalPosition(node.translation);
    object->SetLocalRotation(node.rotation);
    object->SetLocalScale(node.scale);
    nodes[index] = object;
    for (auto child = node.children.rbegin(); child != node.children.rend(); ++child)
      pending.emplace_back(*child, object);
  }
  // An empty `factory` argument means the shared one; renderers are left out only when that is
  // empty too.
  const RendererFactory& attach = factory ? factory : Factory();
  // A second pass, because a skin may name joints of any index and all node objects must exist by
  // then.
  if (attach)
    for (std::size_t i = 0; i < nodes.size(); ++i)
      if (nodes[i] && model->nodes[i].mesh >= 0) attach(*nodes[i], model, static_cast<int>(i), nodes);
  if (auto* instance = root.GetComponent<ModelInstance>()) {
    instance->loaded_ = model;
    instance->nodes_ = nodes;
    // Has to follow the attaching above, which creates the renderers being marked.
    if (instance->isStatic) MeshLink::MarkStatic(root);
  }
  return nodes;
}

Object* ModelInstances::Instantiate(const std::shared_ptr<const Model>& model, Object* parent, std::string name,
                                    const RendererFactory& factory) {
  if (!model) return nullptr;
  Object* root = Object::Create(name.empty() ? FileName(model->path) : std::move(name), parent);
  auto* instance = root->AddComponent<ModelInstance>();
  // Set before `Build` fills `loaded_`, after which `OnCreate` returns early instead of loading
  // this path again.
  instance->model = model->path;
  Build(model, *root, factory);
  return root;
}

void ModelInstance::Fields(FieldVisitor& v) {
  v("model", model);
  v("isStatic", isStatic);
}

void ModelInstance::OnCreate() {
  if (loaded_ || model.empty()) return;
  auto read = Resources::Load<Model>(model);
  if (!read) return;  // the error is logged, naming the file
  ModelInstances::Build(read, GetObject());
}

}  // namespace engine
