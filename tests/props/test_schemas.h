/*
 * Pairs plain structs with schema tables that give fields a type code and, for some, a default
 * written as text. The types nest: TPropsTestAll holds sounds and tracks, a track holds variant
 * keys, and kTestKeyVariants picks a key's schema by name. Declarations run from the inside out,
 * because a table refers to types and tables that must already stand above it.
 */
#pragma once
// Schemas shared by the property tests: every type code, nested records,
// fixed and variant arrays and a variant struct.

#include "props/props_common.h"

TG_ENUM_TABLE(kTestPivot, {"Center", 0}, {"TopLeft", 1}, {"BottomRight", 2});

struct TPropsTestSound {
  char* Sound;
  int32_t Volume;
};
TG_PROPS_SCHEMA(TPropsTestSound, '\n', nullptr,
    TG_PROP(Sound, String),
    TG_PROP(Volume, Int, "1000"));

struct TPropsTestKeyPosition {
  TPropsAnimSetKeyHeader Hdr;
  float PosX, PosY;
};
// Hdr comes first in both key structs and both tables, ahead of the fields that belong to one
// variant.
TG_PROPS_SCHEMA(TPropsTestKeyPosition, ';', "I",
    TG_PROP(Hdr, Struct),
    TG_PROP(PosX, Float, "0"),
    TG_PROP(PosY, Float, "0"));

struct TPropsTestKeyAction {
  TPropsAnimSetKeyHeader Hdr;
  char* ParS;
  TPropsData Blob;
};
TG_PROPS_SCHEMA(TPropsTestKeyAction, ';', "E",
    TG_PROP(Hdr, Struct),
    TG_PROP(ParS, String),
    TG_PROP(Blob, Data));

// "Empty" is a variant without schema.
TG_ENUM_TABLE(kTestKeyVariants,
    {"Position", 0, &PropsSchema<TPropsTestKeyPosition>},
    {"Action", 1, &PropsSchema<TPropsTestKeyAction>},
    {"Empty", 2});

struct TPropsTestTrack {
  TPropsVariantArray Keys;
};
TG_PROPS_SCHEMA(TPropsTestTrack, '\n', nullptr, TG_PROP(Keys, Array, kTestKeyVariants));

struct TPropsTestAll {
  uint8_t Byte;
  uint16_t Word;
  int16_t Short;
  int32_t Int;
  bool Bool;
  int32_t Pivot;
  float Float;
  char* File;
  char* Name;
  int32_t Text;
  char* Character;
  TPropsColor Color;
  TPropsArray<TPropsTestSound> Items;
  TPropsData Data;
  char* Node;
  TPropsVariantArray Keys;
  TPropsArray<TPropsTestTrack> Tracks;
  TPropsVariantStruct Variant;
  TPropsMatrix Matrix;
  TPropsTestSound Main;
};
// The defaults given here all differ from zero, so one that was not applied shows up: TopLeft is
// 1, while a zeroed Pivot would read as Center.
TG_PROPS_SCHEMA(TPropsTestAll, '\n', nullptr,
    TG_PROP(Byte, Byte, "7"),
    TG_PROP(Word, Word, "8"),
    TG_PROP(Short, Short, "-9"),
    TG_PROP(Int, Int, "10"),
    TG_PROP(Bool, Bool, "true"),
    TG_PROP(Pivot, Enum, "TopLeft", kTestPivot),
    TG_PROP(Float, Float, "0.5f"),
    TG_PROP(File, FileName),
    TG_PROP(Name, String),
    TG_PROP(Text, TextId),
    TG_PROP(Character, CharacterName),
    TG_PROP(Color, Struct),
    TG_PROP(Items, Array),
    TG_PROP(Data, Data),
    TG_PROP(Node, NodeName),
    TG_PROP(Keys, Array, kTestKeyVariants),
    TG_PROP(Tracks, Array),
    TG_PROP(Variant, Struct, kTestKeyVariants),
    TG_PROP(Matrix, Struct),
    TG_PROP(Main, Struct));
