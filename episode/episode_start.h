#pragma once
// The episode's start, run at the end of the engine initialisation: the
// hero's scene, the interface scene, the adventure interface with its
// configuration, the menu controller, then the menu scene (or one scene
// entered directly, for content authors).

class CScriptScene;
struct TStartOptions;
struct TAdvInterfaceConfig;

// Null `directScene`: enter "Menu". Otherwise the registered scene is
// entered at once, the hero at the entry of its first way in on the scene
// map (where a new game puts him in the home scene).
void StartEpisode(CScriptScene* directScene = nullptr);

// The registered scene whose file is `archiveName` (case-insensitive), or null.
CScriptScene* EpisodeSceneOfFile(const char* archiveName);

// The episode's window title, per-user folder name and log file name.
void NameEpisodeStart(TStartOptions& options);
// The episode is finished: the menu scene is entered to roll the closing
// credits (which delete the automatic savegame and record the best time).
// Called last by the script that ends the story.
void EndEpisode();

// The adventure interface's configuration of the episode.
TAdvInterfaceConfig EpisodeInterfaceConfig();
