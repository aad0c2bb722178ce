// Reading a scene-like property text of about 1 MB into typed records,
// side by side with expat parsing the same content written as XML (keys as
// attributes) with no-op handlers.

#include <benchmark/benchmark.h>
#include <expat.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/test/test_platform.h"
#include "props/props_common.h"
#include "props/scene_load.h"

// MakeScene writes keys for the first four fields and none for Walk3DX1 or Walk3DX2, so those two
// get no value from the text. The schema below lists each key with its type and a textual
// fallback.
struct TPropsBenchScene {
  int32_t DimX, DimY, PolDivX, PolDivY;
  float Walk3DX1, Walk3DX2;
};
TG_PROPS_SCHEMA(TPropsBenchScene, '\n', nullptr, TG_PROP(DimX, Int, "0"), TG_PROP(DimY, Int, "0"),
                TG_PROP(PolDivX, Int, "4"), TG_PROP(PolDivY, Int, "4"),
                TG_PROP(Walk3DX1, Float, "0"), TG_PROP(Walk3DX2, Float, "0"));

// Maps the name found in the text to the number stored in PivotType. The generated nodes use
// TopLeft, which gives 1.
TG_ENUM_TABLE(kBenchPivot, {"Center", 0}, {"TopLeft", 1}, {"Custom", 2});

// The generated nodes leave out ScaleY, InheritVisibility, ScrollY and Camera, so a read covers
// absent keys as well as present ones.
struct TPropsBenchNode {
  char* Name;
  char* Parent;
  float PosX, PosY, ScaleX, ScaleY, Rotation;
  int32_t PivotType;
  bool Visible, InheritVisibility, Automatic;
  float ScrollX, ScrollY;
  char* Camera;
};
TG_PROPS_SCHEMA(TPropsBenchNode, '\n', nullptr, TG_PROP(Name, NodeName), TG_PROP(Parent, NodeName),
                TG_PROP(PosX, Float, "0"), TG_PROP(PosY, Float, "0"), TG_PROP(ScaleX, Float, "1"),
                TG_PROP(ScaleY, Float, "1"), TG_PROP(Rotation, Float, "0"),
                TG_PROP(PivotType, Enum, "Center", kBenchPivot), TG_PROP(Visible, Bool, "0"),
                TG_PROP(InheritVisibility, Bool, "1"), TG_PROP(Automatic, Bool, "0"),
                TG_PROP(ScrollX, Float, "1"), TG_PROP(ScrollY, Float, "1"),
                TG_PROP(Camera, NodeName));

struct TPropsBenchFrame {
  char* File;
  int32_t Time;
};
// The ';' has to agree with the separator WriteText puts between the keys of a oneLine section. A
// frame arrives as File=\Anims\f0.tga;Time=80 on a single line.
TG_PROPS_SCHEMA(TPropsBenchFrame, ';', nullptr, TG_PROP(File, FileName), TG_PROP(Time, Int, "100"));

struct TPropsBenchObject2D {
  char* Picture;
  int32_t OrderLevel, Order;
  TPropsColor Color;
  uint8_t Alpha;
  int32_t Text;
  TPropsArray<TPropsBenchFrame> Frames;
};
// Color and Frames are nested sections in the text, not key=value pairs. Text is an integer field
// although its source is a string such as TXT(1000):Door to the hall.
TG_PROPS_SCHEMA(TPropsBenchObject2D, '\n', nullptr, TG_PROP(Picture, FileName),
                TG_PROP(OrderLevel, Int, "0"), TG_PROP(Order, Int, "0"), TG_PROP(Color, Struct),
                TG_PROP(Alpha, Byte, "255"), TG_PROP(Text, TextId), TG_PROP(Frames, Array));

struct TPropsBenchKeyPosition {
  TPropsAnimSetKeyHeader Hdr;
  float PosX, PosY;
};
// Hdr is a child section, and WriteText puts children after keys, so the PosX and PosY line comes
// before the Hdr tag in each item.
TG_PROPS_SCHEMA(TPropsBenchKeyPosition, ';', "I", TG_PROP(Hdr, Struct), TG_PROP(PosX, Float, "0"),
                TG_PROP(PosY, Float, "0"));

struct TPropsBenchKeyRotation {
  TPropsAnimSetKeyHeader Hdr;
  float Rotation;
};
TG_PROPS_SCHEMA(TPropsBenchKeyRotation, ';', "I", TG_PROP(Hdr, Struct),
                TG_PROP(Rotation, Float, "0"));

// The value after the colon in a section tag picks the row: Keys:Position selects the position
// schema for the items inside, Keys:Rotation the rotation one. The names must match those
// MakeScene puts in the value of its Keys sections.
TG_ENUM_TABLE(kBenchKeys, {"Position", 0, &PropsSchema<TPropsBenchKeyPosition>},
              {"Rotation", 1, &PropsSchema<TPropsBenchKeyRotation>});

// The element type is not fixed here as it is with TPropsArray. It depends on which kBenchKeys row
// the section names.
struct TPropsBenchTrack {
  TPropsVariantArray Keys;
};
TG_PROPS_SCHEMA(TPropsBenchTrack, '\n', nullptr, TG_PROP(Keys, Array, kBenchKeys));

struct TPropsBenchAnimNode {
  char* Node;
  int32_t Granularity;
  TPropsArray<TPropsBenchTrack> Tracks;
};
TG_PROPS_SCHEMA(TPropsBenchAnimNode, '\n', nullptr, TG_PROP(Node, NodeName),
                TG_PROP(Granularity, Int, "0"), TG_PROP(Tracks, Array));

struct TPropsBenchAnimSet {
  int32_t TimeLength, Repeat;
  TPropsArray<TPropsBenchAnimNode> Nodes;
};
TG_PROPS_SCHEMA(TPropsBenchAnimSet, '\n', nullptr, TG_PROP(TimeLength, Int, "1000"),
                TG_PROP(Repeat, Int, "0"), TG_PROP(Nodes, Array));

namespace {

// One section of the generated content, written out in both formats.
struct TSection {
  // An empty value means that the tag carries no type. Otherwise it becomes a :value suffix in the
  // text and a type attribute in the XML.
  std::string name, value;
  std::vector<std::pair<std::string, std::string>> keys;
  // Affects WriteText alone; WriteXml puts keys into attributes either way.
  bool oneLine = false;  // keys joined with ';' like short records
  std::vector<TSection> children;
};

// Emits a section depth first, with its own keys ahead of its children. ReadScene depends on that
// order, since it reads a node's keys before it looks for object sections.
void WriteText(const TSection& s, std::string& out) {
  out += "<" + s.name + (s.value.empty() ? "" : ":" + s.value) + ">\n";
  for (size_t i = 0; i < s.keys.size(); ++i) {
    out += s.keys[i].first + "=" + s.keys[i].second;
    // The last key ends with a newline even in a oneLine section, so the next tag starts on its
    // own line.
    out += s.oneLine && i + 1 < s.keys.size() ? ";" : "\n";
  }
  for (const TSection& c : s.children) WriteText(c, out);
  out += "</" + s.name + ">\n";
}

// Names and values are copied without XML escaping. That holds as long as MakeScene produces no
// quotes, ampersands or angle brackets; a new value containing one would need escaping here.
void WriteXml(const TSection& s, std::string& out) {
  out += "<" + s.name;
  if (!s.value.empty()) out += " type=\"" + s.value + "\"";
  for (const auto& k : s.keys) out += " " + k.first + "=\"" + k.second + "\"";
  // A section without children becomes an empty-element tag, for which expat still calls both the
  // start and the end handler.
  if (s.children.empty()) {
    out += "/>\n";
    return;
  }
  out += ">\n";
  for (const TSection& c : s.children) WriteXml(c, out);
  out += "</" + s.name + ">\n";
}

// Builds the same tree on each call, because the varying values derive from the loop counter n.
// Node 5, for example, gets PosX 5.5, PosY 35 and parent Grp_Room5.
std::vector<TSection> MakeScene() {
  std::vector<TSection> top;
  top.push_back({"scene",
                 "",
                 {{"DimX", "1600"}, {"DimY", "600"}, {"PolDivX", "4"}, {"PolDivY", "4"}},
                 false,
                 {}});
  // The scene section already counts as one entry, so n runs from 0 to 1598 and yields 1599 nodes.
  for (int n = 0; top.size() < 1600; ++n) {
    std::string name = "pNode" + std::to_string(n);
    TSection node{"node",
                  "",
                  {{"Name", name},
                   {"Parent", "Grp_Room" + std::to_string(n % 7)},
                   {"PosX", std::to_string(n % 1600) + ".5"},
                   {"PosY", std::to_string(n * 7 % 600)},
                   {"ScaleX", "1.25"},
                   {"Rotation", "-12.75"},
                   {"PivotType", "TopLeft"},
                   {"Visible", "1"},
                   {"Automatic", n % 3 ? "0" : "1"},
                   {"ScrollX", "0.5"}},
                  false,
                  {}};
    // Three nodes out of four carry a picture object and the fourth an animation set: 1200 and 399
    // of the 1599.
    if (n % 4 != 3) {
      TSection obj{"Object2D",
                   "",
                   {{"Picture", "\\Scenes\\Doma\\Obj" + std::to_string(n) + ".tga"},
                    {"OrderLevel", "2"},
                    {"Order", std::to_string(n)},
                    {"Alpha", "200"},
                    {"Text", "TXT(" + std::to_string(1000 + n) + "):Door to the hall"}},
                   false,
                   {}};
      obj.children.push_back(
          {"Color", "", {{"R", "255"}, {"G", "128"}, {"B", "64"}, {"A", "255"}}, true, {}});
      TSection frames{"Frames", "", {}, false, {}};
      for (int f = 0; f < 3; ++f)
        frames.children.push_back(
            {"item",
             "",
             {{"File", "\\Anims\\f" + std::to_string(f) + ".tga"}, {"Time", "80"}},
             true,
             {}});
      // push_back copies the section, so a child has to be complete before it is attached. Later
      // changes to the local variable would not reach the tree.
      obj.children.push_back(frames);
      node.children.push_back(obj);
    } else {
      TSection anim{"AnimSet", "", {{"TimeLength", "2000"}, {"Repeat", "0"}}, false, {}};
      TSection nodes{"Nodes", "", {}, false, {}};
      // The animation targets the node generated just before. Here n is at least 3, so n - 1 is a
      // valid index and names a node with an Object2D.
      TSection animNode{"item",
                        "",
                        {{"Node", "pNode" + std::to_string(n - 1)}, {"Granularity", "10"}},
                        false,
                        {}};
      TSection tracks{"Tracks", "", {}, false, {}};
      for (int t = 0; t < 2; ++t) {
        TSection track{"item", "", {}, false, {}};
        TSection keys{"Keys", t ? "Rotation" : "Position", {}, false, {}};
        // Eight keys spaced 250 apart end at 1750, inside the TimeLength of 2000. Key 2 of the
        // position track reads PosX=20.25;PosY=-6.5.
        for (int k = 0; k < 8; ++k) {
          TSection key{"item", "", {}, true, {}};
          key.children.push_back(
              {"Hdr", "", {{"Time", std::to_string(k * 250)}, {"Transition", "1"}}, true, {}});
          if (t)
            key.keys = {{"Rotation", std::to_string(k * 45) + ".0"}};
          else
            key.keys = {{"PosX", std::to_string(k * 10) + ".25"},
                        {"PosY", std::to_string(k * -3) + ".5"}};
          keys.children.push_back(key);
        }
        track.children.push_back(keys);
        tracks.children.push_back(track);
      }
      animNode.children.push_back(tracks);
      nodes.children.push_back(animNode);
      anim.children.push_back(nodes);
      node.children.push_back(anim);
    }
    top.push_back(node);
  }
  return top;
}

// Both strings come from the same sections in the same order, which makes the two parsers
// comparable. The text may hold many top-level sections, but XML allows one root element, hence
// the enclosing file tag.
struct TContent {
  std::string text, xml;
  TContent() {
    InstallTestPlatform();
    xml = "<file>\n";
    for (const TSection& s : MakeScene()) {
      WriteText(s, text);
      WriteXml(s, xml);
    }
    xml += "</file>\n";
  }
};

// Built on the first call and shared afterwards. The benchmarks fetch it ahead of their timed
// loops, so generation is not measured.
const TContent& Content() {
  static TContent content;
  return content;
}

// The record pointer is untyped, so the schema travels with it; ReleaseAll needs both.
struct TRead {
  const TPropsStructDef* schema;
  void* record;
};

// Reads the file the way the scene reader does: a header section and node
// sections with object sections after the node's own keys.
void ReadScene(const std::string& text, std::vector<TRead>& records) {
  CSceneLoad parser(text.data(), text.size(), "\\Scenes\\Bench\\Bench.scn");
  while (parser.NextToken() != TSceneToken::Eof) {
    // Skips whatever lies between sections, such as closing tags.
    if (parser.LastToken() != TSceneToken::StartTag) continue;
    if (strcmp(parser.Key(), "scene") == 0) {
      records.push_back({&PropsSchema<TPropsBenchScene>,
                         parser.ReadRecord<TPropsBenchScene>(nullptr, "scene", nullptr)});
      continue;
    }
    // Done before each node read, which passes the parser itself as the last argument. The scene
    // and object reads pass nullptr there.
    parser.ClearExtraKeys();
    records.push_back({&PropsSchema<TPropsBenchNode>,
                       parser.ReadRecord<TPropsBenchNode>(nullptr, nullptr, &parser)});
    // After the node's keys the parser may be standing on an object tag, whose name Key() returns.
    // Each pass reads one object and then takes a token: another start tag means a further object,
    // anything else ends this node.
    while (parser.ObjectTypePending()) {
      // Any name other than Object2D is treated as AnimSet, which fits because MakeScene generates
      // just these two. A third object type needs its own branch both here and in the end tag
      // choice below.
      const TPropsStructDef* schema = strcmp(parser.Key(), "Object2D") == 0
                                          ? &PropsSchema<TPropsBenchObject2D>
                                          : &PropsSchema<TPropsBenchAnimSet>;
      const char* end = schema == &PropsSchema<TPropsBenchObject2D> ? "Object2D" : "AnimSet";
      records.push_back({schema, parser.ReadRecord(nullptr, end, *schema, nullptr)});
      if (parser.NextToken() != TSceneToken::StartTag) break;
    }
  }
}

// clear() keeps the vector's capacity, so the next read can refill it without allocating.
void ReleaseAll(std::vector<TRead>& records) {
  for (TRead& r : records) Props().Release(*r.schema, r.record, true);
  records.clear();
}

// Times reading alone. An untimed first read checks for warnings and supplies the record count
// before the loop starts.
void BM_PropsParse(benchmark::State& state) {
  const std::string& text = Content().text;
  std::vector<TRead> records;
  // One scene, 1599 nodes and 1599 objects make 3199 entries, so the vector does not grow while
  // being timed.
  records.reserve(4096);
  // The generated text must read without a single warning.
  InstallTestPlatform().debugLines.clear();
  ReadScene(text, records);
  if (!InstallTestPlatform().debugLines.empty())
    state.SkipWithError(InstallTestPlatform().debugLines[0].c_str());
  state.counters["records"] = static_cast<double>(records.size());
  ReleaseAll(records);
  // Records are released on each iteration to keep memory from piling up, with the clock stopped
  // so that freeing them does not count.
  for (auto _ : state) {
    ReadScene(text, records);
    state.PauseTiming();
    ReleaseAll(records);
    state.ResumeTiming();
  }
  // The rate needs the total over all iterations, while the bytes counter below gives the size of
  // a single pass.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
  state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_PropsParse)->Unit(benchmark::kMillisecond);

// Releasing stays inside the timed region here, so the gap to BM_PropsParse shows roughly what
// freeing the records costs.
void BM_PropsParseAndRelease(benchmark::State& state) {
  const std::string& text = Content().text;
  std::vector<TRead> records;
  records.reserve(4096);
  for (auto _ : state) {
    ReadScene(text, records);
    ReleaseAll(records);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_PropsParseAndRelease)->Unit(benchmark::kMillisecond);

// With handlers installed, expat has to deliver elements, attributes and character data through
// callbacks, even though nothing is done with them.
void XMLCALL NoStart(void*, const XML_Char*, const XML_Char**) {}
void XMLCALL NoEnd(void*, const XML_Char*) {}
void XMLCALL NoText(void*, const XML_Char*, int) {}

void BM_ExpatParse(benchmark::State& state) {
  const std::string& xml = Content().xml;
  for (auto _ : state) {
    // A parser that has finished a document cannot simply take another, so each iteration creates
    // and frees its own, and that cost is timed too.
    XML_Parser parser = XML_ParserCreate(nullptr);
    XML_SetElementHandler(parser, NoStart, NoEnd);
    XML_SetCharacterDataHandler(parser, NoText);
    if (XML_Parse(parser, xml.data(), static_cast<int>(xml.size()), 1) != XML_STATUS_OK)
      state.SkipWithError("expat rejected the generated XML");
    XML_ParserFree(parser);
  }
  // Counts XML bytes, which differ from the text's bytes for the same content. Compare time per
  // iteration as well as throughput.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * xml.size()));
  state.counters["bytes"] = static_cast<double>(xml.size());
}
BENCHMARK(BM_ExpatParse)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
