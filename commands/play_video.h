#pragma once
// The video command: plays the clip of a Video node and then each clip its
// NextVideo chain names, one after another in the same hand-over (Escape
// skips the current one), and returns once the game draws again.

class CScene;
struct ScriptThreadSlot;

void PlayVideo(ScriptThreadSlot* slot, CScene* scene, const char* nodeName);
