/*
 * Turns the object sections of a scene file into objects on scene nodes. A loader is given its
 * parser, scene and node through SetContext, and its Load then creates an object, lets the parser
 * fill a property record and hands both to the node. While the parser reads, it calls back into
 * OnExtraKey, where several loaders map keys of older files onto current fields of the object or
 * its node. Older section types have loaders of their own that build objects of the current types.
 * The registry owns the loaders, finds them by name or type number, and is filled with the
 * defaults on first use.
 */
#include "scene/scene_loader.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/log.h"
#include "props/props_manager.h"
#include "scene/anim_set.h"
#include "scene/anim_set_schemas.h"
#include "scene/object_schemas.h"
#include "scene/scene.h"
#include "scene/scene_loaders.h"
#include "scene/scene_node.h"
#include "scene/scene_objects.h"

namespace {

const char* LoaderKey(const CSceneObjectLoader* loader) { return loader->TypeName(); }

bool KeyIs(const char* key, const char* name) { return CompareStringNoCase(key, name) == 0; }

// Older files keep position, scale and scroll in the object section, while the current layout has
// them on the node. Without a node or node record the value is dropped, yet the callers still
// report the key as taken.
void SetNodeKey(CSceneNode* node, const char* key, const char* value) {
  if (node && node->Props()) SetRecordKey(PropsSchema<TPropsNode>, node->Props(), key, value);
}

}  // namespace

// A key the schema lookup does not find leaves the record untouched and reports nothing to the
// caller.
void SetRecordKey(const TPropsStructDef& schema, void* record, const char* key, const char* value) {
  if (const TPropsItemDef* item = Props().FindItem(schema, key, false))
    Props().SetValue(*item, record, value);
}

// ---- base loader ----

CSceneObjectLoader::CSceneObjectLoader(const char* typeName, int id, const TPropsStructDef* schema)
    : typeName_(typeName), id_(id), schema_(schema) {}

// Returning false tells the parser that the key was not taken; loaders with older keys override
// this.
bool CSceneObjectLoader::OnExtraKey(void*, const char*, const char*) { return false; }

// Null is a valid answer here: ReadAndAdd then still reads the section, but drops its record.
CSceneObject* CSceneObjectLoader::CreateObject() { return nullptr; }

void CSceneObjectLoader::Load() { ReadAndAdd(CreateObject()); }

// Owns `object` from here on: it ends up with the node or is deleted, so callers must not use it
// afterwards. A null object is allowed.
void CSceneObjectLoader::ReadAndAdd(CSceneObject* object) {
  // The object's own schema goes first because an object may have been made with another loader
  // than this one, as the Polygon loader does with the ClickMapItem loader.
  const TPropsStructDef* schema = object && object->Schema() ? object->Schema() : schema_;
  void* record = Props().NewRecord(*schema);
  // Must be set before ReadRecord, which calls OnExtraKey while it runs; IsObjectRecord compares
  // against it to turn away records of nested sections. It is cleared right after, so no later
  // record can match a stale address.
  objectRecord_ = record;
  parser_->ReadRecord(record, typeName_, *schema, this);
  objectRecord_ = nullptr;
  if (!object) {
    // The section had to be read anyway to bring the parser past it; with no object to take the
    // record, it is released here.
    Props().Release(*schema, record, true);
    return;
  }
  object->SetProps(record);
  object->SetDirty(true);
  // AddObject takes over the object even when it refuses it, since it deletes a second object of
  // the same type. Without a node there is no owner, so the object is deleted here.
  if (node_)
    node_->AddObject(object);
  else
    delete object;
}

// ---- loaders with extra keys ----

CSceneObject2DLoader::CSceneObject2DLoader()
    : CSceneObjectLoader("Object2D", ObjectTypeObject2D, &PropsSchema<TPropsObject2D>) {}

// Splits the older keys between two records: position, scroll and scale go to the node, `level`
// and `z` to the object's OrderLevel and Order. Key names match without regard to case, so `X`
// with value 120 sets the node's PosX to 120.
bool CSceneObject2DLoader::OnExtraKey(void* record, const char* key, const char* value) {
  if (!IsObjectRecord(record)) return false;
  if (KeyIs(key, "x"))
    SetNodeKey(node_, "PosX", value);
  else if (KeyIs(key, "y"))
    SetNodeKey(node_, "PosY", value);
  else if (KeyIs(key, "level"))
    SetRecordKey(*schema_, record, "OrderLevel", value);
  else if (KeyIs(key, "z"))
    SetRecordKey(*schema_, record, "Order", value);
  else if (KeyIs(key, "ScrollRatioX"))
    SetNodeKey(node_, "ScrollX", value);
  else if (KeyIs(key, "ScrollRatioY"))
    SetNodeKey(node_, "ScrollY", value);
  else if (KeyIs(key, "ScaleX"))
    SetNodeKey(node_, "ScaleX", value);
  else if (KeyIs(key, "ScaleY"))
    SetNodeKey(node_, "ScaleY", value);
  else
    return false;
  return true;
}

CSceneObject* CSceneObject2DLoader::CreateObject() { return new CSceneObjectRecord2D(this); }

CSceneObjectTextLoader::CSceneObjectTextLoader()
    : CSceneObjectLoader("Text", ObjectTypeText, &PropsSchema<TPropsText>) {}

// Takes fewer keys than Object2D: `level`, the scroll ratios and the scales are not handled here
// and come back as false.
bool CSceneObjectTextLoader::OnExtraKey(void* record, const char* key, const char* value) {
  if (!IsObjectRecord(record)) return false;
  if (KeyIs(key, "x"))
    SetNodeKey(node_, "PosX", value);
  else if (KeyIs(key, "y"))
    SetNodeKey(node_, "PosY", value);
  else if (KeyIs(key, "z"))
    SetRecordKey(*schema_, record, "Order", value);
  else
    return false;
  return true;
}

CSceneObject* CSceneObjectTextLoader::CreateObject() { return new CSceneObjectRecordText(this); }

CSceneObjectSoundLoader::CSceneObjectSoundLoader()
    : CSceneObjectLoader("Sound", ObjectTypeSound, &PropsSchema<TPropsSound>) {}

// The digit in the key does not choose a position. Items are appended as the keys arrive, so with
// an empty list, Sound1 followed by Sound4 fills Items[0] and Items[1].
bool CSceneObjectSoundLoader::OnExtraKey(void* record, const char* key, const char* value) {
  if (!IsObjectRecord(record)) return false;
  static const char* const kKeys[] = {"Sound1", "Sound2", "Sound3", "Sound4", "Sound5"};
  for (const char* name : kKeys) {
    if (!KeyIs(key, name)) continue;
    // An empty value adds no item, but the key still counts as taken.
    if (value && value[0]) {
      int index = Props().AddItems(*schema_, record, "Items", 1);
      if (index >= 0) {
        // The longest path, with a ten-digit index, is 23 characters plus the terminator, so 48
        // bytes are enough.
        char path[48];
        snprintf(path, sizeof path, "Items[%d].Sound", index);
        Props().SetByPath(*schema_, record, path, value);
      }
    }
    return true;
  }
  return false;
}

CSceneObject* CSceneObjectSoundLoader::CreateObject() { return new CSceneObjectRecordSound(this); }

CSceneObjectAnimSet2DLoader::CSceneObjectAnimSet2DLoader()
    : CSceneObjectLoader("AnimSet2D", 0, &PropsSchema<TPropsAnimSet2D>) {}

// Replaces the base Load because the record read and the record kept have different layouts: the
// flat one is read, converted, and given to an object made by the AnimSet loader. The section is
// read before that loader is looked up, so the parser gets past it even when no object can be
// made.
void CSceneObjectAnimSet2DLoader::Load() {
  auto* old = parser_->ReadRecord<TPropsAnimSet2D>(nullptr, typeName_, this);
  // Looked up in the registry at load time, so an AnimSet loader put in by Replace is used here
  // too.
  CSceneObjectLoader* animSet = SceneObjectLoaders().ById(ObjectTypeAnimSet);
  CSceneObject* object = animSet ? animSet->CreateObject() : nullptr;
  if (object) {
    object->SetProps(ConvertAnimSet2D(*old));
    object->SetDirty(true);
    if (node_)
      node_->AddObject(object);
    else
      delete object;
  }
  // Freed last, because ConvertAnimSet2D reads from it; this also covers the case where no object
  // was made.
  Props().Free(old);
}

// Stores the value of `Polygon` under the current key `Data`, so both spellings fill the same
// field.
bool CSceneObjectClickMapBaseLoader::OnExtraKey(void* record, const char* key, const char* value) {
  if (!IsObjectRecord(record)) return false;
  if (!KeyIs(key, "Polygon")) return false;
  SetRecordKey(*schema_, record, "Data", value);
  return true;
}

CSceneObjectClickMapItemLoader::CSceneObjectClickMapItemLoader()
    : CSceneObjectClickMapBaseLoader("ClickMapItem", ObjectTypeClickMapItem,
                                     &PropsSchema<TPropsClickMapItem>) {}

CSceneObject* CSceneObjectClickMapItemLoader::CreateObject() {
  return new CSceneObjectClickMapItem(this);
}

CSceneObjectClickMapLoader::CSceneObjectClickMapLoader(const char* typeName, int id)
    : CSceneObjectClickMapBaseLoader(typeName, id, &PropsSchema<TPropsClickMap>) {}

CSceneObject* CSceneObjectClickMapLoader::CreateObject() { return new CSceneObjectClickMap(this); }

// Id 0 keeps this loader out of the type number table; it is reached by its section name, while
// number lookups give the ClickMapItem loader.
CSceneObjectPolygonOldLoader::CSceneObjectPolygonOldLoader()
    : CSceneObjectClickMapBaseLoader("Polygon", 0, &PropsSchema<TPropsClickMapItem>) {}

// The object is given the ClickMapItem loader instead of this one, which makes it count as that
// type. If that loader is not registered, null is returned and ReadAndAdd reads the section
// without keeping anything.
CSceneObject* CSceneObjectPolygonOldLoader::CreateObject() {
  CSceneObjectLoader* loader = SceneObjectLoaders().ById(ObjectTypeClickMapItem);
  return loader ? new CSceneObjectClickMapItem(loader) : nullptr;
}

CSceneObjectPolygonMapOldLoader::CSceneObjectPolygonMapOldLoader()
    : CSceneObjectClickMapBaseLoader("PolygonMap", 0, &PropsSchema<TPropsClickMap>) {}

// Works as for Polygon, with the ClickMap loader standing behind the object.
CSceneObject* CSceneObjectPolygonMapOldLoader::CreateObject() {
  CSceneObjectLoader* loader = SceneObjectLoaders().ById(ObjectTypeClickMap);
  return loader ? new CSceneObjectClickMap(loader) : nullptr;
}

// ---- registry ----

CSceneObjectLoaders::CSceneObjectLoaders()
    : byName_(&CSceneObjectLoader::nameLink, LoaderKey, CompareString, true) {}

// The name map is linked through nameLink inside the loaders, and loaders_, declared last, is
// destroyed before byName_. Clearing the map first keeps it from touching links in freed loaders.
CSceneObjectLoaders::~CSceneObjectLoaders() { byName_.Clear(); }

// The id is checked before anything is stored, so a refused loader leaves the registry unchanged
// and is freed with the unique_ptr. Ids outside the table, such as 0, skip the check and are
// stored by name and in the list.
void CSceneObjectLoaders::Register(std::unique_ptr<CSceneObjectLoader> loader) {
  int id = loader->Id();
  if (id >= 1 && id < ObjectTypeCount) {
    if (byId_[id]) {
      Log(LogFatal, "Type '%s' registered more than once.", loader->TypeName());
      return;
    }
    byId_[id] = loader.get();
  }
  // The raw pointer has to be taken before the move below, which leaves `loader` empty.
  byName_.Insert(loader.get());
  loaders_.push_back(std::move(loader));
}

// The new loader takes over the old one's list position, so the order of All() stays the same. The
// old loader is destroyed here; pointers to it must not be kept across the call. When no loader
// has the name, the new one is freed and false returned.
bool CSceneObjectLoaders::Replace(std::unique_ptr<CSceneObjectLoader> loader) {
  CSceneObjectLoader* old = Find(loader->TypeName());
  if (!old) return false;
  for (auto& slot : loaders_) {
    if (slot.get() != old) continue;
    // Must come before the slot is overwritten, since the map's link lives inside the old loader.
    byName_.Remove(old);
    if (old->Id() >= 1 && old->Id() < ObjectTypeCount && byId_[old->Id()] == old)
      byId_[old->Id()] = nullptr;
    // The new loader's id may differ from the old one's, so the old entry is cleared separately
    // above.
    int id = loader->Id();
    if (id >= 1 && id < ObjectTypeCount) byId_[id] = loader.get();
    byName_.Insert(loader.get());
    slot = std::move(loader);
    return true;
  }
  return false;
}

CSceneObjectLoader* CSceneObjectLoaders::Find(const char* typeName) const {
  return typeName ? byName_.Find(typeName) : nullptr;
}

CSceneObjectLoader* CSceneObjectLoaders::ById(int id) const {
  return id >= 1 && id < ObjectTypeCount ? byId_[id] : nullptr;
}

// The order of the calls is the order All() reports. Loaders with id 0, such as AnimSet2D, Polygon
// and PolygonMap, can stand anywhere, because they look up their target loader while a section is
// loaded, not here.
void CSceneObjectLoaders::RegisterDefaults() {
  using std::make_unique;
  Register(make_unique<CSceneObject2DLoader>());
  Register(make_unique<CSceneObjectAnimSet2DLoader>());
  Register(make_unique<CSceneObjectSimpleLoader<CSceneObjectAnimSet>>("AnimSet", ObjectTypeAnimSet,
                                                                      &PropsSchema<TPropsAnimSet>));
  Register(make_unique<CSceneObjectSimpleLoader<CSceneObjectCharPos2D>>(
      "CharPos2D", ObjectTypeCharPos2D, &PropsSchema<TPropsCharPos2D>));
  Register(make_unique<CSceneObjectSimpleLoader<CSceneObjectCharPos3D>>(
      "CharPos3D", ObjectTypeCharPos3D, &PropsSchema<TPropsCharPos3D>));
  Register(make_unique<CSceneObjectSimpleLoader<CSceneObjectCamera>>("Camera", ObjectTypeCamera,
                                                                     &PropsSchema<TPropsCamera>));
  Register(make_unique<CSceneObjectSimpleLoader<CSceneObjectChar2D>>("Char2D", ObjectTypeChar2D,
                                                                     &PropsSchema<TPropsChar2D>));
  Register(make_unique<CSceneObjectSimpleLoader<CSceneObjectChar3D>>("Char3D", ObjectTypeChar3D,
                                                                     &PropsSchema<TPropsChar3D>));
  Register(make_unique<CSceneObjectSimpleLoader<CSceneObjectCharVirt>>(
      "VirtChar", ObjectTypeVirtChar, &PropsSchema<TPropsVirtChar>));
  Register(make_unique<CSceneObjectSoundLoader>());
  Register(make_unique<CSceneObjectTextLoader>());
  Register(make_unique<CSceneObjectSimpleLoader<CSceneObjectVideo>>("Video", ObjectTypeVideo,
                                                                    &PropsSchema<TPropsVideo>));
  Register(make_unique<CSceneObjectSimpleLoader<CSceneObjectLight>>("Light", ObjectTypeLight,
                                                                    &PropsSchema<TPropsLight>));
  // Fog shares its object class with Light; the id and the schema tell them apart.
  Register(make_unique<CSceneObjectSimpleLoader<CSceneObjectLight>>("Fog", ObjectTypeFog,
                                                                    &PropsSchema<TPropsFog>));
  Register(make_unique<CSceneObjectSimpleLoader<CSceneObjectRecord3D>>("Object3D", ObjectTypeObject3D,
                                                                 &PropsSchema<TPropsObject3D>));
  Register(make_unique<CSceneObjectSimpleLoader<CSceneObjectShadowCaster>>(
      "ShadowCaster", ObjectTypeShadowCaster, &PropsSchema<TPropsShadowCaster>));
  Register(make_unique<CSceneObjectSimpleLoader<CSceneObjectRecordAnimSet3D>>(
      "AnimSet3D", ObjectTypeAnimSet3D, &PropsSchema<TPropsAnimSet3D>));
  Register(make_unique<CSceneObjectPolygonOldLoader>());
  Register(make_unique<CSceneObjectClickMapItemLoader>());
  Register(make_unique<CSceneObjectPolygonMapOldLoader>());
  // One loader class serves five map types with the same record layout; the id passed here
  // separates them.
  Register(make_unique<CSceneObjectClickMapLoader>("ClickMap", ObjectTypeClickMap));
  Register(make_unique<CSceneObjectClickMapLoader>("WalkMap", ObjectTypeWalkMap));
  Register(make_unique<CSceneObjectClickMapLoader>("WalkSound", ObjectTypeWalkSound));
  Register(make_unique<CSceneObjectClickMapLoader>("Walk3DMap", ObjectTypeWalk3DMap));
  Register(make_unique<CSceneObjectClickMapLoader>("Walk3DSound", ObjectTypeWalk3DSound));
  Register(make_unique<CSceneObjectSimpleLoader<CSceneObjectWalkLevel>>(
      "WalkLevel", ObjectTypeWalkLevel, &PropsSchema<TPropsWalkLevel>));
}

// The static initializer runs once, at the first call. RegisterDefaults and the loader
// constructors must not call this function, as they would re-enter the initialization. The
// registry is not deleted, so code that runs during shutdown can still reach it.
CSceneObjectLoaders& SceneObjectLoaders() {
  static CSceneObjectLoaders* registry = [] {
    auto* r = new CSceneObjectLoaders();  // lives until exit
    r->RegisterDefaults();
    return r;
  }();
  return *registry;
}
