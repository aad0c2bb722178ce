#pragma once
// The engine's subsystems wired into the core: the steps of the engine
// initialisation and of the frame tick that belong to them, and the
// start-up hooks (settings, audio, saving at exit). This library sits above
// every subsystem, so the core and the subsystems stay free of cycles.

#include <string>

struct TProjectFile;

// Installs every step and hook; the program calls it before RunGame.
void InstallEngineRuntime();
// After RunGame: every loaded scene lets go of its nodes while the
// subsystems they reach (sounds, textures) still exist; the registered
// scenes are static objects that would otherwise unload as the process
// ends, after other static objects are gone.
void UnloadScenesAtExit();

// The scene the engine enters at the end of the initialisation: an archive
// name such as "\Scenes\Doma\Doma.scn". Empty: the episode's menu when the
// archives hold the episode, else the default scene. A scene of the episode
// is entered with the episode around it; any other is loaded on its own.
void SetStartScene(const std::string& archiveName);
const std::string& StartScene();
// The scene entered when neither a start scene nor the episode is there
// (the demo game's scene). Empty: nothing is entered.
void SetDefaultScene(const std::string& archiveName);

// The project file as read by the initialisation; empty again once its
// fonts and sound groups are taken over.
const TProjectFile& LoadedProject();
