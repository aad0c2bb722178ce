#pragma once
// The whole engine for fuzz targets that run the game: started once per
// process on a game folder built by the release build (TG_FUZZ_GAME_DIR
// overrides the folder), on the test platform with GL drawing off, as the
// program starts it (the settings hook, then the engine's initialisation,
// which enters the episode or the demo). Frames then run on a clock the
// target moves. TG_FUZZ_DEBUG=1 prints the engine's start lines and what
// each input came to.

#include <string>

// Starts the engine on `defaultFolder` (or $TG_FUZZ_GAME_DIR) once; a
// folder without "resource.res" ends the process with a message.
void StartFuzzEngine(const std::string& defaultFolder);
// The per-user folder of the run (saves and settings), ending in '/'.
const std::string& FuzzUserFolder();
// One frame: the clock moves on by `stepMs`, then the engine's tick.
void RunFuzzFrame(int stepMs = 16);
