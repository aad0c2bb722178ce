#pragma once
// The demo game's adventure: while the program has no episode, a start scene
// with an interface scene beside it ("Interface.scn" in its folder) is
// played through the adventure interface, with the demo's hotspots, item and
// interface nodes.

#include <string>

// Loads the interface scene, registers the scene with its events and item,
// creates the interface and enters the scene. False (nothing done) when the
// archives hold no interface scene beside `sceneFile`.
bool StartDemoAdventure(const std::string& sceneFile);

// The demo's interface configuration (node names of its interface scene).
struct TAdvInterfaceConfig;
TAdvInterfaceConfig DemoInterfaceConfig();
