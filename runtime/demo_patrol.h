#pragma once
// Characters of scenes without scripts (the 3D demo) walk a patrol: the
// scene's CharPos3D nodes named "Patrol..." in name order, one after the
// other, resting a while at each.

// The frame's character step: every character's update, then the patrols.
void UpdateCharactersAndPatrols();
