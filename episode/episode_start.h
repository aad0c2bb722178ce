#pragma once
// The episode's start, run at the end of the engine initialisation: the
// hero's scene, the interface scene, the adventure interface with its
// configuration, the menu controller, then the menu scene (or one scene
// entered directly, for content authors).

class CScriptScene;

// Null `directScene`: enter "Menu". Otherwise the registered scene is
// entered at once with the hero where the scene file puts him.
void StartEpisode(CScriptScene* directScene = nullptr);

// The registered scene whose file is `archiveName` (case-insensitive), or null.
CScriptScene* EpisodeSceneOfFile(const char* archiveName);
