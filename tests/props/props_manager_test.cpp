/*
 * Checks the manager that reads, fills, copies and frees records by their schema: text turned into
 * typed fields, key paths such as Items[1].Sound, growing arrays, default records and deep copies.
 * The tests share the schema kAll and mostly work on a record held by TRecord, which frees it at
 * the end of the scope. While no file is parsed a warning is a fatal message, which CFatalRecorder
 * collects and Recorded() takes out; while a parser lives it goes to the platform's debug lines
 * instead. Recorded() empties the list, so a test has to call it after each step whose messages it
 * wants to tell apart.
 */
#include "props/props_manager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "props/file_lookup.h"
#include "props/scene_load.h"
#include "tests/props/test_schemas.h"
#include "tests/support/test_support.h"

namespace {

// The item positions in this schema are byte offsets into TPropsTestAll, so it may be used only
// with records of that type.
const TPropsStructDef& kAll = PropsSchema<TPropsTestAll>;

// A record of the test schema that releases itself.
struct TRecord {
  TPropsTestAll* r = Props().New<TPropsTestAll>();
  ~TRecord() { Props().Free(r); }
};

// Reads the field at the item's offset and widens it to double, so one table column can hold the
// expected value of every type tested. The default branch reads 32 bits and serves Int, Enum and
// Text; a double holds all such integers exactly. Fields that hold pointers must not be passed
// here.
double NumberOf(const TPropsItemDef& item, const void* record) {
  const char* f = static_cast<const char*>(record) + item.position;
  switch (item.type) {
    case TPropsType::Byte: return *reinterpret_cast<const uint8_t*>(f);
    case TPropsType::Word: return *reinterpret_cast<const uint16_t*>(f);
    case TPropsType::Short: return *reinterpret_cast<const int16_t*>(f);
    case TPropsType::Bool: return *reinterpret_cast<const bool*>(f);
    case TPropsType::Float: return *reinterpret_cast<const float*>(f);
    default: return *reinterpret_cast<const int32_t*>(f);
  }
}

// Joins the messages with " | " and clears them. An empty result means nothing was reported, so
// comparing with "" also proves that a step was silent.
std::string Recorded() {
  auto& m = CFatalRecorder::Messages();
  std::string s;
  for (auto& line : m) s += (s.empty() ? "" : " | ") + line;
  m.clear();
  return s;
}

// Numbers outside the range of Byte, Word and Short are clamped with a warning, while Int
// saturates silently. The lower limit of Short is -32767, so -32768 is already clamped. A text id
// needs the form TXT(n): with its colon, otherwise it is -1. Inside the brackets letters are
// passed over, so 4a5 gives 45; one minus makes the number negative wherever it stands, so 1-2
// gives -12; a second minus gives -1.
TEST(PropsManager, ConversionsClampWarnAndKeepValues) {
  struct TCase {
    const char* key;
    const char* text;
    double expected;
    // The exact message, or "" where the conversion must be silent even though the text is odd, as
    // for "abc" or "yes".
    const char* warning;
  } cases[] = {
      {"Byte", "300", 255, "Value 'Byte=300' too large for byte, truncated to '255'."},
      {"Byte", "-1", 0, "Value 'Byte=-1' too small for byte, truncated to '0'."},
      {"Byte", " 42x", 42, ""},
      {"Byte", "abc", 0, ""},
      {"Word", "65536", 65535, "Value 'Word=65536' too large for word, truncated to '65535'."},
      {"Word", "65535", 65535, ""},
      {"Word", "-3", 0, "Value 'Word=-3' too small for word, truncated to '0'."},
      {"Short", "-32768", -32767, "Value 'Short=-32768' too small for word, truncated to '-32767'."},
      {"Short", "40000", 32767, "Value 'Short=40000' too large for word, truncated to '32767'."},
      {"Short", "-32767", -32767, ""},
      {"Int", " -12", -12, ""},
      {"Int", "+7", 7, ""},
      {"Int", "99999999999", 2147483647, ""},
      {"Bool", "true", 1, ""},
      {"Bool", "1", 1, ""},
      {"Bool", "True", 1, ""},
      {"Bool", "yes", 0, ""},
      {"Bool", "0", 0, ""},
      {"Bool", "", 0, ""},
      {"Pivot", "BottomRight", 2, ""},
      {"Pivot", "center", 2, "Value 'Pivot=center' not found in enum definition."},  // keeps 2
      {"Float", "0.1f", 0.1f, ""},
      {"Float", " 10", 10, ""},
      {"Float", "-2.5e1", -25, ""},
      {"Float", ".5", 0.5, ""},
      {"Float", "x1", 0, ""},
      {"Text", "TXT(120):Hello", 120, ""},
      {"Text", "TXT(-3):x", -3, ""},
      {"Text", "TXT(12)", -1, ""},
      {"Text", "Hello", -1, ""},
      {"Text", "TXT(1-2):", -12, ""},
      {"Text", "TXT(4a5):", 45, ""},
      {"Text", "TXT(1-2-3):", -1, ""},
  };
  // One record serves all rows, so their order matters: the unknown Pivot name "center" must leave
  // the 2 that the row before it stored.
  TRecord rec;
  CFatalRecorder fatal;  // no file is parsed: warnings are fatal messages
  for (const TCase& c : cases) {
    const TPropsItemDef* item = Props().FindItem(kAll, c.key, false);
    ASSERT_NE(item, nullptr) << c.key;
    Props().SetValue(*item, rec.r, c.text);
    EXPECT_FLOAT_EQ(NumberOf(*item, rec.r), c.expected) << c.key << "=" << c.text;
    EXPECT_EQ(Recorded(), c.warning) << c.key << "=" << c.text;
  }
}

// Four characters decode to up to three bytes, and only whole groups count. "QQ==" is a full group
// and gives one byte, while "QQ" is only half a group and gives none.
TEST(PropsManager, DataDecodesBase64AndTextsAreOwned) {
  struct TCase {
    const char* text;
    std::string bytes;
  } cases[] = {
      {"QUJD", "ABC"}, {"QQ==", "A"}, {"QUI=", "AB"}, {"QQ", ""}, {"", ""},
      {"QUJDQQ", "ABC"},        // a tail shorter than a group is ignored
      {"QUJD!QUJ", "ABC"},      // a foreign character ends decoding before its group
      {"QU*D", ""},
      {"QUJDREVG", "ABCDEF"},
  };
  TRecord rec;
  const TPropsItemDef& data = *Props().FindItem(kAll, "Data", false);
  for (const auto& c : cases) {
    Props().SetValue(data, rec.r, c.text);
    // Built from pointer and length, since the decoded bytes are binary and carry no promise of a
    // closing zero.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(rec.r->Data.bytes), rec.r->Data.length), c.bytes) << c.text;
    EXPECT_GE(rec.r->Data.capacity, rec.r->Data.length);
  }
  // Capacity is exactly (length + 3) / 4 * 3 when the buffer had to grow.
  Props().SetValue(data, rec.r, "QUJDREVGR0hJSktM");
  // The text has 16 characters, so (16 + 3) / 4 * 3 = 12. The longest text before it had 8, which
  // asks for 6 bytes, so the buffer has to grow here.
  EXPECT_EQ(rec.r->Data.capacity, 12);
  EXPECT_EQ(rec.r->Data.length, 12);

  const TPropsItemDef& name = *Props().FindItem(kAll, "Name", false);
  Props().SetValue(name, rec.r, "Door ");
  // The trailing blank belongs to the value and is kept.
  EXPECT_STREQ(rec.r->Name, "Door ");
  Props().SetValue(name, rec.r, "");
  // An empty text is stored as a null pointer, not as an empty string, so code that reads such a
  // field has to allow for null.
  EXPECT_EQ(rec.r->Name, nullptr);  // freed (ASan checks the leak)
}

// One key of each compound kind: a struct, an array and an array with a variant type. Each is
// refused with a message.
TEST(PropsManager, StructAndArrayCannotBeSetFromText) {
  TRecord rec;
  CFatalRecorder fatal;
  // A raw copy of the record's bytes, pointers and counts included, so the comparison at the end
  // catches a write to any field.
  std::vector<char> before(reinterpret_cast<char*>(rec.r), reinterpret_cast<char*>(rec.r) + sizeof(TPropsTestAll));
  for (const char* key : {"Color", "Items", "Keys"}) {
    Props().SetValue(*Props().FindItem(kAll, key, false), rec.r, "1");
    EXPECT_EQ(Recorded(), std::string("Key '") + key + "' could not be simply set. It is not an ordinary value.");
  }
  EXPECT_EQ(memcmp(before.data(), rec.r, sizeof(TPropsTestAll)), 0);
}

// Answers -1 for the one name that counts as missing; 3 is just an id that means found.
int LookupWithoutMissing(const char* name) { return strcmp(name, "missing.tga") == 0 ? -1 : 3; }

// The look-up depends on what the field held before the call. The first "missing.tga" meets an
// empty field and passes silently; the same name is reported later, when it replaces
// "\\Scenes\\a.tga". The name is stored either way, so the look-up only warns.
TEST(PropsManager, FileNameIsLookedUpOnlyWhenTheFieldHeldAName) {
  TRecord rec;
  CFatalRecorder fatal;
  SetFileIdLookup(LookupWithoutMissing);
  const TPropsItemDef& file = *Props().FindItem(kAll, "File", false);
  Props().SetValue(file, rec.r, "missing.tga");  // field empty: no look-up
  EXPECT_EQ(Recorded(), "");
  Props().SetValue(file, rec.r, "\\Scenes\\a.tga");
  EXPECT_EQ(Recorded(), "");
  Props().SetValue(file, rec.r, "missing.tga");
  EXPECT_EQ(Recorded(), "Filename 'missing.tga' could not be found.");
  EXPECT_STREQ(rec.r->File, "missing.tga");  // stored in any case
  // The look-up function is global and would otherwise stay set for the tests that follow.
  SetFileIdLookup(nullptr);
}

// First builds arrays with known sizes, then runs good and bad paths against them. The sizes
// matter to the table: Items has two elements, so Items[2] is the first index out of bounds.
TEST(PropsManager, KeyPathsAndTheirWarnings) {
  TRecord rec;
  CFatalRecorder fatal;
  // AddItems returns the index of the first new element, here 0 because the array was empty, or -1
  // when it adds nothing.
  EXPECT_EQ(Props().AddItems(kAll, rec.r, "Items", 2), 0);
  EXPECT_EQ(rec.r->Items.capacity, 2);
  EXPECT_EQ(rec.r->Items[1].Volume, 1000);  // new elements start from the defaults
  EXPECT_EQ(Props().AddItems(kAll, rec.r, "Keys", 1), -1);
  EXPECT_EQ(Recorded(), "Unknown enum structure type (-1).");
  // The variant decides the schema of the elements, so it has to be set before any are added; with
  // the default -1 the call above fails.
  rec.r->Keys.variant = 0;
  EXPECT_EQ(Props().AddItems(kAll, rec.r, "Keys", 1), 0);
  EXPECT_EQ(Props().AddItems(kAll, rec.r, "Tracks", 1), 0);
  rec.r->Tracks[0].Keys.variant = 0;
  EXPECT_EQ(Props().AddItems(kAll, rec.r, "Tracks[0].Keys", 2), 0);
  EXPECT_EQ(Props().AddItems(kAll, rec.r, "Byte", 1), -1);
  EXPECT_EQ(Recorded(), "Key 'Byte' is not an array, cannot add items.");

  std::string longKey(100, 'k');
  struct TCase {
    std::string path;
    // Null stands for the too-long message, which is put together in the loop because it quotes
    // the 100-character path.
    const char* warning;
  } cases[] = {
      {"Keys[0].Hdr.Time", ""},
      {"Items[1].Sound", ""},
      {"Color.G", ""},
      {"Tracks[0].Keys[1].PosY", ""},
      {"Items[0]", "Need to have dot after arrays operator ('Items[0]')."},
      {"Items[x].Sound", "Need to have number in arrays operator ('Items[x].Sound')."},
      {"Items[].Sound", "Need to have number in arrays operator ('Items[].Sound')."},
      {"Items[2].Sound", "Index out of bounds in array ('Items[2].Sound')."},
      {"Byte.x", "Using '.' for non struct item: 'Byte'"},
      {"Nope.x", "Using '.' for non struct item: 'Nope'"},
      {"Byte[0].x", "Using '[]' for non array item."},
      {"Nope", "Key 'Nope' not found."},
      {"Color.Q", "Key 'Q' not found."},
      {"Variant.Time", "Enum structure is empty in 'Variant'."},
      {longKey + ".x", nullptr},
  };
  for (const TCase& c : cases) {
    // "12" is a valid value for an integer, a float and a string alike, so one text serves every
    // path and the fields can be checked together after the loop.
    bool ok = Props().SetByPath(kAll, rec.r, c.path.c_str(), "12");
    std::string expected = c.warning ? c.warning : "Key '" + c.path + "' too long.";
    EXPECT_EQ(Recorded(), expected) << c.path;
    // The return value and the message must agree: true exactly when nothing was reported.
    EXPECT_EQ(ok, expected.empty()) << c.path;
  }
  EXPECT_EQ(rec.r->Keys.Items<TPropsTestKeyPosition>()[0].Hdr.Time, 12);
  EXPECT_STREQ(rec.r->Items[1].Sound, "12");
  EXPECT_EQ(rec.r->Color.G, 12);
  EXPECT_EQ(rec.r->Tracks[0].Keys.Items<TPropsTestKeyPosition>()[1].PosY, 12.0f);

  // A variant struct is followed into its record.
  rec.r->Variant = {1, Props().NewRecord(PropsSchema<TPropsTestKeyAction>)};
  // The path is resolved through the schema of variant 1, so the number and the type of the record
  // must match. The record now belongs to rec and is freed with it.
  EXPECT_TRUE(Props().SetByPath(kAll, rec.r, "Variant.Hdr.Time", "77"));
  EXPECT_EQ(static_cast<TPropsTestKeyAction*>(rec.r->Variant.record)->Hdr.Time, 77);
}

// Insert returns the old count, which is the index of the first new element: 0 for the first
// three, then 3.
TEST(PropsManager, InsertGrowsCapacityToExactlyTheNewCount) {
  TPropsArrayHeader a{0, 0, nullptr};
  const auto& es = PropsSchema<TPropsTestSound>;
  EXPECT_EQ(Props().Insert(es, a, 3), 0);
  EXPECT_EQ(a.count, 3);
  EXPECT_EQ(a.capacity, 3);
  EXPECT_EQ(Props().Insert(es, a, 2), 3);
  EXPECT_EQ(a.capacity, 5);
  Props().Reserve(es, a, 10);
  EXPECT_EQ(a.count, 5);
  // Reserve asks for room beyond the present count, so 5 + 10 = 15, and it leaves the count alone.
  // The next Insert fits into that room and does not change the capacity.
  EXPECT_EQ(a.capacity, 15);
  EXPECT_EQ(Props().Insert(es, a, 1), 5);
  EXPECT_EQ(a.capacity, 15);
  // The test set no field in the elements, so only the buffer itself has to go.
  free(a.items);
}

// The table knows variant 2 but gives it no schema, so the result is null without a message.
// Variant 3 is outside the table and gives null with a message. Callers must check for null in
// both cases.
TEST(PropsManager, VariantSchemaAndEnumIndex) {
  CFatalRecorder fatal;
  EXPECT_EQ(Props().VariantSchema(kTestKeyVariants, 1), &PropsSchema<TPropsTestKeyAction>);
  EXPECT_EQ(Props().VariantSchema(kTestKeyVariants, 2), nullptr);
  EXPECT_EQ(Recorded(), "");
  EXPECT_EQ(Props().VariantSchema(kTestKeyVariants, 3), nullptr);
  EXPECT_EQ(Recorded(), "Unknown enum structure type (3).");
  EXPECT_EQ(CPropsManager::EnumIndex(kTestPivot, "BottomRight"), 2);
  // Enum names are compared with their case; -1 means no match.
  EXPECT_EQ(CPropsManager::EnumIndex(kTestPivot, "bottomright"), -1);
}

// All records of a schema start from one shared default record, so a write through a record that
// reached it would change every record made later.
TEST(PropsManager, DefaultsAreBuiltOnceAndNeverChangedByRecords) {
  const void* d = Props().Defaults(kAll);
  int count = Props().DefaultsCount();
  std::vector<char> before(static_cast<const char*>(d), static_cast<const char*>(d) + sizeof(TPropsTestAll));
  const TPropsTestAll& defaults = *static_cast<const TPropsTestAll*>(d);
  EXPECT_EQ(defaults.Byte, 7);
  EXPECT_EQ(defaults.Short, -9);
  EXPECT_TRUE(defaults.Bool);
  EXPECT_EQ(defaults.Pivot, 1);
  EXPECT_FLOAT_EQ(defaults.Float, 0.5f);
  EXPECT_EQ(defaults.Text, -1);
  EXPECT_EQ(defaults.Color.A, 255);
  EXPECT_EQ(defaults.Matrix.m22, 1.0f);
  EXPECT_EQ(defaults.Main.Volume, 1000);
  // -1 means that no variant is chosen yet.
  EXPECT_EQ(defaults.Keys.variant, -1);
  EXPECT_EQ(defaults.Variant.variant, -1);
  {
    // The inner scope frees the record before the comparison, so the check covers release as well
    // as the writes.
    TRecord rec;
    Props().SetByPath(kAll, rec.r, "Color.R", "1");
    Props().SetByPath(kAll, rec.r, "Name", "x");
    Props().SetByPath(kAll, rec.r, "Main.Sound", "y");
    Props().AddItems(kAll, rec.r, "Items", 1);
    Props().SetByPath(kAll, rec.r, "Items[0].Volume", "5");
  }
  EXPECT_EQ(Props().Defaults(kAll), d);
  EXPECT_EQ(Props().DefaultsCount(), count);
  EXPECT_EQ(memcmp(before.data(), d, sizeof(TPropsTestAll)), 0);
}

// A value outside the range is only clamped when it comes from a text, but in a schema's own
// default it is fatal. Byte 256 becomes 255 with a warning in the first case and stops with a
// message in the second.
TEST(PropsManager, BrokenDefaultTablesAreFatal) {
  struct TCase {
    TPropsType type;
    const char* text;
    const char* fatal;
  } cases[] = {
      {TPropsType::Byte, "256", "Default for 'K' too large for byte."},
      {TPropsType::Byte, "-1", "Default for 'K' too small for byte."},
      {TPropsType::Word, "65536", "Default for 'K' too large for word."},
      {TPropsType::Word, "-1", "Default for 'K' too small for word."},
      {TPropsType::Short, "32768", "Default for 'K' too large for short."},
      {TPropsType::Short, "-32768", "Default for 'K' too small for short."},
      {TPropsType::Enum, "Middle", "Default value for 'K' not found in enum definition."},
      {static_cast<TPropsType>(15), "0", "Unknown props type."},
  };
  for (const TCase& c : cases) {
    TPropsItemDef item{c.type, 0, "K", c.text, nullptr, &kTestPivot};
    TPropsStructDef schema{'\n', 8, 1, &item, nullptr, nullptr};
    // A manager of its own keeps these broken schemas, which live on the stack for one pass of the
    // loop, away from the shared Props().
    CPropsManager manager;  // goes before the schema it has seen
    EXPECT_FATAL(manager.Defaults(schema), c.fatal);
  }
}

// The limit is one less than kMaxDefaults: the loop builds 99 defaults silently, and the next new
// schema is fatal.
TEST(PropsManager, AtMostNinetyNineSchemasGetDefaults) {
  TPropsItemDef item{TPropsType::Int, 0, "K", "3", nullptr, nullptr};
  // The schemas are equal in content yet count separately, so a schema is known by its address.
  // The vector is declared before the manager and therefore outlives it.
  std::vector<TPropsStructDef> schemas(CPropsManager::kMaxDefaults, TPropsStructDef{'\n', 4, 1, &item, nullptr, nullptr});
  CPropsManager manager;
  CFatalRecorder fatal;
  for (int i = 0; i < CPropsManager::kMaxDefaults - 1; ++i) manager.Defaults(schemas[i]);
  EXPECT_EQ(Recorded(), "");
  manager.Defaults(schemas[0]);  // already built: not counted again
  EXPECT_EQ(manager.DefaultsCount(), 99);
  manager.Defaults(schemas.back());
  EXPECT_EQ(Recorded(), "Insufficient array length for props extra objects.");
}

// The same warning is sent twice, once while a parser lives and once after it is gone. The first
// is logged with file and line, the second is fatal and carries the bare message.
TEST(PropsManager, WarningsNameTheFileWhileOneIsParsed) {
  // The debug lines belong to the shared platform object, so whatever earlier tests logged has to
  // go first.
  auto& lines = TestPlatformInstance()->debugLines;
  lines.clear();
  {
    CSceneLoad parser("x\n", 2, "\\Scenes\\a.scn");
    parser.NextToken();  // "Syntax error." on line 1, then past the line end
    Props().Warning("Key '%s' not found.", "Nope");
  }
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "Warning in file '\\Scenes\\a.scn(1)' Syntax error.");
  EXPECT_EQ(lines[1], "Warning in file '\\Scenes\\a.scn(2)' Key 'Nope' not found.");
  EXPECT_EQ(Props().ParseContext(), nullptr);
  EXPECT_FATAL(Props().Warning("Key '%s' not found.", "Nope"), "Key 'Nope' not found.");
}

// Fills every owned field, nested and in arrays, so a shallow copy or a
// missed release shows up under ASan.
void FillOwned(TPropsTestAll* r) {
  CPropsManager& p = Props();
  p.SetByPath(kAll, r, "Name", "name");
  p.SetByPath(kAll, r, "File", "file");
  p.SetByPath(kAll, r, "Character", "hero");
  p.SetByPath(kAll, r, "Node", "node");
  p.SetByPath(kAll, r, "Data", "QUJD");
  p.SetByPath(kAll, r, "Main.Sound", "main");
  p.AddItems(kAll, r, "Items", 2);
  p.SetByPath(kAll, r, "Items[1].Sound", "s1");
  // Set before AddItems, which refuses an array without a variant.
  r->Keys.variant = 1;
  p.AddItems(kAll, r, "Keys", 2);
  p.SetByPath(kAll, r, "Keys[0].ParS", "k0");
  p.SetByPath(kAll, r, "Keys[1].Blob", "QQ==");
  p.AddItems(kAll, r, "Tracks", 1);
  r->Tracks[0].Keys.variant = 1;
  p.AddItems(kAll, r, "Tracks[0].Keys", 1);
  p.SetByPath(kAll, r, "Tracks[0].Keys[0].ParS", "deep");
  // The new record passes to r, which frees it on release.
  r->Variant = {1, p.NewRecord(PropsSchema<TPropsTestKeyAction>)};
  p.SetByPath(kAll, r, "Variant.ParS", "v");
}

// Each owned pointer must differ between the two records. The source is then freed before the copy
// is read, so a pointer still shared would show as a read of freed memory.
TEST(PropsManager, CopyIsDeepAndReleaseFreesEverything) {
  TPropsTestAll* source = Props().New<TPropsTestAll>();
  FillOwned(source);
  TPropsTestAll* copy = Props().Clone(source);
  EXPECT_NE(copy->Name, source->Name);
  EXPECT_NE(copy->Data.bytes, source->Data.bytes);
  EXPECT_NE(copy->Items.items, source->Items.items);
  EXPECT_NE(copy->Keys.array.items, source->Keys.array.items);
  EXPECT_NE(copy->Variant.record, source->Variant.record);
  EXPECT_EQ(copy->Items.capacity, 2);
  Props().Free(source);  // the copy must not point into freed memory

  EXPECT_STREQ(copy->Name, "name");
  EXPECT_STREQ(copy->Main.Sound, "main");
  EXPECT_EQ(std::string(reinterpret_cast<char*>(copy->Data.bytes), copy->Data.length), "ABC");
  // One group of four characters: (4 + 3) / 4 * 3 = 3.
  EXPECT_EQ(copy->Data.capacity, 3);
  EXPECT_STREQ(copy->Items[1].Sound, "s1");
  auto* keys = copy->Keys.Items<TPropsTestKeyAction>();
  EXPECT_STREQ(keys[0].ParS, "k0");
  EXPECT_EQ(keys[1].Blob.length, 1);
  EXPECT_STREQ(copy->Tracks[0].Keys.Items<TPropsTestKeyAction>()[0].ParS, "deep");
  EXPECT_STREQ(static_cast<TPropsTestKeyAction*>(copy->Variant.record)->ParS, "v");

  // Release in place leaves a record that owns nothing.
  Props().Release(kAll, copy, false);
  EXPECT_EQ(copy->Name, nullptr);
  EXPECT_EQ(copy->Items.items, nullptr);
  EXPECT_EQ(copy->Keys.array.count, 0);
  EXPECT_EQ(copy->Variant.record, nullptr);
  EXPECT_EQ(copy->Data.bytes, nullptr);
  // Release with false emptied the record but kept its memory, which is why its fields could still
  // be read above. Only the bare block is left to free.
  free(copy);
}

}  // namespace
