/*
 * Ties the name and phase of each recipe to the function that builds it. Generate in main.cpp
 * walks this table, matches the names against --only and finishes one phase before it starts the
 * next.
 */
#include "tools/generator/recipes/recipe.hpp"

namespace art {

void BuildHumanoidBodies(Context& context);
void BuildProps(Context& context);
void BuildHumanoidClips(Context& context);
void BuildCreatures(Context& context);
void BuildPictures(Context& context);
void BuildSounds(Context& context);
void BuildMusic(Context& context);
void BuildScenes(Context& context);
void BuildWear(Context& context);
void BuildIconAtlas(Context& context);

// The table is built on the first call and lives until the program ends, so pointers to its
// entries stay valid. A phase has to be 0, 1 or 2, the values Generate loops over.
const std::vector<Recipe>& AllRecipes() {
  // One recipe a line; recipes of one phase run side by side.
  static const std::vector<Recipe> recipes = {
      {"bodies", BuildHumanoidBodies, 0},  //
      {"props", BuildProps, 0},            //
      {"clips", BuildHumanoidClips, 0},    //
      {"creatures", BuildCreatures, 0},    //
      {"pictures", BuildPictures, 0},      //
      {"sounds", BuildSounds, 0},          //
      {"music", BuildMusic, 0},            //
      {"wear", BuildWear, 0},              //
      {"scenes", BuildScenes, 1},          //
      {"icons", BuildIconAtlas, 1},        //
  };
  return recipes;
}

}  // namespace art
