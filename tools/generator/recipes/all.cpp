#include "tools/generator/recipes/recipe.hpp"

namespace art {

void BuildHumanoidBodies(Context& context);
void BuildProps(Context& context);
void BuildHumanoidClips(Context& context);
void BuildCreatures(Context& context);
void BuildPictures(Context& context);

const std::vector<Recipe>& AllRecipes() {
  static const std::vector<Recipe> recipes = {
      {"bodies", BuildHumanoidBodies, 0}, {"props", BuildProps, 0},       {"clips", BuildHumanoidClips, 0},
      {"creatures", BuildCreatures, 0},   {"pictures", BuildPictures, 0},
  };
  return recipes;
}

}  // namespace art
