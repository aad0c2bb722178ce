// tgdump check GAMEDIR: loads every scene file of the game folder's archives
// as the engine does and holds the data to the episode's inventory: load
// warnings, missing nodes, items and sounds, walk targets off the walk map,
// hotspots without cells, texts missing from a language, missing voices and
// waited-for animations too short for their phases, and the layout of the
// texts the menu and the intro place (check_layout.cpp). One line per problem;
// exit code 1 when there is any.

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/project_file.h"
#include "platform/test/test_platform.h"
#include "resources/archive_file.h"
#include "resources/resource_manager.h"
#include "scene/anim_set_schemas.h"
#include "scene/object_schemas.h"
#include "scene/scene.h"
#include "scene/scene_node.h"
#include "scene/scene_object.h"
#include "scene/walk_grid.h"
#include "tools/tgdump/check_inventory.h"
#include "tools/tgdump/check_layout.h"
#include "tools/tgdump/tgdump.h"

namespace {

// Each code serves both as the suffix of the text database and as the folder name of the voices.
const char* kLanguages[] = {"cze", "eng"};

// Global because the fatal handler is a plain function without a context argument. Messages pile
// up over the whole run; CheckScene tells its own apart by their position.
std::vector<std::string> g_fatal;
// Set by DumpCheck before the first scene is loaded; CheckScene dereferences it without a test.
CTestPlatform* g_platform = nullptr;
void RecordFatal(const char* message) { g_fatal.push_back(message); }

// Joins the open archives with the running count of problems. It only refers to the resources,
// which must outlive it.
struct TChecker {
  CResourceManager& resources;
  int problems = 0;

  // Findings have to pass through here, because the count decides the exit code.
  void Problem(const std::string& where, const std::string& what) {
    ++problems;
    printf("%s: %s\n", where.c_str(), what.c_str());
  }
  bool Has(const std::string& name) const { return resources.FindFile(name.c_str()) >= 0; }
  // Returns the whole file, or just its first 16 bytes when ReadRaw gives no data but does name
  // the archive and offset. Callers may therefore rely on the head of such a file, not on its full
  // length; an empty result means it could not be read.
  std::vector<uint8_t> Read(const std::string& name) const {
    int id = resources.FindFile(name.c_str());
    if (id < 0) return {};
    int size = 0;
    CArchiveFile* archive = nullptr;
    uint64_t offset = 0;
    std::unique_ptr<uint8_t[]> bytes = resources.ReadRaw(id, &size, &archive, &offset);
    if (bytes) return std::vector<uint8_t>(bytes.get(), bytes.get() + size);
    // Stored animations are read straight from the archive.
    std::vector<uint8_t> out(16);
    if (!archive || !archive->ReadAt(offset, out.data(), out.size())) return {};
    return out;
  }
};

// Ids of a text database, empty when it is missing or broken.
std::set<int> TextIds(const std::vector<uint8_t>& db) {
  // Takes the ids alone and does not look at their order or at the text offsets. An empty set
  // stands for a bad file and for a count of 0 alike.
  std::set<int> ids;
  if (db.size() < 20 || std::memcmp(db.data(), "TGE text DB file", 16) != 0) return ids;
  uint32_t count = LoadLe32(db.data() + 16);
  if (count > (db.size() - 20) / 8) return ids;
  for (uint32_t i = 0; i < count; ++i) ids.insert(int(LoadLe32(db.data() + 20 + 8 * i)));
  return ids;
}

// Puts a parent before its children and keeps the order of siblings.
void CollectNodes(CSceneNode* node, std::vector<CSceneNode*>& out) {
  out.push_back(node);
  for (CSceneNode* child : node->Children()) CollectNodes(child, out);
}

// Building a std::string from a null pointer is undefined, and the names and file fields read from
// scenes are tested for null elsewhere here.
std::string Str(const char* s) { return s ? s : ""; }

// What stays of a scene after it is unloaded: its node names.
struct TSceneReport {
  // Copied as strings, since the node objects are gone once CheckScene returns.
  std::set<std::string> nodes;
};

void CheckWaits(TChecker& c, const std::string& sceneName,
                const std::map<std::string, CSceneNode*>& nodes);

// Loads one scene, walks all its nodes once to check their objects and gather walk maps, levels
// and targets, and only then judges the targets and the waits. The node names stay in reports and
// the text ids in usedTexts for the checks DumpCheck makes after the last scene.
void CheckScene(TChecker& c, const std::string& sceneName, const std::string& file,
                std::map<std::string, TSceneReport>& reports, std::set<int>& usedTexts) {
  CTestPlatform& platform = *g_platform;
  // Both logs keep growing from scene to scene, so the sizes before the load mark where this
  // scene's messages begin.
  size_t firstLine = platform.debugLines.size();
  size_t firstFatal = g_fatal.size();
  CScene scene(file.c_str());
  scene.Load();
  for (size_t i = firstLine; i < platform.debugLines.size(); ++i)
    c.Problem(sceneName, "load warning: " + platform.debugLines[i]);
  for (size_t i = firstFatal; i < g_fatal.size(); ++i)
    c.Problem(sceneName, "fatal error: " + g_fatal[i]);

  // Creates the entry even for a scene without nodes; DumpCheck takes its presence as the sign
  // that the scene was loaded.
  TSceneReport& report = reports[sceneName];
  // Of several nodes with the same name, the last one visited stays.
  std::map<std::string, CSceneNode*> byName;
  std::vector<CSceneNode*> all;
  for (CSceneNode* root : scene.Roots()) CollectNodes(root, all);
  const TPropsScene* header = scene.Header();
  int dimX = header ? header->DimX : 1920, dimY = header ? header->DimY : 1200;
  // A missing header or a division that is not positive falls back to cells of 4 x 4 pixels.
  int cellX = header && header->PolDivX > 0 ? header->PolDivX : 4;
  int cellY = header && header->PolDivY > 0 ? header->PolDivY : 4;

  // Collected first and compared after the loop, because a target may come earlier in the tree
  // than the map or level it depends on.
  std::vector<WalkGrid> mainMaps, otherMaps;
  std::set<int> levels;
  struct TPos {
    std::string name;
    int x, y;
  };
  std::vector<TPos> positions;
  for (CSceneNode* node : all) {
    std::string name = Str(node->Name());
    report.nodes.insert(name);
    byName[name] = node;
    for (CSceneObject* object : node->Objects()) {
      switch (object->Type()) {
        case ObjectTypeObject2D: {
          auto* r = object->Record<TPropsObject2D>();
          if (!r->Picture || !*r->Picture)
            c.Problem(sceneName, "node " + name + " has no picture");
          else if (!c.Has(r->Picture))
            c.Problem(sceneName,
                      "node " + name + ": picture " + r->Picture + " is not in the archives");
          break;
        }
        case ObjectTypeChar2D: {
          auto* r = object->Record<TPropsChar2D>();
          for (const TPropsChar2DAnim& anim : r->Anims)
            for (const TPropsChar2DPhase& phase : anim.Phases)
              if (!phase.File || !c.Has(phase.File))
                c.Problem(sceneName, "node " + name + ": animation file " + Str(phase.File) +
                                         " is not in the archives");
          break;
        }
        case ObjectTypeSound: {
          auto* r = object->Record<TPropsSound>();
          if (r->Items.Count() == 0) c.Problem(sceneName, "sound node " + name + " names no sound");
          for (const TPropsSoundItem& item : r->Items)
            if (!c.Has("\\Sounds\\" + Str(item.Sound) + ".ogg"))
              c.Problem(sceneName, "sound node " + name + ": \\Sounds\\" + Str(item.Sound) +
                                       ".ogg is missing");
          break;
        }
        case ObjectTypeText:
          // Only noted here; whether the text exists is checked later for each language.
          usedTexts.insert(object->Record<TPropsText>()->Text);
          break;
        case ObjectTypeClickMapItem: {
          auto* r = object->Record<TPropsClickMapItem>();
          WalkGrid grid;
          grid.CreateForPixels(dimX, dimY, cellX, cellY);
          // Stays 0 when the data are absent or do not decode, so those hotspots are reported just
          // like ones with an empty map.
          int cells = 0;
          if (r->Data.bytes &&
              grid.DecodeData(r->Data.bytes, size_t(r->Data.length), uint8_t(r->Id)))
            for (int i = 0; i < grid.Width() * grid.Height(); ++i) cells += grid.Cells()[i] != 0;
          if (cells == 0) c.Problem(sceneName, "hotspot " + name + " has no cells");
          break;
        }
        case ObjectTypeWalkMap: {
          auto* r = object->Record<TPropsClickMap>();
          WalkGrid grid;
          grid.CreateForPixels(dimX, dimY, cellX, cellY);
          // A map without data is still kept, so it counts as present in the test for a main walk
          // map even though no target may land on it.
          if (r->Data.bytes) grid.DecodeData(r->Data.bytes, size_t(r->Data.length), 0);
          (r->IsMain ? mainMaps : otherMaps).push_back(std::move(grid));
          break;
        }
        case ObjectTypeWalkLevel:
          levels.insert(object->Record<TPropsWalkLevel>()->Id);
          break;
        case ObjectTypeCharPos2D: {
          auto* r = object->Record<TPropsCharPos2D>();
          // Only positions whose name starts with 'u' are treated as walk targets; the others are
          // not checked.
          if (!name.empty() && name[0] == 'u') positions.push_back({name, r->PosX, r->PosY});
          break;
        }
        default:
          break;
      }
    }
  }
  // Walk targets: on a cell of the hero's walk level, on the main map or on
  // a map the scripts show for that walk (the stand-up strip, the doorway).
  if (!positions.empty() && mainMaps.empty())
    c.Problem(sceneName, "positions but no main walk map");
  // With no level at all, each target is also reported singly below, as no cell can match an empty
  // set.
  if (!positions.empty() && levels.empty()) c.Problem(sceneName, "positions but no walk level");
  for (const TPos& p : positions) {
    // True when on at least one of the maps the cell under the point carries a level found in this
    // scene.
    auto onLevel = [&](const std::vector<WalkGrid>& maps) {
      for (const WalkGrid& g : maps)
        if (levels.count(g.LevelAt(p.x, p.y))) return true;
      return false;
    };
    if (onLevel(mainMaps)) continue;
    if (onLevel(otherMaps)) continue;
    c.Problem(sceneName, "walk target " + p.name + " (" + std::to_string(p.x) + ", " +
                             std::to_string(p.y) +
                             ") is not on a walkable cell of the hero's walk level");
  }
  // Must run before Unload, because byName points at nodes of the loaded scene.
  CheckWaits(c, sceneName, byName);
  scene.Unload();
}

void CheckWaits(TChecker& c, const std::string& sceneName,
                const std::map<std::string, CSceneNode*>& nodes) {
  // Goes through the whole wait table for each scene and uses the rows whose scene name matches
  // exactly. A scene checked under its full archive name therefore matches no row that uses the
  // short name.
  for (int i = 0; i < kInventoryWaitCount; ++i) {
    const TInventoryWait& w = kInventoryWaits[i];
    if (sceneName != w.scene) continue;
    auto it = nodes.find(w.node);
    if (it == nodes.end()) continue;  // reported as a missing node
    std::string where = std::string(w.scene) + ": waited-for animation " + w.node;
    for (CSceneObject* object : it->second->Objects()) {
      if (object->Type() == ObjectTypeAnimSet) {
        auto* r = object->Record<TPropsAnimSet>();
        // Here only a Repeat of exactly 1 counts as ending; with any other value the wait is
        // reported.
        if (r->Repeat != 1)
          c.Problem(w.scene, where + " does not end (Repeat " + std::to_string(r->Repeat) + ")");
        // The length must be greater than the waited time: a wait to 500 needs at least 501 ms. A
        // phase of -1 accepts any length from 0 up.
        if (r->TimeLength <= w.phase)
          c.Problem(w.scene, where + " lasts " + std::to_string(r->TimeLength) + " ms, waited to " +
                                 std::to_string(w.phase));
      } else if (object->Type() == ObjectTypeObject2D) {
        auto* r = object->Record<TPropsObject2D>();
        if (r->RepeatCount < 1) c.Problem(w.scene, where + " loops endlessly");
        std::vector<uint8_t> head = c.Read(Str(r->Picture));
        int id = c.resources.FindFile(Str(r->Picture).c_str());
        // Only files of type 1 carry a frame count, in their first four bytes, which Read supplies
        // even when it returns just the head. Anything else, a missing picture included, counts as
        // a single frame.
        int frames = id >= 0 && c.resources.File(id)->type == 1 && head.size() >= 4
                         ? int(LoadLe32(head.data()))
                         : 1;
        // A phase of 5 needs 7 frames, and waiting for the end alone needs 2, so a still picture
        // always fails.
        int needed = w.phase < 0 ? 2 : w.phase + 2;
        if (frames < needed)
          c.Problem(w.scene, where + " has " + std::to_string(frames) + " frames, needs " +
                                 std::to_string(needed));
      }
    }
  }
}

}  // namespace

// Runs the checks in a fixed order: scenes first, since they fill reports and usedTexts, then the
// inventory's nodes, the project file, the texts and voices, and the layout. Returns 2 for wrong
// usage, 1 for problems or unreadable archives and 0 otherwise.
int DumpCheck(int argc, char** argv) {
  if (argc != 1) {
    fprintf(stderr, "usage: tgdump check GAMEDIR\n");
    return 2;
  }
  // The platform and the handler come before the archives are opened, so that failures during
  // opening are recorded and load messages can be read back.
  g_platform = &InstallTestPlatform();
  SetFatalHandler(RecordFatal);
  CResourceManager resources;
  resources.Open(argv[0], nullptr, 0, 1920, 1200);
  if (!g_fatal.empty() || resources.ArchiveCount() == 0) {
    for (const std::string& e : g_fatal) fprintf(stderr, "tgdump: %s\n", e.c_str());
    fprintf(stderr, "tgdump: no archives in '%s'\n", argv[0]);
    return 1;
  }
  TChecker c{resources};

  // Every scene file of the inventory, then any other scene file the archives hold.
  std::vector<std::string> scenes;
  // Keeps the order of the inventory while dropping repeats, since a scene has one row for each of
  // its nodes.
  for (int i = 0; i < kInventoryNodeCount; ++i) {
    std::string s = kInventoryNodes[i].scene;
    if (std::find(scenes.begin(), scenes.end(), s) == scenes.end()) scenes.push_back(s);
  }
  std::map<std::string, TSceneReport> reports;
  std::set<int> usedTexts;
  std::set<std::string> loaded;
  for (const std::string& s : scenes) {
    std::string file = "\\Scenes\\" + s + "\\" + s + ".scn";
    if (!c.Has(file)) {
      c.Problem(s, "scene file " + file + " is not in the archives");
      continue;
    }
    CheckScene(c, s, file, reports, usedTexts);
    // Stores the archive's own spelling of the name, not the one built above, because the sweep
    // below compares with f->name.
    loaded.insert(std::string(resources.File(resources.FindFile(file.c_str()))->name));
  }
  for (int i = 0; i < resources.FileCount(); ++i) {
    const CResourceFile* f = resources.File(i);
    // Skips entries that belong to no archive. The length test must come before the suffix
    // comparison, whose start would otherwise wrap below zero.
    if (!f || f->archive < 0 || f->name.size() < 4 ||
        f->name.compare(f->name.size() - 4, 4, ".SCN") != 0)
      continue;
    // These scenes are reported under their full file name, having no short name in the inventory.
    if (!loaded.count(f->name)) CheckScene(c, f->name, f->name, reports, usedTexts);
  }

  for (int i = 0; i < kInventoryNodeCount; ++i) {
    const TInventoryNode& n = kInventoryNodes[i];
    // A scene that was not loaded already has its own problem line; without this each of its nodes
    // would add another.
    if (!reports.count(n.scene)) continue;
    if (!reports[n.scene].nodes.count(n.node))
      c.Problem(n.scene,
                std::string("the inventory's ") + n.kind + " node " + n.node + " is missing");
  }

  // The project file: fonts and footstep groups.
  std::vector<uint8_t> prj = c.Read("\\Output\\Project.prj");
  TProjectFile project;
  if (prj.empty() || !ReadProjectFile(prj.data(), prj.size(), project)) {
    c.Problem("project", "\\Output\\Project.prj is missing or broken");
  } else {
    // The rows of kLayoutTexts use font numbers up to 3, and the layout pass silently skips
    // numbers the project lacks.
    if (project.fonts.size() < 4) c.Problem("project", "fewer than four fonts");
    for (const std::string& font : project.fonts)
      if (!c.Has(font)) c.Problem("project", "font " + font + " is not in the archives");
    for (const TProjectSoundGroup& g : project.soundGroups)
      for (const std::string& name : g.names)
        if (!c.Has("\\Sounds\\" + name + ".ogg"))
          c.Problem("project", "sound group " + std::to_string(g.groupId) + ": \\Sounds\\" + name +
                                   ".ogg is missing");
  }

  // Texts in each language, and a voice for every spoken line.
  for (const char* lang : kLanguages) {
    std::string dbName = std::string("\\Output\\TextDB.") + lang;
    std::set<int> ids = TextIds(c.Read(dbName));
    // One line for the whole database, then on to the next language; otherwise each text would be
    // reported as missing. The voices of that language are skipped as well.
    if (ids.empty()) {
      c.Problem("texts", dbName + " is missing or broken");
      continue;
    }
    // A fresh copy for each language. Being a set, it reports an id used by both a scene and the
    // inventory only once.
    std::set<int> wanted = usedTexts;
    for (int i = 0; i < kInventoryTextCount; ++i) wanted.insert(kInventoryTexts[i].id);
    for (int id : wanted)
      if (!ids.count(id))
        c.Problem("texts", "text " + std::to_string(id) + " is missing from " + dbName);
    for (int i = 0; i < kInventoryTextCount; ++i) {
      if (!kInventoryTexts[i].spoken) continue;
      char voice[64];
      snprintf(voice, sizeof voice, "\\Sounds\\Dubbing\\%s\\%05d.ogg", lang, kInventoryTexts[i].id);
      if (!c.Has(voice))
        c.Problem("voices", std::string("spoken line ") + std::to_string(kInventoryTexts[i].id) +
                                " has no voice " + voice);
    }
  }

  // Last: it mounts the archives once for each resolution they carry.
  CheckLayout(argv[0],
              [&](const std::string& where, const std::string& what) { c.Problem(where, what); });

  printf("%d problem%s\n", c.problems, c.problems == 1 ? "" : "s");
  // Takes RecordFatal out again, so later fatal errors no longer end up in g_fatal.
  SetFatalHandler(nullptr);
  // Returns 1 rather than the count, because an exit status may keep only the low 8 bits and 256
  // problems would then look like none.
  return c.problems ? 1 : 0;
}
