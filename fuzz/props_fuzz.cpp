// Parses arbitrary bytes as tagged property text into a schema with nested
// records, fixed and variant arrays, texts and Data, sets key paths taken
// from the input, then copies and releases every record.

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/log.h"
#include "platform/test/test_platform.h"
#include "props/file_lookup.h"
#include "props/props_common.h"
#include "props/scene_load.h"

// Schemas are declared at global scope (they specialise PropsSchema).
struct TPropsFuzzSound {
  char* Sound;
  uint8_t Volume;
  TPropsData Data;
};
TG_PROPS_SCHEMA(TPropsFuzzSound, ';', nullptr, TG_PROP(Sound, FileName),
                TG_PROP(Volume, Byte, "255"), TG_PROP(Data, Data));

struct TPropsFuzzKeyPos {
  TPropsAnimSetKeyHeader Hdr;
  float PosX, PosY;
};
TG_PROPS_SCHEMA(TPropsFuzzKeyPos, ';', "I", TG_PROP(Hdr, Struct), TG_PROP(PosX, Float, "0"),
                TG_PROP(PosY, Float, "0"));

struct TPropsFuzzKeyAction {
  TPropsAnimSetKeyHeader Hdr;
  int32_t Action;
  char* ParS;
  TPropsArray<TPropsFuzzSound> Sounds;
};
TG_ENUM_TABLE(kFuzzActions, {"None", 0}, {"PlaySnd", 1}, {"StopSnd", 2});
TG_PROPS_SCHEMA(TPropsFuzzKeyAction, ';', "E", TG_PROP(Hdr, Struct),
                TG_PROP(Action, Enum, "None", kFuzzActions), TG_PROP(ParS, String),
                TG_PROP(Sounds, Array));

// Both variant arrays and the variant struct below choose their element's schema from this table;
// "Empty" carries none, which gives them a kind without a schema.
TG_ENUM_TABLE(kFuzzKeys, {"Position", 0, &PropsSchema<TPropsFuzzKeyPos>},
              {"Action", 1, &PropsSchema<TPropsFuzzKeyAction>}, {"Empty", 2});

struct TPropsFuzzTrack {
  TPropsVariantArray Keys;
  int16_t Granularity;
};
TG_PROPS_SCHEMA(TPropsFuzzTrack, '\n', nullptr, TG_PROP(Keys, Array, kFuzzKeys),
                TG_PROP(Granularity, Short, "0"));

struct TPropsFuzzNode {
  char* Node;
  TPropsArray<TPropsFuzzTrack> Tracks;
  TPropsColor Color;
};
TG_PROPS_SCHEMA(TPropsFuzzNode, '\n', nullptr, TG_PROP(Node, NodeName), TG_PROP(Tracks, Array),
                TG_PROP(Color, Struct));

// The root record of every parse. Its deepest chain runs Nodes, Tracks, Keys, Sounds, Data, so one
// input can nest arrays in arrays, while Main and Variant put the same element types directly in
// the record.
struct TPropsFuzzRecord {
  char* Name;
  int32_t Text;
  uint16_t Word;
  bool Visible;
  TPropsMatrix Matrix;
  TPropsArray<TPropsFuzzNode> Nodes;
  TPropsVariantArray Keys;
  TPropsData Data;
  TPropsFuzzSound Main;
  TPropsVariantStruct Variant;
  char* Character;
};
TG_PROPS_SCHEMA(TPropsFuzzRecord, '\n', nullptr, TG_PROP(Name, String), TG_PROP(Text, TextId),
                TG_PROP(Word, Word, "1"), TG_PROP(Visible, Bool, "1"), TG_PROP(Matrix, Struct),
                TG_PROP(Nodes, Array), TG_PROP(Keys, Array, kFuzzKeys), TG_PROP(Data, Data),
                TG_PROP(Main, Struct), TG_PROP(Variant, Struct, kFuzzKeys),
                TG_PROP(Character, CharacterName));

namespace {

const TPropsStructDef& kSchema = PropsSchema<TPropsFuzzRecord>;

// Warnings are expected; a fatal error is a finding.
void FatalIsAFinding(const char* message) {
  fprintf(stderr, "fatal error: %s\n", message);
  abort();
}

// Lets the input choose the lookup's result: "xa.ogg" gives -1, "a.ogg" gives 1, and so does an
// empty name.
int FileLookup(const char* name) { return name[0] == 'x' ? -1 : 1; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static CTestPlatform& platform = InstallTestPlatform();
  // The comma expression installs both hooks once, on the first input.
  static bool once = (SetFatalHandler(FatalIsAFinding), SetFileIdLookup(FileLookup), true);
  (void)once;
  CPropsManager& props = Props();
  const int kMaxRecords = 16;
  // Holds the records from their reading until the release loop at the end; only the first count
  // entries are set.
  void* records[kMaxRecords];
  int count = 0;
  {
    // The parser lives only in this block, so the copies and releases below run after it is gone.
    CSceneLoad parser(data, size, "\\fuzz\\input.scn");
    // A flag ends the loop, since a break inside the switch leaves only the switch.
    for (bool done = false; !done;) {
      switch (parser.NextToken()) {
        case TSceneToken::Eof:
          done = true;
          break;
        case TSceneToken::StartTag: {
          // "node" reads like a node section: no end name, object tags follow.
          bool node = strcmp(parser.Key(), "node") == 0;
          // With the table full the section is skipped, but parsing goes on, so later key values
          // still reach the last record.
          if (count == kMaxRecords) {
            parser.SkipToEnd(parser.Key());
            break;
          }
          char end[16];
          // The key is copied out before ReadRecord moves the parser on. A tag longer than 15
          // characters is cut to its first 15.
          snprintf(end, sizeof end, "%s", parser.Key());
          records[count++] = parser.ReadRecord(nullptr, node ? nullptr : end, kSchema, &parser);
          // One node section can add many records, so the count is checked before each read.
          while (node && parser.ObjectTypePending() && count < kMaxRecords) {
            snprintf(end, sizeof end, "%s", parser.Key());
            records[count++] = parser.ReadRecord(nullptr, end, kSchema, nullptr);
            if (parser.NextToken() != TSceneToken::StartTag) break;
          }
          break;
        }
        case TSceneToken::KeyValue:
          // Key paths from the input, on the last record read.
          if (count > 0) {
            // A leading '+' adds 0 to 3 items at the path after it: a value of 5 characters adds
            // 1, one of 4 adds none. Other keys set the value itself.
            if (parser.Key()[0] == '+')
              props.AddItems(kSchema, records[count - 1], parser.Key() + 1,
                             static_cast<int>(parser.ValueLength() % 4));
            else
              props.SetByPath(kSchema, records[count - 1], parser.Key(), parser.Value());
          }
          break;
        case TSceneToken::EndTag:
          break;
      }
    }
  }
  for (int i = 0; i < count; ++i) {
    // The original is released before its copy is copied again, so a pointer shared between the
    // two would be read after its release.
    void* copy = props.Copy(kSchema, records[i], nullptr);
    props.Release(kSchema, records[i], true);
    void* again = props.Copy(kSchema, copy, nullptr);
    props.Release(kSchema, copy, true);
    props.Release(kSchema, again, true);
  }
  platform.debugLines.clear();
  return 0;
}
