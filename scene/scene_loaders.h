#pragma once
// The built-in loaders of the object types. Most make one object class from
// one schema; Object2D, Text, Sound and the click maps also take the extra
// keys of older files.

#include "scene/scene_loader.h"

// Makes objects of class T.
template <class T>
class CSceneObjectSimpleLoader : public CSceneObjectLoader {
 public:
  using CSceneObjectLoader::CSceneObjectLoader;
  CSceneObject* CreateObject() override { return new T(this); }
};

// Object2D: x, y, level, z, ScrollRatioX/Y and ScaleX/Y of older files. The
// 2D library puts a subclass that makes CSceneObject2D in its place.
class CSceneObject2DLoader : public CSceneObjectLoader {
 public:
  CSceneObject2DLoader();
  bool OnExtraKey(void* record, const char* key, const char* value) override;
  CSceneObject* CreateObject() override;
};

class CSceneObjectTextLoader : public CSceneObjectLoader {
 public:
  CSceneObjectTextLoader();
  bool OnExtraKey(void* record, const char* key, const char* value) override;
  CSceneObject* CreateObject() override;
};

// Sound: Sound1 .. Sound5 append items. The sound library puts a subclass
// that makes CSceneObjectSound in its place.
class CSceneObjectSoundLoader : public CSceneObjectLoader {
 public:
  CSceneObjectSoundLoader();
  bool OnExtraKey(void* record, const char* key, const char* value) override;
  CSceneObject* CreateObject() override;
};

// AnimSet2D: the older flat animation format, read and handed on as an
// AnimSet object.
class CSceneObjectAnimSet2DLoader : public CSceneObjectLoader {
 public:
  CSceneObjectAnimSet2DLoader();
  void Load() override;
};

// Every click and walk map loader: `Polygon` is the older name of `Data`.
class CSceneObjectClickMapBaseLoader : public CSceneObjectLoader {
 public:
  using CSceneObjectLoader::CSceneObjectLoader;
  bool OnExtraKey(void* record, const char* key, const char* value) override;
};

class CSceneObjectClickMapItemLoader : public CSceneObjectClickMapBaseLoader {
 public:
  CSceneObjectClickMapItemLoader();
  CSceneObject* CreateObject() override;
};

class CSceneObjectClickMapLoader : public CSceneObjectClickMapBaseLoader {
 public:
  CSceneObjectClickMapLoader(const char* typeName, int id);
  CSceneObject* CreateObject() override;
};

// Older names: their objects are made by the loaders of ClickMapItem and
// ClickMap, so they count as objects of those types.
class CSceneObjectPolygonOldLoader : public CSceneObjectClickMapBaseLoader {
 public:
  CSceneObjectPolygonOldLoader();
  CSceneObject* CreateObject() override;
};

class CSceneObjectPolygonMapOldLoader : public CSceneObjectClickMapBaseLoader {
 public:
  CSceneObjectPolygonMapOldLoader();
  CSceneObject* CreateObject() override;
};
