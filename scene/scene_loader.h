#pragma once
// Object loaders: one per type name of a scene file's object sections. A
// loader makes the objects of its type and reads their sections; the
// registry holds every loader by name and by object type number.

#include <memory>
#include <vector>

#include "engine/ordered_map.h"
#include "props/scene_load.h"
#include "scene/scene_object.h"

class CScene;
class CSceneNode;

class CSceneObjectLoader : public ISceneLoadNotify {
 public:
  // `id` 1..23 makes the loader reachable by type number; 0 does not.
  CSceneObjectLoader(const char* typeName, int id, const TPropsStructDef* schema);
  ~CSceneObjectLoader() override = default;

  // The three operations, in slot order.
  bool OnExtraKey(void* record, const char* key, const char* value) override;  // takes none
  virtual CSceneObject* CreateObject();  // hidden, without record; the base makes none
  virtual void Load();                   // reads one object section into the node

  const char* TypeName() const { return typeName_; }
  int Id() const { return id_; }
  const TPropsStructDef* Schema() const { return schema_; }

  // Set by the scene reader before each Load.
  void SetContext(CSceneLoad* parser, CScene* scene, CSceneNode* node) {
    parser_ = parser;
    scene_ = scene;
    node_ = node;
  }
  CSceneLoad* Parser() const { return parser_; }
  CScene* SceneOf() const { return scene_; }
  CSceneNode* NodeOf() const { return node_; }

  TTreeLink nameLink;

 protected:
  // Load's steps 2 and 3 for an object already created: reads the record
  // up to the end tag of the type name and adds the object to the node.
  void ReadAndAdd(CSceneObject* object);
  // Extra keys belong to the object's own record. The parser also offers
  // keys of nested sections (a Color inside Object2D) with the nested
  // record, which must not be written with the object's layout.
  bool IsObjectRecord(const void* record) const { return record && record == objectRecord_; }

  const char* typeName_;
  int id_;
  const TPropsStructDef* schema_;
  CSceneLoad* parser_ = nullptr;
  CScene* scene_ = nullptr;
  CSceneNode* node_ = nullptr;
  void* objectRecord_ = nullptr;  // the record ReadAndAdd is filling
};

// Sets one field of `record` (of `schema`) from text, converted as for the
// key `key` of the schema. For loaders' extra keys.
void SetRecordKey(const TPropsStructDef& schema, void* record, const char* key, const char* value);

class CSceneObjectLoaders {
 public:
  CSceneObjectLoaders();
  ~CSceneObjectLoaders();
  CSceneObjectLoaders(const CSceneObjectLoaders&) = delete;
  CSceneObjectLoaders& operator=(const CSceneObjectLoaders&) = delete;

  // Takes ownership. A second loader for an id 1..23 is the fatal error
  // "Type '%s' registered more than once." (the loader is then dropped).
  void Register(std::unique_ptr<CSceneObjectLoader> loader);
  // Puts `loader` in the place of the loader of the same type name (for
  // the types whose objects other libraries build). False when none.
  bool Replace(std::unique_ptr<CSceneObjectLoader> loader);
  // Registers every built-in loader in table order.
  void RegisterDefaults();

  CSceneObjectLoader* Find(const char* typeName) const;
  CSceneObjectLoader* ById(int id) const;  // null outside 1..23
  // Registration order.
  const std::vector<std::unique_ptr<CSceneObjectLoader>>& All() const { return loaders_; }

 private:
  COrderedMap<CSceneObjectLoader, const char*> byName_;
  CSceneObjectLoader* byId_[ObjectTypeCount] = {};
  std::vector<std::unique_ptr<CSceneObjectLoader>> loaders_;
};

// The process's registry, built with the defaults on first use.
CSceneObjectLoaders& SceneObjectLoaders();
