/*
 * Describes scene records twice over: a plain struct for the code and a TG_PROPS_SCHEMA that ties
 * its fields to a value kind and, for simple values, a default written as text. Enum fields are
 * stored as int32_t and take their words from a TG_ENUM_TABLE, so a default such as "Stay" has to
 * be a word of its table. Records nest through TPropsArray and Struct fields, with the inner type
 * declared before the outer one. Loaders pass PropsSchema for a struct to their base class, and
 * scene objects read the filled struct through Record. A new field therefore needs both a member
 * and a schema entry.
 */
#pragma once
// The record schemas of the scene object types: the data format of each
// object section of a scene file.

#include "props/props_common.h"
#include "props/props_schema.h"

// Shared enums.
TG_ENUM_TABLE(AnimRoleNames, {"Walk", 0}, {"WalkStart", 1}, {"WalkEnd", 2}, {"BodyTalk", 3},
              {"FaceTalk", 4}, {"Talk", 5}, {"PickUp", 6}, {"PickMiddle", 7}, {"PickDown", 8},
              {"GiveUp", 9}, {"GiveMiddle", 10}, {"GiveDown", 11}, {"PushUp", 12}, {"PushMiddle", 13},
              {"PushDown", 14}, {"PullUp", 15}, {"PullMiddle", 16}, {"PullDown", 17}, {"PickStart", 18},
              {"PickEnd", 19}, {"Boring", 20}, {"FaceBoring", 21}, {"Stay", 22}, {"Breathe", 23},
              {"Transition", 24}, {"FrontTalk", 25}, {"Extra", 26});
// Shared by CharPos2D's Phase and Char2D's phase Type, both of which default to "Down", 2. The
// straight directions are 1 to 4 and the diagonals 5 to 8.
TG_ENUM_TABLE(FacingNames, {"None", 0}, {"Up", 1}, {"Down", 2}, {"Left", 3}, {"Right", 4},
              {"RightUp", 5}, {"RightDown", 6}, {"LeftUp", 7}, {"LeftDown", 8});
// CSceneObject2D::Show hands this number straight to the renderer's Play, so the values here and
// those the renderer expects have to stay in step.
TG_ENUM_TABLE(PlayDirectionNames, {"Forward", 0}, {"Backward", 1}, {"ForwardBackward", 2},
              {"BackwardForward", 3}, {"OnePhase", 4});

// ---- ClickMapItem (older name Polygon) ----
struct TPropsClickMapItem {
  int32_t Id;
  TPropsData Data;
  int32_t HelpX, HelpY;
  int32_t z_level, z;
  int32_t ColorIndex, Checked;
};
// Data has a value kind of its own and no default text here. Checked starts at 1, unlike the other
// integers, which start at 0.
TG_PROPS_SCHEMA(TPropsClickMapItem, '\n', nullptr,
    TG_PROP(Id, Int, "0"), TG_PROP(Data, Data),
    TG_PROP(HelpX, Int, "0"), TG_PROP(HelpY, Int, "0"),
    TG_PROP(z_level, Int, "0"), TG_PROP(z, Int, "0"),
    TG_PROP(ColorIndex, Int, "0"), TG_PROP(Checked, Int, "1"));

// ---- ClickMap (older name PolygonMap), WalkMap, WalkSound, Walk3DMap, Walk3DSound ----
struct TPropsClickMap {
  // One struct serves all the map types named above, so a change to it reaches each of them.
  int32_t IsMain;
  TPropsData Data;
};
TG_PROPS_SCHEMA(TPropsClickMap, '\n', nullptr, TG_PROP(IsMain, Int, "0"), TG_PROP(Data, Data));

// ---- WalkLevel ----
struct TPropsRodorAdorLine {
  // Zoom is an integer, while the scales of the level that holds these lines are floats; the two
  // can't be exchanged without a conversion.
  int32_t Y, Zoom;
};
TG_PROPS_SCHEMA(TPropsRodorAdorLine, '\n', nullptr, TG_PROP(Y, Int, "0"), TG_PROP(Zoom, Int, "0"));
// The words are part of the data format: changing the spelling here, or in the default of Type
// below, would stop existing records from matching.
TG_ENUM_TABLE(WalkLevelTypeNames, {"Dorno", 0}, {"RodorAdor", 1});
// Carries both the two x, y, scale triples and the line array whatever Type is, so code has to
// look at Type to know which kind of level it has.
struct TPropsWalkLevel {
  int32_t Type;
  int32_t Id;
  int32_t x1, y1;
  float scale1;
  int32_t x2, y2;
  float scale2;
  float direction;
  float MinScale, MaxScale;
  TPropsArray<TPropsRodorAdorLine> RodorAdorLines;
  int32_t ColorIndex, Checked;
};
// The scale defaults of 1 lie inside the default bounds of 0.1 to 2.
TG_PROPS_SCHEMA(TPropsWalkLevel, '\n', nullptr,
    TG_PROP(Type, Enum, "Dorno", WalkLevelTypeNames), TG_PROP(Id, Int, "0"),
    TG_PROP(x1, Int, "0"), TG_PROP(y1, Int, "0"), TG_PROP(scale1, Float, "1"),
    TG_PROP(x2, Int, "0"), TG_PROP(y2, Int, "0"), TG_PROP(scale2, Float, "1"),
    TG_PROP(direction, Float, "0"), TG_PROP(MinScale, Float, "0.1f"), TG_PROP(MaxScale, Float, "2"),
    TG_PROP(RodorAdorLines, Array), TG_PROP(ColorIndex, Int, "0"), TG_PROP(Checked, Int, "1"));

// ---- CharPos2D, CharPos3D ----
struct TPropsCharPos2D {
  int32_t PosX, PosY;
  int32_t Phase;
  // Holds a number from AnimRoleNames; the default "Stay" is 22, not 0, so a zeroed struct would
  // mean "Walk" instead.
  int32_t Anim;
  // WalkMap, Object2D and Sound are read as node names, but Character is a plain String here,
  // while Char2D, Char3D and VirtChar use the CharacterName kind.
  char* WalkMap;
  char* Object2D;
  char* Character;
  char* Sound;
};
TG_PROPS_SCHEMA(TPropsCharPos2D, '\n', nullptr,
    TG_PROP(PosX, Int, "0"), TG_PROP(PosY, Int, "0"),
    TG_PROP(Phase, Enum, "Down", FacingNames), TG_PROP(Anim, Enum, "Stay", AnimRoleNames),
    TG_PROP(WalkMap, NodeName), TG_PROP(Object2D, NodeName), TG_PROP(Character, String),
    TG_PROP(Sound, NodeName));

// Positions are floats here and integers in TPropsCharPos2D, so the two records can't share
// reading code.
struct TPropsCharPos3D {
  float PosX, PosY, Rotation;
};
TG_PROPS_SCHEMA(TPropsCharPos3D, '\n', nullptr,
    TG_PROP(PosX, Float, "0"), TG_PROP(PosY, Float, "0"), TG_PROP(Rotation, Float, "0"));

// ---- Camera (Fov in radians) ----
struct TPropsCamera {
  int32_t Id;
  float NearPlane, FarPlane;
  int32_t AttMin, AttMax;
  // The default of 0.6 radians is about 34.4 degrees.
  float Fov;
  int32_t ColorIndex, Checked;
  TPropsMatrix Matrix;
};
TG_PROPS_SCHEMA(TPropsCamera, '\n', nullptr,
    TG_PROP(Id, Int, "0"), TG_PROP(NearPlane, Float, "1000"), TG_PROP(FarPlane, Float, "1000"),
    TG_PROP(AttMin, Int, "1000"), TG_PROP(AttMax, Int, "1000"), TG_PROP(Fov, Float, "0.6"),
    TG_PROP(ColorIndex, Int, "0"), TG_PROP(Checked, Int, "1"), TG_PROP(Matrix, Struct));

// ---- Char2D ----
struct TPropsPhasePar {
  // A single number wrapped in a struct, so that a list of them can be a TPropsArray with its own
  // schema.
  int32_t Par;
};
// Takes ';' where the phase that holds it takes '\n'; TPropsPhaseSound and TPropsVirtCharAnim do
// the same.
TG_PROPS_SCHEMA(TPropsPhasePar, ';', nullptr, TG_PROP(Par, Int, "0"));
struct TPropsPhaseSound {
  // Names no sound, only a phase and an offset, unlike TPropsAnimSet3DSound, whose entries name
  // what to play.
  int32_t Phase, OffsetX, OffsetY;
};
TG_PROPS_SCHEMA(TPropsPhaseSound, ';', nullptr,
    TG_PROP(Phase, Int, "0"), TG_PROP(OffsetX, Int, "0"), TG_PROP(OffsetY, Int, "0"));
// Type is a facing from FacingNames, not an animation role; the role belongs to the
// TPropsChar2DAnim around it. Each facing has its own file, offsets and playback settings.
struct TPropsChar2DPhase {
  int32_t Type;
  char* File;
  int32_t x, y;
  int32_t shadow_x, shadow_y;
  int32_t IsMirrored;
  int32_t Direction;
  int32_t RepeatCount;
  TPropsArray<TPropsPhasePar> Pars;
  TPropsArray<TPropsPhaseSound> Sounds;
};
TG_PROPS_SCHEMA(TPropsChar2DPhase, '\n', nullptr,
    TG_PROP(Type, Enum, "Down", FacingNames), TG_PROP(File, FileName),
    TG_PROP(x, Int, "0"), TG_PROP(y, Int, "0"), TG_PROP(shadow_x, Int, "0"), TG_PROP(shadow_y, Int, "0"),
    TG_PROP(IsMirrored, Int, "0"), TG_PROP(Direction, Enum, "Forward", PlayDirectionNames),
    TG_PROP(RepeatCount, Int, "1"), TG_PROP(Pars, Array), TG_PROP(Sounds, Array));
// The middle of the nesting: a character has Anims, an animation has Phases, and a phase has Pars
// and Sounds.
struct TPropsChar2DAnim {
  int32_t Type;
  int32_t Id;
  int32_t Par;
  TPropsArray<TPropsChar2DPhase> Phases;
};
TG_PROPS_SCHEMA(TPropsChar2DAnim, '\n', nullptr,
    TG_PROP(Type, Enum, "Stay", AnimRoleNames), TG_PROP(Id, Int, "0"), TG_PROP(Par, Int, "0"),
    TG_PROP(Phases, Array));
struct TPropsChar2D {
  char* Character;
  TPropsArray<TPropsChar2DAnim> Anims;
  int32_t PosX, PosY;
  int32_t Height;
  float MaxScale;
  char* Shadow;
};
TG_PROPS_SCHEMA(TPropsChar2D, '\n', nullptr,
    TG_PROP(Character, CharacterName), TG_PROP(Anims, Array),
    TG_PROP(PosX, Int, "0"), TG_PROP(PosY, Int, "0"), TG_PROP(Height, Int, "0"),
    TG_PROP(MaxScale, Float, "1"), TG_PROP(Shadow, FileName));

// ---- Char3D ----
struct TPropsWalkPoint {
  // A plain number here, not a word from FacingNames as in the 2D records.
  int32_t Phase;
  float x, y;
};
TG_PROPS_SCHEMA(TPropsWalkPoint, '\n', nullptr,
    TG_PROP(Phase, Int, "0"), TG_PROP(x, Float, "0.0"), TG_PROP(y, Float, "0.0"));
struct TPropsBone {
  char* Name;
  TPropsMatrix Matrix;
};
TG_PROPS_SCHEMA(TPropsBone, '\n', nullptr, TG_PROP(Name, String), TG_PROP(Matrix, Struct));
struct TPropsAnimPar {
  int32_t Par;
};
TG_PROPS_SCHEMA(TPropsAnimPar, '\n', nullptr, TG_PROP(Par, Int, "0"));
// Integer and float parameters are separate lists in TPropsChar3DAnim, so the order between an
// entry of Pars and one of FPars is not kept.
struct TPropsAnimFPar {
  float Par;
};
TG_PROPS_SCHEMA(TPropsAnimFPar, '\n', nullptr, TG_PROP(Par, Float, "0"));
struct TPropsChar3DAnim {
  int32_t Type;
  char* File;
  char* Name;
  TPropsArray<TPropsAnimPar> Pars;
  TPropsArray<TPropsAnimFPar> FPars;
};
TG_PROPS_SCHEMA(TPropsChar3DAnim, '\n', nullptr,
    TG_PROP(Type, Enum, "Stay", AnimRoleNames), TG_PROP(File, FileName), TG_PROP(Name, String),
    TG_PROP(Pars, Array), TG_PROP(FPars, Array));
// Not interchangeable with Object3DShadowTypeNames: both begin with "None" at 0, but 1 is "Body"
// here and "Real" there.
TG_ENUM_TABLE(Char3DShadowTypeNames, {"None", 0}, {"Body", 1}, {"BodyFace", 2}, {"BodyAll", 3},
              {"BodyFaceAll", 4});
struct TPropsChar3D {
  char* Character;
  char* ModelName;
  char* BodyFile;
  char* FaceFile;
  char* ShadowFile;
  TPropsColor Color;
  float OutlineSizeBody, OutlineSizeFace;
  float Height;
  float DistToRotate;
  float x, y;
  TPropsArray<TPropsWalkPoint> WalkPoints;
  char* FaceBoneName;
  char* ShadowBoneName;
  TPropsArray<TPropsBone> Bones;
  TPropsArray<TPropsChar3DAnim> Anims;
  int32_t ShadowType;
};
// ShadowType defaults to "BodyFace", so a character that leaves it out does not get "None", as an
// Object3D does.
TG_PROPS_SCHEMA(TPropsChar3D, '\n', nullptr,
    TG_PROP(Character, CharacterName), TG_PROP(ModelName, String), TG_PROP(BodyFile, FileName),
    TG_PROP(FaceFile, FileName), TG_PROP(ShadowFile, FileName), TG_PROP(Color, Struct),
    TG_PROP(OutlineSizeBody, Float, "0.0"), TG_PROP(OutlineSizeFace, Float, "0.0"),
    TG_PROP(Height, Float, "700"), TG_PROP(DistToRotate, Float, "250"),
    TG_PROP(x, Float, "0"), TG_PROP(y, Float, "0"), TG_PROP(WalkPoints, Array),
    TG_PROP(FaceBoneName, String), TG_PROP(ShadowBoneName, String), TG_PROP(Bones, Array),
    TG_PROP(Anims, Array), TG_PROP(ShadowType, Enum, "BodyFace", Char3DShadowTypeNames));

// ---- VirtChar ----
struct TPropsVirtCharAnim {
  int32_t Id;
  int32_t Type;
  char* Record;
  int32_t Par;
};
TG_PROPS_SCHEMA(TPropsVirtCharAnim, ';', nullptr,
    TG_PROP(Id, Int, "0"), TG_PROP(Type, Enum, "Stay", AnimRoleNames), TG_PROP(Record, NodeName),
    TG_PROP(Par, Int, "0"));
struct TPropsVirtChar {
  char* Character;
  // A factor with 1 as its neutral default, on another scale than the integer Volume of
  // TPropsSoundItem, which defaults to 1000.
  float VolumeMult;
  TPropsArray<TPropsVirtCharAnim> Anims;
  TPropsColor Color;
};
TG_PROPS_SCHEMA(TPropsVirtChar, '\n', nullptr,
    TG_PROP(Character, CharacterName), TG_PROP(VolumeMult, Float, "1"), TG_PROP(Anims, Array),
    TG_PROP(Color, Struct));

// ---- Text ----
struct TPropsTextMut {
  // The defaults are neutral: Spacing 0 adds nothing and Scale 1.0 keeps the size.
  char* Mutation;
  int32_t Spacing;
  float Scale;
};
TG_PROPS_SCHEMA(TPropsTextMut, '\n', nullptr,
    TG_PROP(Mutation, String), TG_PROP(Spacing, Int, "0"), TG_PROP(Scale, Float, "1.0"));
struct TPropsText {
  int32_t OrderLevel, Order;
  int32_t Font;
  // An id stored as a number through the TextId kind, not a character pointer; the subtitles below
  // store their text the same way.
  int32_t Text;
  int32_t Align, TextAlign;
  int32_t MaxWidth, MaxRows;
  TPropsColor Color;
  TPropsArray<TPropsTextMut> Muts;
};
// OrderLevel defaults to 10000, against 0 for Object2D and the elements of Object3D, so text
// without a level is far apart from both.
TG_PROPS_SCHEMA(TPropsText, '\n', nullptr,
    TG_PROP(OrderLevel, Int, "10000"), TG_PROP(Order, Int, "0"), TG_PROP(Font, Int, "0"),
    TG_PROP(Text, TextId), TG_PROP(Align, Int, "0"), TG_PROP(TextAlign, Int, "0"),
    TG_PROP(MaxWidth, Int, "640"), TG_PROP(MaxRows, Int, "20"), TG_PROP(Color, Struct),
    TG_PROP(Muts, Array));

// ---- Video ----
TG_ENUM_TABLE(SubtitleTypeNames, {"Subtitle", 0}, {"LeftFloat", 1});
struct TPropsVideoSubtitle {
  // Both default to 0, so a subtitle without times has an empty span.
  int32_t StartTime, EndTime;
  int32_t YShift;
  int32_t Type;
  int32_t Font;
  char* Character;
  int32_t Text;
};
TG_PROPS_SCHEMA(TPropsVideoSubtitle, '\n', nullptr,
    TG_PROP(StartTime, Int, "0"), TG_PROP(EndTime, Int, "0"), TG_PROP(YShift, Int, "0"),
    TG_PROP(Type, Enum, "Subtitle", SubtitleTypeNames), TG_PROP(Font, Int, "0"),
    TG_PROP(Character, CharacterName), TG_PROP(Text, TextId));
struct TPropsVideo {
  char* VideoString;
  int32_t IsLocalized;
  // Names a scene node, whereas VideoString is a plain String; the two are not the same kind of
  // reference.
  char* NextVideo;
  TPropsArray<TPropsVideoSubtitle> Subtitles;
};
TG_PROPS_SCHEMA(TPropsVideo, '\n', nullptr,
    TG_PROP(VideoString, String), TG_PROP(IsLocalized, Int, "0"), TG_PROP(NextVideo, NodeName),
    TG_PROP(Subtitles, Array));

// ---- Light, Fog ----
struct TPropsLight {
  TPropsColor Diffuse, Specular, Ambient;
  // The multipliers are kept apart from the colours and default to 1.0, which leaves a colour as
  // it is.
  float DiffuseMult, SpecularMult, AmbientMult;
  float x, y, z;
  float Range;
  float AttConst, AttLinear, AttQuadratic;
};
TG_PROPS_SCHEMA(TPropsLight, '\n', nullptr,
    TG_PROP(Diffuse, Struct), TG_PROP(Specular, Struct), TG_PROP(Ambient, Struct),
    TG_PROP(DiffuseMult, Float, "1.0"), TG_PROP(SpecularMult, Float, "1.0"),
    TG_PROP(AmbientMult, Float, "1.0"), TG_PROP(x, Float, "0.0"), TG_PROP(y, Float, "0.0"),
    TG_PROP(z, Float, "0.0"), TG_PROP(Range, Float, "10000.0"), TG_PROP(AttConst, Float, "1.0"),
    TG_PROP(AttLinear, Float, "1.0"), TG_PROP(AttQuadratic, Float, "1.0"));

TG_ENUM_TABLE(FogTypeNames, {"Linear", 0}, {"Exp", 1}, {"Exp2", 2});
// Linear fog is by definition computed from two distances and exponential fog from a density; the
// record holds both sets whatever Type says.
struct TPropsFog {
  int32_t Type;
  float Density, Near, Far;
  TPropsColor Color;
};
TG_PROPS_SCHEMA(TPropsFog, '\n', nullptr,
    TG_PROP(Type, Enum, "Linear", FogTypeNames), TG_PROP(Density, Float, "1"),
    TG_PROP(Near, Float, "0"), TG_PROP(Far, Float, "1"), TG_PROP(Color, Struct));

// ---- Object3D ----
TG_ENUM_TABLE(Object3DShadowTypeNames, {"None", 0}, {"Real", 1}, {"RealAll", 2}, {"IsFakeShadow", 3});
// Keep the spelling as it stands, since these words are matched against the data.
TG_ENUM_TABLE(ShadowRecieverTypeNames, {"None", 0}, {"Recieve", 1}, {"RecieveOnly", 2});
// Name is the key under which FindModel and AnimSet3D reach the model; without one it is drawn but
// can't be looked up. Visible 0 keeps the element from being created, and a nonzero Before3DShadow
// moves it to the pass before the shadows.
struct TPropsObject3DRec {
  char* Name;
  char* File;
  int32_t Before3DShadow;
  int32_t OrderLevel, Order;
  TPropsMatrix Matrix;
  int32_t Visible;
};
TG_PROPS_SCHEMA(TPropsObject3DRec, '\n', nullptr,
    TG_PROP(Name, String), TG_PROP(File, FileName), TG_PROP(Before3DShadow, Int, "0"),
    TG_PROP(OrderLevel, Int, "0"), TG_PROP(Order, Int, "0"), TG_PROP(Matrix, Struct),
    TG_PROP(Visible, Int, "1"));
// ShadowType and OutlineSize apply to all models of the object, while order, pass and matrix are
// set per element in Recs.
struct TPropsObject3D {
  int32_t ShadowType;
  int32_t ShadowRecieverType;
  float OutlineSize;
  TPropsColor OutlineColor;
  float LightMult;
  float SelfIlum;
  TPropsArray<TPropsObject3DRec> Recs;
};
TG_PROPS_SCHEMA(TPropsObject3D, '\n', nullptr,
    TG_PROP(ShadowType, Enum, "None", Object3DShadowTypeNames),
    TG_PROP(ShadowRecieverType, Enum, "None", ShadowRecieverTypeNames),
    TG_PROP(OutlineSize, Float, "0.0"), TG_PROP(OutlineColor, Struct), TG_PROP(LightMult, Float, "1.0"),
    TG_PROP(SelfIlum, Float, "0.0"), TG_PROP(Recs, Array));

// ---- ShadowCaster ----
struct TPropsShadowCaster {
  float x, y, z;
  TPropsColor Color;
  int32_t IsPoint;
};
TG_PROPS_SCHEMA(TPropsShadowCaster, '\n', nullptr,
    TG_PROP(x, Float, "0"), TG_PROP(y, Float, "0"), TG_PROP(z, Float, "0"), TG_PROP(Color, Struct),
    TG_PROP(IsPoint, Int, "0"));

// ---- AnimSet3D ----
struct TPropsAnimSet3DSound {
  // Sound is a String and not a FileName because AnimSet3D's Show adds the folder and the
  // extension itself.
  int32_t Phase, Action;
  char* Sound;
};
TG_PROPS_SCHEMA(TPropsAnimSet3DSound, '\n', nullptr,
    TG_PROP(Phase, Int, "0"), TG_PROP(Action, Int, "0"), TG_PROP(Sound, String));
struct TPropsAnimSet3DRec {
  // 0 means a model moved by a matrix track; another value means a character playing File as an
  // action.
  int32_t Type;
  char* Name;
  char* File;
};
TG_PROPS_SCHEMA(TPropsAnimSet3DRec, '\n', nullptr,
    TG_PROP(Type, Int, "0"), TG_PROP(Name, String), TG_PROP(File, FileName));
struct TPropsAnimSet3D {
  // With the default PhasesCount of 0 the set plays no sounds, even when Sounds has entries.
  int32_t PhasesCount, RandomStart;
  TPropsArray<TPropsAnimSet3DSound> Sounds;
  TPropsArray<TPropsAnimSet3DRec> Recs;
};
TG_PROPS_SCHEMA(TPropsAnimSet3D, '\n', nullptr,
    TG_PROP(PhasesCount, Int, "0"), TG_PROP(RandomStart, Int, "0"), TG_PROP(Sounds, Array),
    TG_PROP(Recs, Array));

// ---- Object2D ----
TG_ENUM_TABLE(Object2DTypeNames, {"Background", 0}, {"Depth", 1}, {"OnTop", 2}, {"DepthBefShadow", 3});
// Must match Object2DTypeNames number for number, since ApplyLayerRule compares the stored value
// with these names: "OnTop" is 2 and "DepthBefShadow" 3.
enum TObject2DType : int32_t { Object2DBackground = 0, Object2DDepth, Object2DOnTop, Object2DDepthBefShadow };
struct TPropsObject2D {
  // Base values to which slot offsets are added: level 10 with offsets 2 and -5 gives 7.
  int32_t OrderLevel, Order;
  int32_t Direction;
  int32_t RepeatCount;
  int32_t Type;
  // Used for the two depth types only; the others are placed by OrderLevel and Order.
  float z1, z2, z3, z4;
  TPropsColor Color;
  char* Picture;
};
// A record with just a Picture is drawn on top and plays forward with a repeat count of 1.
TG_PROPS_SCHEMA(TPropsObject2D, '\n', nullptr,
    TG_PROP(OrderLevel, Int, "0"), TG_PROP(Order, Int, "0"),
    TG_PROP(Direction, Enum, "Forward", PlayDirectionNames), TG_PROP(RepeatCount, Int, "1"),
    TG_PROP(Type, Enum, "OnTop", Object2DTypeNames), TG_PROP(z1, Float, "0"), TG_PROP(z2, Float, "0"),
    TG_PROP(z3, Float, "0"), TG_PROP(z4, Float, "0"), TG_PROP(Color, Struct), TG_PROP(Picture, FileName));

// ---- Sound ----
struct TPropsSoundItem {
  char* Sound;
  int32_t Volume;
};
TG_PROPS_SCHEMA(TPropsSoundItem, '\n', nullptr, TG_PROP(Sound, String), TG_PROP(Volume, Int, "1000"));
TG_ENUM_TABLE(SoundTypeNames, {"Sound", 0}, {"Music", 1}, {"Voice", 2});
// Items is a list, so one record can name several sounds, each with its own volume, while Loop,
// Reset and Type hold for the whole record.
struct TPropsSound {
  TPropsArray<TPropsSoundItem> Items;
  int32_t Loop;
  int32_t MusicTimeout;
  int32_t Reset;
  int32_t Type;
};
TG_PROPS_SCHEMA(TPropsSound, '\n', nullptr,
    TG_PROP(Items, Array), TG_PROP(Loop, Int, "0"), TG_PROP(MusicTimeout, Int, "5"),
    TG_PROP(Reset, Int, "1"), TG_PROP(Type, Enum, "Sound", SoundTypeNames));
