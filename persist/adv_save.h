#pragma once
// The adventure interface's entry "AdvInterface.Save" of the game map: where
// the hero stands, in which scene, and the scene and position to return to
// when a savegame was made in an overlay scene.

#include <string>

#include "persist/save_item.h"

// A character position as savegames hold it; the kinds are those of the
// characters' position record: 0 none, 1 2D, 2 facing only, 3 3D.
struct TSavedPos {
  enum Kind { None = 0, Pos2D = 1, FacingOnly = 2, Pos3D = 3 };
  int kind = None;
  int x = 0;  // 2D: scene pixels
  int y = 0;
  int facing = 0;
  float floorX = 0;  // 3D: walk-plane coordinates and rotation in radians
  float floorY = 0;
  float rotation = 0;
  bool operator==(const TSavedPos&) const = default;
};

// Position record: varint 0 and x, y, facing; varint 1 and the 3D triple
// times 1000, truncated; or varint -1. Any other first varint reads as none.
void WriteSavedPos(CSaveWriter& out, const TSavedPos& pos);
TSavedPos ReadSavedPos(CSaveReader& in);

class CAdvSave : public CSaveItem {
 public:
  static constexpr int kFormat = 4;
  explicit CAdvSave(const char* name = "AdvInterface.Save", TSaveMap map = SaveMapGame);

  bool IsDefault() const override { return false; }  // always written
  void Reset() override;
  void Write(CSaveWriter& out) const override;
  // Formats 1 to 4; the return scene and position are cleared first, any
  // other format changes nothing else.
  void Read(CSaveReader& in) override;

  TSavedPos heroPos;
  std::string sceneName;
  TSavedPos returnPos;
  std::string returnSceneName;  // empty when none
};
