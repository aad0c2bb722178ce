#pragma once
// The depth scale of a walk level: how large a 2D character is drawn at a
// point of the scene.

#include "scene/object_schemas.h"

// Scale of `level` at scene pixel (x, y) on the logical screen of the view
// state. Type 0 interpolates between the level's two reference points along
// its `direction`, type 1 reads the zoom lines, other types give 1.
float WalkLevelScale(const TPropsWalkLevel& level, float x, float y);
// The same on a logical screen of screenWidth x screenHeight.
float WalkLevelScale(const TPropsWalkLevel& level, float x, float y, int screenWidth,
                     int screenHeight);
