#pragma once
// The engine's subsystems wired into the core: the steps of the engine
// initialisation and of the frame tick that belong to them, and the
// start-up hooks (settings, audio, saving at exit). This library sits above
// every subsystem, so the core and the subsystems stay free of cycles.

#include <string>

struct TProjectFile;

// Installs every step and hook; the program calls it before RunGame.
void InstallEngineRuntime();

// The scene the engine enters at the end of the initialisation while the
// program has no episode start script: an archive name such as
// "\Scenes\Demo\Demo.scn". Empty: nothing is entered.
void SetStartScene(const std::string& archiveName);
const std::string& StartScene();

// The project file as read by the initialisation; empty again once its
// fonts and sound groups are taken over.
const TProjectFile& LoadedProject();
