/*
 * Saves and loads the hero's position and scene, together with a second position and scene to
 * return to. Positions go through WriteSavedPos and ReadSavedPos as a kind number followed by
 * three integers, or by nothing if there is no position. CAdvSave::Write stores one layout, while
 * Read also takes three shorter ones, told apart by the leading format number.
 */
#include "persist/adv_save.h"

namespace {

TSavedPos Make3D(int x, int y, int rotation) {
  TSavedPos pos;
  pos.kind = TSavedPos::Pos3D;
  pos.floorX = static_cast<float>(x) / 1000.0f;
  pos.floorY = static_cast<float>(y) / 1000.0f;
  pos.rotation = static_cast<float>(rotation) / 1000.0f;
  return pos;
}

TSavedPos Make2D(int x, int y, int facing) {
  TSavedPos pos;
  pos.kind = TSavedPos::Pos2D;
  pos.x = x;
  pos.y = y;
  pos.facing = facing;
  return pos;
}

// Truncates toward zero; values outside the 32-bit range are clamped.
int32_t Times1000(float value) {
  // Scaled as a double, which holds both 32-bit limits exactly; casting a value outside them would
  // be undefined. 1.5 gives 1500.
  double scaled = static_cast<double>(value) * 1000.0;
  if (!(scaled > -2147483648.0)) return INT32_MIN;  // also NaN
  if (scaled >= 2147483647.0) return INT32_MAX;
  return static_cast<int32_t>(scaled);
}

}  // namespace

void WriteSavedPos(CSaveWriter& out, const TSavedPos& pos) {
  switch (pos.kind) {
    case TSavedPos::Pos2D:
    // Shares kind 0 with Pos2D, so it reads back as Pos2D.
    case TSavedPos::FacingOnly:
      out.WriteVarint(0);
      out.WriteVarint(pos.x);
      out.WriteVarint(pos.y);
      out.WriteVarint(pos.facing);
      break;
    case TSavedPos::Pos3D:
      out.WriteVarint(1);
      out.WriteVarint(Times1000(pos.floorX));
      out.WriteVarint(Times1000(pos.floorY));
      out.WriteVarint(Times1000(pos.rotation));
      break;
    default:
      out.WriteVarint(-1);
      break;
  }
}

TSavedPos ReadSavedPos(CSaveReader& in) {
  int kind = in.ReadVarint();
  if (kind == 0) {
    // Read in separate statements because C++ does not fix the order in which arguments are
    // evaluated; only the last read may stand in the call.
    int x = in.ReadVarint();
    int y = in.ReadVarint();
    return Make2D(x, y, in.ReadVarint());
  }
  if (kind == 1) {
    int x = in.ReadVarint();
    int y = in.ReadVarint();
    return Make3D(x, y, in.ReadVarint());
  }
  return TSavedPos();
}

CAdvSave::CAdvSave(const char* name, TSaveMap map) { RegisterSaveItem(this, name, map); }

void CAdvSave::Reset() {
  heroPos = TSavedPos();
  sceneName.clear();
  returnPos = TSavedPos();
  returnSceneName.clear();
}

void CAdvSave::Write(CSaveWriter& out) const {
  // The fields must keep the order in which case 4 of Read takes them.
  out.WriteVarint(kFormat);
  WriteSavedPos(out, heroPos);
  out.WriteString(sceneName.c_str());
  WriteSavedPos(out, returnPos);
  out.WriteString(returnSceneName.c_str());
}

void CAdvSave::Read(CSaveReader& in) {
  // Formats 1 to 3 carry no return place, so an old one must not survive the load.
  returnSceneName.clear();
  returnPos = TSavedPos();
  int format = in.ReadVarint();
  switch (format) {
    case 1: {
      int x = in.ReadVarint();
      int y = in.ReadVarint();
      // Format 1 holds no facing, so it becomes 0.
      heroPos = Make2D(x, y, 0);
      sceneName = in.ReadString();
      break;
    }
    case 2: {
      // A zero means no position was saved. Otherwise a 2D/3D flag and three numbers follow; the
      // scene name comes in both cases.
      if (in.ReadVarint() == 0) {
        heroPos = TSavedPos();
      } else {
        bool is3D = in.ReadVarint() != 0;
        int a = in.ReadVarint();
        int b = in.ReadVarint();
        int c = in.ReadVarint();
        heroPos = is3D ? Make3D(a, b, c) : Make2D(a, b, c);
      }
      sceneName = in.ReadString();
      break;
    }
    case 3:
      heroPos = ReadSavedPos(in);
      sceneName = in.ReadString();
      break;
    case 4:
      heroPos = ReadSavedPos(in);
      sceneName = in.ReadString();
      returnPos = ReadSavedPos(in);
      returnSceneName = in.ReadString();
      break;
    // For an unknown format nothing more is read.
    default:
      break;
  }
}
