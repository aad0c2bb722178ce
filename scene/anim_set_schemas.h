/*
 * Defines the records animation data is held in and, beside each, a schema listing its fields with
 * their types and default texts. An AnimSet holds nodes, a node holds tracks, and a track holds
 * keys of a single type chosen through AnimKeyVariants. Each key schema's one-letter parameter
 * tells the evaluation in scene/anim_set.cpp whether to blend its keys, hold them or fire them as
 * events. The flat AnimSet2D records carry all aspects in one key and serve as input to
 * ConvertAnimSet2D, which splits them into such tracks.
 */
#pragma once
// The record schemas of animation sets: AnimSet with its typed key tracks,
// and the older flat AnimSet2D format.

#include "props/props_common.h"
#include "props/props_schema.h"

// ---- key records; each begins with the key header ----
struct TPropsAnimKeyPosition {
  TPropsAnimSetKeyHeader Hdr;
  float PosX, PosY;
};
// With "I" values are blended between keys. The defaults are the pose a track starts from when its
// first key lies after time 0.
TG_PROPS_SCHEMA(TPropsAnimKeyPosition, ';', "I",
    TG_PROP(Hdr, Struct), TG_PROP(PosX, Float, "0"), TG_PROP(PosY, Float, "0"));
struct TPropsAnimKeyScale {
  TPropsAnimSetKeyHeader Hdr;
  float ScaleX, ScaleY;
};
// The neutral scale is 1, not 0; kAspects in the AnimSet2D conversion repeats these defaults and
// has to agree with them.
TG_PROPS_SCHEMA(TPropsAnimKeyScale, ';', "I",
    TG_PROP(Hdr, Struct), TG_PROP(ScaleX, Float, "1"), TG_PROP(ScaleY, Float, "1"));
struct TPropsAnimKeyPivot {
  TPropsAnimSetKeyHeader Hdr;
  float PivotX, PivotY;
};
TG_PROPS_SCHEMA(TPropsAnimKeyPivot, ';', "I",
    TG_PROP(Hdr, Struct), TG_PROP(PivotX, Float, "0"), TG_PROP(PivotY, Float, "0"));
struct TPropsAnimKeyRotation {
  TPropsAnimSetKeyHeader Hdr;
  float Rotation;
};
TG_PROPS_SCHEMA(TPropsAnimKeyRotation, ';', "I", TG_PROP(Hdr, Struct), TG_PROP(Rotation, Float, "0"));
struct TPropsAnimKeyVisible {
  TPropsAnimSetKeyHeader Hdr;
  bool Visible;
};
// With "N" nothing is blended: the value switches when the next key is reached.
TG_PROPS_SCHEMA(TPropsAnimKeyVisible, ';', "N", TG_PROP(Hdr, Struct), TG_PROP(Visible, Bool, "1"));
// Numbers 1 to 3 are passed to SoundAction as they are, so they must not be renumbered.
TG_ENUM_TABLE(AnimActionNames, {"None", 0}, {"PlaySnd", 1}, {"PlaySndLoop", 2}, {"StopSnd", 3},
              {"ScriptEvent", 4});
struct TPropsAnimKeyAction {
  TPropsAnimSetKeyHeader Hdr;
  int32_t Action;
  char* ParS;
  int32_t ParI;
};
// The only key type here with "E": a key fires when playback passes it and is not applied as a
// lasting value.
TG_PROPS_SCHEMA(TPropsAnimKeyAction, ';', "E",
    TG_PROP(Hdr, Struct), TG_PROP(Action, Enum, "None", AnimActionNames), TG_PROP(ParS, String),
    TG_PROP(ParI, Int, "0"));
struct TPropsAnimKeyObj2DPicture {
  TPropsAnimSetKeyHeader Hdr;
  char* Picture;
};
TG_PROPS_SCHEMA(TPropsAnimKeyObj2DPicture, ';', "N", TG_PROP(Hdr, Struct), TG_PROP(Picture, FileName));
struct TPropsAnimKeyObj2DOrder {
  TPropsAnimSetKeyHeader Hdr;
  int32_t OrderLevel, Order;
};
// Blended as integers cut toward zero: halfway from 0 to 3 linearly the order is 1, and 3 is
// reached only at the later key.
TG_PROPS_SCHEMA(TPropsAnimKeyObj2DOrder, ';', "I",
    TG_PROP(Hdr, Struct), TG_PROP(OrderLevel, Int, "0"), TG_PROP(Order, Int, "0"));
struct TPropsAnimKeyObj2DColor {
  TPropsAnimSetKeyHeader Hdr;
  TPropsColor Color;
};
TG_PROPS_SCHEMA(TPropsAnimKeyObj2DColor, ';', "I", TG_PROP(Hdr, Struct), TG_PROP(Color, Struct));
struct TPropsAnimKeyObj2DDeformation {
  TPropsAnimSetKeyHeader Hdr;
  int32_t X1, Y1, X2, Y2, X3, Y3, X4, Y4;
  int32_t Net;
};
TG_PROPS_SCHEMA(TPropsAnimKeyObj2DDeformation, ';', "I",
    TG_PROP(Hdr, Struct), TG_PROP(X1, Int, "0"), TG_PROP(Y1, Int, "0"), TG_PROP(X2, Int, "0"),
    TG_PROP(Y2, Int, "0"), TG_PROP(X3, Int, "0"), TG_PROP(Y3, Int, "0"), TG_PROP(X4, Int, "0"),
    TG_PROP(Y4, Int, "0"), TG_PROP(Net, Int, "1"));
// Shared with SyncCmd of the old keys, whose numbers the conversion copies unchanged.
TG_ENUM_TABLE(AnimSyncCmdNames, {"None", 0}, {"Play", 1}, {"PlayBack", 2}, {"Stop", 3});
struct TPropsAnimKeyObj2DSync {
  TPropsAnimSetKeyHeader Hdr;
  int32_t Cmd;
  int32_t RepeatCount;
  int32_t Frame;
};
// The held command is handed to the node's objects again at each evaluation, together with the
// time since its key.
TG_PROPS_SCHEMA(TPropsAnimKeyObj2DSync, ';', "N",
    TG_PROP(Hdr, Struct), TG_PROP(Cmd, Enum, "None", AnimSyncCmdNames), TG_PROP(RepeatCount, Int, "0"),
    TG_PROP(Frame, Int, "0"));
struct TPropsAnimKeyObj2DTile {
  TPropsAnimSetKeyHeader Hdr;
  int32_t TileX, TileY;
};
TG_PROPS_SCHEMA(TPropsAnimKeyObj2DTile, ';', "N",
    TG_PROP(Hdr, Struct), TG_PROP(TileX, Int, "1"), TG_PROP(TileY, Int, "1"));

// The values are indexes into AnimKeyVariants, and the first four must stay together because
// IsSlotVariant tests them as a range.
enum TAnimKeyType : int {
  AnimKeyPosition = 0,
  AnimKeyScale,
  AnimKeyPivot,
  AnimKeyRotation,
  AnimKeyVisible,
  AnimKeyAction,
  AnimKeyObj2DPicture,
  AnimKeyObj2DOrder,
  AnimKeyObj2DColor,
  AnimKeyObj2DDeformation,
  AnimKeyObj2DSync,
  AnimKeyObj2DTile,
};
// SetUp reads entries[variant] directly, so each row must stand at the position of its number.
TG_ENUM_TABLE(AnimKeyVariants,
    {"Position", 0, &PropsSchema<TPropsAnimKeyPosition>},
    {"Scale", 1, &PropsSchema<TPropsAnimKeyScale>},
    {"Pivot", 2, &PropsSchema<TPropsAnimKeyPivot>},
    {"Rotation", 3, &PropsSchema<TPropsAnimKeyRotation>},
    {"Visible", 4, &PropsSchema<TPropsAnimKeyVisible>},
    {"Action", 5, &PropsSchema<TPropsAnimKeyAction>},
    {"Obj2D_Picture", 6, &PropsSchema<TPropsAnimKeyObj2DPicture>},
    {"Obj2D_Order", 7, &PropsSchema<TPropsAnimKeyObj2DOrder>},
    {"Obj2D_Color", 8, &PropsSchema<TPropsAnimKeyObj2DColor>},
    {"Obj2D_Deformation", 9, &PropsSchema<TPropsAnimKeyObj2DDeformation>},
    {"Obj2D_Sync", 10, &PropsSchema<TPropsAnimKeyObj2DSync>},
    {"Obj2D_Tile", 11, &PropsSchema<TPropsAnimKeyObj2DTile>});

// ---- AnimSet ----
struct TPropsAnimSetTrack {
  // The variant stored with the array selects the schema, and its size is the step from key to
  // key.
  TPropsVariantArray Keys;
};
TG_PROPS_SCHEMA(TPropsAnimSetTrack, '\n', nullptr, TG_PROP(Keys, Array, AnimKeyVariants));
struct TPropsAnimSetNode {
  char* Node;
  int32_t Granularity;
  TPropsArray<TPropsAnimSetTrack> Tracks;
};
TG_PROPS_SCHEMA(TPropsAnimSetNode, '\n', nullptr,
    TG_PROP(Node, NodeName), TG_PROP(Granularity, Int, "1"), TG_PROP(Tracks, Array));
struct TPropsAnimSet {
  int32_t TimeLength;
  // Total number of loops played, so 1 plays once; 0 repeats without end.
  int32_t Repeat;
  TPropsArray<TPropsAnimSetNode> Nodes;
};
TG_PROPS_SCHEMA(TPropsAnimSet, '\n', nullptr,
    TG_PROP(TimeLength, Int, "1000"), TG_PROP(Repeat, Int, "1"), TG_PROP(Nodes, Array));

// ---- AnimSet2D (older format) ----
struct TPropsAnimSet2DKey {
  int32_t TimeKey;
  float Angle;
  float PivotX, PivotY;
  float PosX, PosY;
  int32_t Order;
  float ScaleX, ScaleY;
  int32_t TileX, TileY;
  int32_t DefX1, DefY1, DefX2, DefY2, DefX3, DefY3, DefX4, DefY4;
  int32_t DefNet;
  int32_t Visible;
  TPropsColor Color;
  int32_t SyncCmd;
  int32_t SyncRepeatCount;
  int32_t SyncFrame;
  // One easing for the whole old key; the conversion copies it into the header of every aspect key
  // made from it.
  float Transition;
  // In the conversion 2 becomes StopSnd and other non-zero values PlaySnd; a key without
  // ActionFile makes no event.
  uint8_t Action;
  char* ActionFile;
};
// The number defaults equal the neutral values in kAspects, so an aspect left at its defaults in
// all keys of an item gets no track.
TG_PROPS_SCHEMA(TPropsAnimSet2DKey, ';', nullptr,
    TG_PROP(TimeKey, Int, "0"), TG_PROP(Angle, Float, "0"), TG_PROP(PivotX, Float, "0"),
    TG_PROP(PivotY, Float, "0"), TG_PROP(PosX, Float, "0"), TG_PROP(PosY, Float, "0"),
    TG_PROP(Order, Int, "0"), TG_PROP(ScaleX, Float, "1"), TG_PROP(ScaleY, Float, "1"),
    TG_PROP(TileX, Int, "1"), TG_PROP(TileY, Int, "1"),
    TG_PROP(DefX1, Int, "0"), TG_PROP(DefY1, Int, "0"), TG_PROP(DefX2, Int, "0"), TG_PROP(DefY2, Int, "0"),
    TG_PROP(DefX3, Int, "0"), TG_PROP(DefY3, Int, "0"), TG_PROP(DefX4, Int, "0"), TG_PROP(DefY4, Int, "0"),
    TG_PROP(DefNet, Int, "1"), TG_PROP(Visible, Int, "1"), TG_PROP(Color, Struct),
    TG_PROP(SyncCmd, Enum, "None", AnimSyncCmdNames), TG_PROP(SyncRepeatCount, Int, "0"),
    TG_PROP(SyncFrame, Int, "0"), TG_PROP(Transition, Float, "1"), TG_PROP(Action, Byte, "0"),
    TG_PROP(ActionFile, String));
TG_ENUM_TABLE(AnimSet2DItemTypeNames, {"Path", 0}, {"Transform", 1});
struct TPropsAnimSet2DItem {
  char* Name;
  // The conversion only warns when this is not Transform and still converts the keys.
  int32_t Type;
  char* ApplyTo;
  char* Inherits;
  int32_t Granularity;
  TPropsArray<TPropsAnimSet2DKey> Keys;
};
TG_PROPS_SCHEMA(TPropsAnimSet2DItem, '\n', nullptr,
    TG_PROP(Name, String), TG_PROP(Type, Enum, "Transform", AnimSet2DItemTypeNames),
    TG_PROP(ApplyTo, NodeName), TG_PROP(Inherits, NodeName), TG_PROP(Granularity, Int, "1"),
    TG_PROP(Keys, Array));
struct TPropsAnimSet2D {
  int32_t TimeLength;
  int32_t Repeat;
  TPropsArray<TPropsAnimSet2DItem> Items;
};
TG_PROPS_SCHEMA(TPropsAnimSet2D, '\n', nullptr,
    TG_PROP(TimeLength, Int, "1000"), TG_PROP(Repeat, Int, "1"), TG_PROP(Items, Array));
