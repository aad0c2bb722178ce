// tgdump scene GAMEDIR SCENEFILE: loads a scene from the game folder's
// archives and prints its header, grids, node tree with every object's
// record, and the warnings the load gave.

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/log.h"
#include "platform/test/test_platform.h"
#include "props/props_manager.h"
#include "resources/resource_manager.h"
#include "scene/scene.h"
#include "scene/scene_loader.h"
#include "tools/tgdump/tgdump.h"

namespace {

// Filled by RecordFatal while it is the installed handler. DumpScene reads it after opening the
// archives, after the load and for the exit code.
std::vector<std::string> g_fatalErrors;

void RecordFatal(const char* message) { g_fatalErrors.push_back(message); }

std::string Indent(int depth) { return std::string(static_cast<size_t>(depth) * 2, ' '); }

// The item's type alone decides how the bytes at field are read, so the schema must match the
// record's memory layout. Types not listed give an empty text; Struct and Array do not get here,
// as PrintRecord handles them itself.
std::string FieldText(const TPropsItemDef& item, const char* field) {
  char buf[64];
  switch (item.type) {
    case TPropsType::Byte:
      return std::to_string(*reinterpret_cast<const uint8_t*>(field));
    case TPropsType::Word:
      return std::to_string(*reinterpret_cast<const uint16_t*>(field));
    case TPropsType::Short:
      return std::to_string(*reinterpret_cast<const int16_t*>(field));
    case TPropsType::Int:
    case TPropsType::TextId:
      return std::to_string(*reinterpret_cast<const int32_t*>(field));
    case TPropsType::Bool:
      return *reinterpret_cast<const bool*>(field) ? "1" : "0";
    case TPropsType::Enum: {
      int32_t v = *reinterpret_cast<const int32_t*>(field);
      // A value outside the table is printed as its number: with 3 entries, 7 shows as "7".
      if (item.enumTable && v >= 0 && v < item.enumTable->count)
        return item.enumTable->entries[v].name;
      return std::to_string(v);
    }
    case TPropsType::Float:
      snprintf(buf, sizeof buf, "%g", static_cast<double>(*reinterpret_cast<const float*>(field)));
      return buf;
    case TPropsType::FileName:
    case TPropsType::String:
    case TPropsType::CharacterName:
    case TPropsType::NodeName: {
      // The record holds a pointer to the text, not the characters, and a null pointer prints as
      // empty.
      const char* text = *reinterpret_cast<char* const*>(field);
      return text ? EscapeText(text) : "";
    }
    case TPropsType::Data: {
      const auto* data = reinterpret_cast<const TPropsData*>(field);
      snprintf(buf, sizeof buf, "<%d bytes>", static_cast<int>(data->length));
      return buf;
    }
    default:
      return "";
  }
}

// Declared ahead because PrintElements and PrintRecord call each other for nested arrays.
void PrintRecord(const TPropsStructDef& schema, const void* record, int depth);

void PrintElements(const TPropsStructDef& element, const TPropsArrayHeader& array, const char* key,
                   int depth) {
  printf("%s%s: %d item%s\n", Indent(depth).c_str(), key, array.count, array.count == 1 ? "" : "s");
  for (int i = 0; i < array.count; ++i) {
    printf("%s[%d]\n", Indent(depth + 1).c_str(), i);
    // Items lie back to back, element.size bytes apart: with a size of 24, item 2 starts at byte
    // 48.
    PrintRecord(element,
                static_cast<const char*>(array.items) + static_cast<size_t>(i) * element.size,
                depth + 2);
  }
}

// Walks the schema rather than the record: each item gives the offset, type and key of one field.
// Structs and arrays recurse with deeper indentation; the rest become key=value lines through
// FieldText.
void PrintRecord(const TPropsStructDef& schema, const void* record, int depth) {
  const char* base = static_cast<const char*>(record);
  for (int i = 0; i < schema.itemCount; ++i) {
    const TPropsItemDef& item = schema.items[i];
    const char* field = base + item.position;
    // With a fixed schema the nested struct is stored in place, so the field's address is the
    // record's address.
    if (item.type == TPropsType::Struct && item.schema) {
      printf("%s%s:\n", Indent(depth).c_str(), item.key);
      PrintRecord(*item.schema, field, depth + 1);
    } else if (item.type == TPropsType::Struct) {
      // Without a fixed schema the field holds a variant number and a pointer to a separate
      // record. The number picks the enum table entry whose schema describes that record. An index
      // out of range, or an entry without a schema, leaves s null, and only the key and colon are
      // printed.
      const auto* variant = reinterpret_cast<const TPropsVariantStruct*>(field);
      const TPropsStructDef* s =
          item.enumTable && variant->variant >= 0 && variant->variant < item.enumTable->count
              ? item.enumTable->entries[variant->variant].schema
              : nullptr;
      printf("%s%s:%s\n", Indent(depth).c_str(), item.key,
             s ? item.enumTable->entries[variant->variant].name : "");
      if (s && variant->record) PrintRecord(*s, variant->record, depth + 1);
    } else if (item.type == TPropsType::Array && item.schema) {
      PrintElements(*item.schema, *reinterpret_cast<const TPropsArrayHeader*>(field), item.key,
                    depth);
    } else if (item.type == TPropsType::Array) {
      // Same choice by variant number as for structs, except that one schema then applies to all
      // items of the array.
      const auto* variant = reinterpret_cast<const TPropsVariantArray*>(field);
      const TPropsStructDef* s =
          item.enumTable && variant->variant >= 0 && variant->variant < item.enumTable->count
              ? item.enumTable->entries[variant->variant].schema
              : nullptr;
      std::string key =
          std::string(item.key) + ":" + (s ? item.enumTable->entries[variant->variant].name : "");
      if (s)
        PrintElements(*s, variant->array, key.c_str(), depth);
      else
        printf("%s%s\n", Indent(depth).c_str(), key.c_str());
    } else {
      printf("%s%s=%s\n", Indent(depth).c_str(), item.key, FieldText(item, field).c_str());
    }
  }
}

// Either the loader or its name may be null; "?" keeps a null pointer away from %s.
const char* TypeName(const CSceneObject* object) {
  const CSceneObjectLoader* loader = object->Loader();
  return loader && loader->TypeName() ? loader->TypeName() : "?";
}

// Prints the node, its objects, then its children, depth first. Record fields are indented by two
// levels, so they stand apart from objects and child nodes, which are indented by one.
void PrintNode(CSceneNode* node, int depth) {
  printf("%snode %s%s\n", Indent(depth).c_str(), node->Name(), node->Visible() ? " [visible]" : "");
  if (node->Props()) PrintRecord(PropsSchema<TPropsNode>, node->Props(), depth + 2);
  for (CSceneObject* object : node->Objects()) {
    printf("%sobject %s (type %d)\n", Indent(depth + 1).c_str(), TypeName(object), object->Type());
    if (object->Schema() && object->GetProps())
      PrintRecord(*object->Schema(), object->GetProps(), depth + 2);
  }
  for (CSceneNode* child : node->Children()) PrintNode(child, depth + 1);
}

void PrintGrid(const char* name, const WalkGrid& grid) {
  int used = 0;
  // The comparison yields 0 or 1, so this counts non-zero cells and does not add up their values.
  for (int i = 0; i < grid.Width() * grid.Height(); ++i) used += grid.Cells()[i] != 0;
  printf("grid %s: %dx%d cells of %dx%d pixels, %d cells set\n", name, grid.Width(), grid.Height(),
         grid.CellWidth(), grid.CellHeight(), used);
}

}  // namespace

int DumpScene(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: tgdump scene GAMEDIR SCENEFILE\n");
    return 2;
  }
  CTestPlatform& platform = InstallTestPlatform();
  // Installed before Open so that fatal errors raised while opening the archives are recorded as
  // well.
  SetFatalHandler(RecordFatal);
  CResourceManager resources;
  resources.Open(argv[0], nullptr, 0, 1920, 1200);
  if (!g_fatalErrors.empty() || resources.FindFile(argv[1]) < 0) {
    for (const std::string& e : g_fatalErrors) fprintf(stderr, "tgdump: %s\n", e.c_str());
    fprintf(stderr, "tgdump: '%s' is not in the archives of '%s'\n", argv[1], argv[0]);
    return 1;
  }
  // Remembers how many messages came before the scene. If 12 lines exist here and 15 after Load,
  // the last 3 are listed as warnings.
  size_t firstLine = platform.debugLines.size();
  CScene scene(argv[1]);
  scene.Load();
  std::vector<std::string> lines(platform.debugLines.begin() + static_cast<long>(firstLine),
                                 platform.debugLines.end());

  printf("scene %s\n", scene.FileName().c_str());
  printf("header\n");
  PrintRecord(PropsSchema<TPropsScene>, scene.Header(), 1);
  PrintGrid("click", scene.ClickGrid());
  PrintGrid("walk", scene.WalkGridOf());
  PrintGrid("walk-sound", scene.WalkSoundGrid());
  printf("visible camera %d, %zu nodes, %zu roots, %zu in click order\n", scene.VisibleCameraId(),
         scene.Nodes().Count(), scene.Roots().size(), scene.ClickOrder().size());
  for (CSceneNode* root : scene.Roots()) PrintNode(root, 0);
  printf("warnings: %zu\n", lines.size());
  for (const std::string& line : lines) printf("  %s\n", line.c_str());
  // Listed after the dump, so whatever was loaded is still shown.
  if (!g_fatalErrors.empty()) {
    printf("fatal errors: %zu\n", g_fatalErrors.size());
    for (const std::string& e : g_fatalErrors) printf("  %s\n", e.c_str());
  }
  // Done last, since the printing above reads the loaded nodes. The handler is still installed
  // here, so a fatal error during unloading also leads to exit code 1.
  scene.Unload();
  SetFatalHandler(nullptr);
  return g_fatalErrors.empty() ? 0 : 1;
}
