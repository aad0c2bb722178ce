/*
 * Checks the scene file reader from single tokens up to whole records. NextToken() cuts the text
 * into start tags, end tags and key-values and leaves their parts in Key() and Value().
 * ReadRecord() works through these tokens, fills a record by its schema, descends into nested
 * sections and offers keys the schema lacks to a handler. The parsers here are all named t.scn, so
 * that Warnings() can shorten the logged lines to a number and a message. That log is shared, so
 * tests that compare warnings empty it before they parse.
 */
#include "props/scene_load.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/props/test_schemas.h"
#include "tests/support/test_support.h"

namespace {

const TPropsStructDef& kAll = PropsSchema<TPropsTestAll>;

// The warnings logged since the last call, each as "line: message".
std::string Warnings() {
  // Turns "Warning in file 't.scn(3)' Syntax error." into "3: Syntax error.". The + 3 below steps
  // over the bracket, the quote and the blank after the number.
  auto& lines = TestPlatformInstance()->debugLines;
  std::string out;
  const std::string prefix = "Warning in file 't.scn(";
  for (const std::string& l : lines) {
    if (!out.empty()) out += " | ";
    if (l.compare(0, prefix.size(), prefix) == 0) {
      size_t close = l.find(")' ", prefix.size());
      out += l.substr(prefix.size(), close - prefix.size()) + ": " + l.substr(close + 3);
    } else {
      // A line in another form is kept and marked with "?", so an unexpected message fails the
      // comparison instead of getting lost.
      out += "?" + l;
    }
  }
  lines.clear();
  return out;
}

// Writes the token stream as one line, so "A=1;B=2" gives "[A=1] [B=2] EOF". An end tag shows only
// its name.
std::string Tokens(const std::string& text) {
  CSceneLoad parser(text.data(), text.size(), "t.scn");
  std::string out;
  for (;;) {
    TSceneToken t = parser.NextToken();
    if (!out.empty()) out += " ";
    if (t == TSceneToken::Eof) return out + "EOF";
    if (t == TSceneToken::StartTag) out += std::string("<") + parser.Key() + ":" + parser.Value() + ">";
    if (t == TSceneToken::EndTag) out += std::string("</") + parser.Key() + ">";
    if (t == TSceneToken::KeyValue) out += std::string("[") + parser.Key() + "=" + parser.Value() + "]";
  }
}

// A value runs to the next ';' or line end and keeps its blanks, while blanks around a key are
// dropped: "PosX = 10" gives the key PosX and the value " 10". After a tag the rest of the line is
// ignored silently up to a ';' or the line end, so Time is lost in "<Hdr>Time=0" and read in
// "<Hdr>;Time=0". Stray words and unclosed tags are skipped to the same point, but with a warning.
TEST(SceneLoad, TokenRules) {
  struct TCase {
    std::string text, tokens, warnings;
  } cases[] = {
      {"PosX = 10\n", "[PosX= 10] EOF", ""},
      {"Name=Door;PosX=5", "[Name=Door] [PosX=5] EOF", ""},
      {"Name=Door \r\n", "[Name=Door ] EOF", ""},
      {"\t Name=a b\tc ;", "[Name=a b\tc ] EOF", ""},
      {"=5\n", "[=5] EOF", ""},
      {"stray\nA=1", "[A=1] EOF", "1: Syntax error."},
      {"key value=1\nB=2", "[B=2] EOF", "1: Syntax error."},
      {"word", "EOF", "1: Syntax error."},
      {"word  ", "EOF", "1: Syntax error."},
      {"<Tracks> text\nA=1", "<Tracks:> [A=1] EOF", ""},
      {"<Hdr>Time=0\nA=1", "<Hdr:> [A=1] EOF", ""},
      {"<Hdr>;Time=0", "<Hdr:> [Time=0] EOF", ""},
      {"<Keys:Position>", "<Keys:Position> EOF", ""},
      {"<  item\t>", "<item:> EOF", ""},
      {"</item>", "</item> EOF", ""},
      {"</ Hdr:x >", "</Hdr> EOF", ""},
      {"<a:b:c>", "<a:c> EOF", "1: More than one value in token."},
      {"<Tag\nA=1", "[A=1] EOF", "1: Could not find '>' character."},
      {"<Tag x>;A=1", "[A=1] EOF", "1: Could not find '>' character."},
      {"<Tag", "EOF", "1: Could not find '>' character."},
      {"<Tag:v  ", "EOF", "1: Could not find '>' character."},
      {"<   ", "EOF", ""},
      {"</  \t", "EOF", ""},
      {"<>", "<:> EOF", ""},
      {"a=1;\nb=2\r\n\r\nc", "[a=1] [b=2] EOF", "4: Syntax error."},
  };
  for (const TCase& c : cases) {
    // Drops what earlier tests or rows have logged.
    Warnings();
    EXPECT_EQ(Tokens(c.text), c.tokens) << c.text;
    EXPECT_EQ(Warnings(), c.warnings) << c.text;
  }
}

TEST(SceneLoad, LineEndsCountOnceAsPairsAndSemicolonsNever) {
  // One stray word per line; each warns with its line number.
  std::string text = "a;\n"      // 1: ';' then LF is one line
                     "b\r\n"     // 2: CR LF once
                     "c\n\r"     // 3: LF CR once
                     "d\r\r"     // 4 and 5: two CRs are two lines
                     "e\n\n"     // 6 and 7
                     "f;;;\r"    // 8
                     "g";        // 9, no line end
  Warnings();
  EXPECT_EQ(Tokens(text), "EOF");
  EXPECT_EQ(Warnings(),
            "1: Syntax error. | 2: Syntax error. | 3: Syntax error. | 4: Syntax error. | "
            "6: Syntax error. | 8: Syntax error. | 9: Syntax error.");
}

// Names and tag values are cut to 4999 characters, with one warning for each character too many:
// the 5003-character value gives 4 and the 5001-character key gives 2. The tag name has exactly
// 4999 and passes without one.
TEST(SceneLoad, OverlongNamesAndValuesAreCut) {
  std::string key(5001, 'k');
  std::string value(5003, 'v');
  std::string text = "<";
  text.append(4999, 'n').append(":").append(value).append(">\n").append(key).append("=").append(value).append(value);
  CSceneLoad parser(text.data(), text.size(), "t.scn");
  Warnings();
  ASSERT_EQ(parser.NextToken(), TSceneToken::StartTag);
  EXPECT_EQ(std::string(parser.Key()), std::string(4999, 'n'));
  EXPECT_EQ(std::string(parser.Value()), std::string(4999, 'v'));
  EXPECT_EQ(Warnings(), "1: Value too long. | 1: Value too long. | 1: Value too long. | 1: Value too long.");
  ASSERT_EQ(parser.NextToken(), TSceneToken::KeyValue);
  EXPECT_EQ(parser.ValueLength(), 2 * value.size());  // values have no limit
  EXPECT_EQ(std::string(parser.Key()), std::string(4999, 'k'));
  EXPECT_EQ(Warnings(), "2: Keyword too long. | 2: Keyword too long.");
}

// The parser points into text, so text must be declared first: it is then built before the parser
// and destroyed after it.
struct TReadRecord {
  std::string text;
  CSceneLoad parser;
  TPropsTestAll* r;
  TReadRecord(const std::string& t, const char* endName = "rec", ISceneLoadNotify* handler = nullptr)
      : text(t), parser(text.data(), text.size(), "t.scn") {
    // Empties the log, so that the test's own call to Warnings() sees only what this read
    // produced.
    Warnings();
    // With null as the first argument the reader makes the record itself; the destructor frees it.
    // endName is the end tag that closes the record.
    r = static_cast<TPropsTestAll*>(parser.ReadRecord(nullptr, endName, kAll, handler));
  }
  ~TReadRecord() { Props().Free(r); }
};

TEST(SceneLoad, TracksWithVariantKeysAreRead) {
  TReadRecord read(
      "<Tracks>\n<item>\n<Keys:Position>\n<item>\n<Hdr>\nTime=0\n</Hdr>\nPosX=10;PosY=20\n</item>\n"
      "<item>\n<Hdr>\nTime=500;Transition=2\n</Hdr>\nPosX=-1.5\n</item>\n</Keys>\n</item>\n</Tracks>\n</rec>\n");
  EXPECT_EQ(Warnings(), "");
  ASSERT_EQ(read.r->Tracks.Count(), 1);
  const TPropsVariantArray& keys = read.r->Tracks[0].Keys;
  // The name after the colon in <Keys:Position> selects the variant, here 0, and with it the
  // schema of the items.
  EXPECT_EQ(keys.variant, 0);
  ASSERT_EQ(keys.array.count, 2);
  auto* k = keys.Items<TPropsTestKeyPosition>();
  EXPECT_EQ(k[0].Hdr.Time, 0);
  // The first key gives no Transition, so the 1 comes from the defaults of the nested struct.
  EXPECT_EQ(k[0].Hdr.Transition, 1.0f);
  EXPECT_EQ(k[0].PosX, 10.0f);
  EXPECT_EQ(k[0].PosY, 20.0f);
  EXPECT_EQ(k[1].Hdr.Time, 500);
  EXPECT_EQ(k[1].Hdr.Transition, 2.0f);
  EXPECT_EQ(k[1].PosX, -1.5f);
  EXPECT_EQ(k[1].PosY, 0.0f);  // from the key defaults
}

TEST(SceneLoad, CountReservesAndMoreItemsStillFit) {
  std::string items;
  for (char c = 'a'; c <= 'e'; ++c) items += std::string("<item>\nSound=") + c + "\n</item>\n";
  TReadRecord read("<Items>\nCount=3\n" + items + "Count=9\n</Items>\n</rec>");
  EXPECT_EQ(Warnings(), "18: Unexpected key-value 'Count'.");
  ASSERT_EQ(read.r->Items.Count(), 5);
  EXPECT_GE(read.r->Items.capacity, 5);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(read.r->Items[i].Sound, std::string(1, static_cast<char>('a' + i)));
    EXPECT_EQ(read.r->Items[i].Volume, 1000);
  }
  // Without Count the capacity follows the count exactly.
  TReadRecord plain("<Items>\n" + items + "</Items>\n</rec>");
  EXPECT_EQ(plain.r->Items.capacity, 5);
  // A huge Count in a small file reserves no more than the file could hold.
  TReadRecord huge("<Items>\nCount=2000000000\n<item>\n</item>\n</Items>\n</rec>");
  EXPECT_EQ(huge.r->Items.Count(), 1);
  EXPECT_LT(huge.r->Items.capacity, 10);
}

// The room is reserved when one item is already there, so growing the array has to carry that item
// over.
TEST(SceneLoad, CountAfterItemsKeepsThem) {
  TReadRecord read("<Items>\n<item>\nSound=a\n</item>\nCount=2\n<item>\n</item>\n</Items>\n</rec>");
  EXPECT_EQ(Warnings(), "");
  ASSERT_EQ(read.r->Items.Count(), 2);
  EXPECT_STREQ(read.r->Items[0].Sound, "a");
}

TEST(SceneLoad, VariantArraysWithoutKnownTypeAreSkipped) {
  TReadRecord read(
      "<Keys>\n<item>\n<Keys:Position>\n<item>\nPosX=1\n</item>\n</Keys>\nTime=5\n</item>\n</Keys>\n"
      "Int=3\n"
      "<Keys:Bogus>\n<item>\n</item>\n</Keys>\n"
      "<Keys:Empty>\n</Keys>\n"
      "Byte=4\n</rec>");
  EXPECT_EQ(Warnings(),
            "1: Enum array structure without type. | 12: Unknown enum array type: 'Bogus'. | "
            "16: Unknown enum array type: 'Empty'.");
  // Int and Byte stand after skipped sections, so their values prove that reading goes on at the
  // right place.
  EXPECT_EQ(read.r->Int, 3);
  EXPECT_EQ(read.r->Byte, 4);
  EXPECT_EQ(read.r->Keys.variant, -1);
  EXPECT_EQ(read.r->Keys.array.count, 0);
}

// None of these mistakes ends the read: the bad line or section is passed over and the next one is
// read as usual.
TEST(SceneLoad, RecordAndArrayWarningsCarryTheirLines) {
  TReadRecord read(
      "Nope=1\n"                          // 1
      "<Byte>\nByte=9\n</Byte>\n"         // 2-4: skipped
      "<Nope>\n<Nope>\n</Nope>\nInt=9\n</Nope>\n"  // 5-9: skipped, nested included
      "</other>\n"                        // 10
      "<Items>\n"                         // 11
      "A=1\n"                             // 12
      "<thing>\n</thing>\n"               // 13-14
      "<item>\nVolume=5\nBad=2\n</item>\n"  // 15-18
      "</x>\n"                            // 19
      "</Items>\n"                        // 20
      "Short=3\n");                       // 21, then the end of the file
  EXPECT_EQ(Warnings(),
            "1: Key 'Nope' not found. | 2: Value 'Byte' cannot be use as a token. Skipping... | "
            "5: Token 'Nope' not found. Skipping... | 10: Unexpected token end 'other'. | "
            "12: Unexpected key-value 'A'. | 13: Unexpected token 'thing'. Skipping... | "
            "17: Key 'Bad' not found. | 19: Unexpected token end 'x'. | "
            "22: Expected end token 'rec', but not found.");
  // Byte and Int keep their defaults 7 and 10, because the 9s stood inside skipped sections.
  EXPECT_EQ(read.r->Byte, 7);
  EXPECT_EQ(read.r->Int, 10);
  EXPECT_EQ(read.r->Short, 3);
  ASSERT_EQ(read.r->Items.Count(), 1);
  EXPECT_EQ(read.r->Items[0].Volume, 5);
}

// Each open section reports its missing end tag, the innermost first. What was read before the end
// is kept, even the value of the unfinished last line.
TEST(SceneLoad, TruncatedFileEndsOpenSections) {
  TReadRecord read("<Items>\n<item>\nSound=x");  // the last line has no line end
  EXPECT_EQ(Warnings(),
            "3: Expected end token 'item', but not found. | 3: Expected end token 'Items', but not found. | "
            "3: Expected end token 'rec', but not found.");
  ASSERT_EQ(read.r->Items.Count(), 1);
  EXPECT_STREQ(read.r->Items[0].Sound, "x");
}

// A second <Main> replaces the string of the first. Going from Action to Position discards the old
// elements together with the text and data they own, while a second Position section adds to the
// first, so 1 + 1 = 2 elements remain.
TEST(SceneLoad, RepeatedSectionsReplaceWithoutLeaking) {
  TReadRecord read(
      "<Main>\nSound=a\n</Main>\n<Main>\nSound=b\n</Main>\n"
      "<Keys:Action>\n<item>\nParS=x\nBlob=QUJD\n</item>\n</Keys>\n"
      "<Keys:Position>\n<item>\nPosX=2\n</item>\n</Keys>\n"
      "<Keys:Position>\n<item>\nPosX=3\n</item>\n</Keys>\n</rec>");
  EXPECT_EQ(Warnings(), "");
  EXPECT_STREQ(read.r->Main.Sound, "b");
  EXPECT_EQ(read.r->Keys.variant, 0);
  ASSERT_EQ(read.r->Keys.array.count, 2);  // the same variant appends
  EXPECT_EQ(read.r->Keys.Items<TPropsTestKeyPosition>()[1].PosX, 3.0f);
}

struct TTakeX : ISceneLoadNotify {
  std::string seen;
  bool OnExtraKey(void*, const char* key, const char* value) override {
    // False tells the reader that the key was not taken, and it then gives its usual warning; true
    // suppresses it.
    if (std::string(key) != "x") return false;
    seen += value;
    return true;
  }
};

TEST(SceneLoad, ExtraKeysGoToTheHandlerAlsoInNestedRecords) {
  TTakeX handler;
  TReadRecord read("x=1\ny=2\n<Main>\nx=3\n</Main>\n<Items>\n<item>\nx=4\n</item>\n</Items>\n</rec>", "rec",
                   &handler);
  EXPECT_EQ(handler.seen, "13");  // array elements are read without the handler
  EXPECT_EQ(Warnings(), "2: Key 'y' not found. | 8: Key 'x' not found.");
}

// With a null end name the record ends at the first tag the schema does not know or at an end tag.
// The parser serves as its own handler and keeps Path and ShowParent. The three reads share one
// parser, each going on where the one before stopped.
TEST(SceneLoad, NodeSectionStopsAtObjectTagOrEndTag) {
  std::string text =
      "Name=pDoor\nPath=Room/Table\nShowParent=pTable\n<Color>\nR=1\n</Color>\n<Object2D>\nByte=1\n</Object2D>\n"
      "</node>\nName=x\n</node>\nName=y";
  CSceneLoad parser(text.data(), text.size(), "t.scn");
  Warnings();
  auto* r = static_cast<TPropsTestAll*>(parser.ReadRecord(nullptr, nullptr, kAll, &parser));
  EXPECT_TRUE(parser.ObjectTypePending());
  EXPECT_STREQ(parser.Key(), "Object2D");
  EXPECT_STREQ(parser.Path(), "Room/Table");
  EXPECT_STREQ(parser.ShowParent(), "pTable");
  EXPECT_EQ(r->Color.R, 1);  // a struct of the schema is not an object tag
  // Skips the object's content including its own end tag, so the next token is </node>.
  parser.SkipToEnd("Object2D");
  ASSERT_EQ(parser.NextToken(), TSceneToken::EndTag);
  Props().Free(r);

  // Without this, the Path and ShowParent of the first node would still be set while the second is
  // read.
  parser.ClearExtraKeys();
  r = static_cast<TPropsTestAll*>(parser.ReadRecord(nullptr, nullptr, kAll, &parser));
  EXPECT_FALSE(parser.ObjectTypePending());
  EXPECT_STREQ(parser.Key(), "node");
  EXPECT_STREQ(r->Name, "x");
  Props().Free(r);

  r = static_cast<TPropsTestAll*>(parser.ReadRecord(nullptr, nullptr, kAll, &parser));
  // At the end of the file no tag is left to name, so the key is empty. The record read so far is
  // still returned and has to be freed.
  EXPECT_STREQ(parser.Key(), "");
  EXPECT_STREQ(r->Name, "y");
  EXPECT_EQ(Warnings(), "13: Expected object type token, but not found.");
  Props().Free(r);
}

// The rest of a longer text is dropped: of 1200 characters 999 remain for Path, and of 150 only 99
// for ShowParent.
TEST(SceneLoad, ExtraKeysAreCutToTheirLimits) {
  std::string text = "Path=" + std::string(1200, 'p') + "\nShowParent=" + std::string(150, 's') + "\n</node>";
  CSceneLoad parser(text.data(), text.size(), "t.scn");
  // The record is not needed; the two texts live in the parser and outlast it.
  Props().Free(static_cast<TPropsTestAll*>(parser.ReadRecord(nullptr, nullptr, kAll, &parser)));
  EXPECT_EQ(std::string(parser.Path()), std::string(999, 'p'));
  EXPECT_EQ(std::string(parser.ShowParent()), std::string(99, 's'));
}

TEST(SceneLoad, ParserIsTheParseContextWhileItLives) {
  EXPECT_EQ(Props().ParseContext(), nullptr);
  {
    CSceneLoad parser("", 0, "t.scn");
    EXPECT_EQ(Props().ParseContext(), &parser);
    EXPECT_EQ(parser.NextToken(), TSceneToken::Eof);
    EXPECT_EQ(parser.Line(), 1);
  }
  EXPECT_EQ(Props().ParseContext(), nullptr);
}

}  // namespace
