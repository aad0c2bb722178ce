#pragma once
// The file table: every file of the game's archives by a dense file id.
// Archives are opened once at start-up; later archives override earlier ones
// file by file. Files are loaded on first attach and reference-counted.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "resources/archive_file.h"
#include "resources/resource_cache.h"
#include "resources/resource_factory.h"

// One archive to mount: its file name in the base directory and whether it
// is a patch (patches skip the resolution table).
struct TArchiveSpec {
  const char* name;
  int patch;
};

// One distinct file name of the archives.
struct CResourceFile {
  int id = -1;
  std::string name;  // upper-cased
  int archive = -1;  // index of the archive holding the current variant, -1 none
  uint64_t offset = 0;
  int32_t packedSize = 0;  // negative: stored without compression
  uint32_t unpackedSize = 0;
  int type = 0;
  std::unique_ptr<uint8_t[]> bytes;         // loaded raw data (types 0, 3, 4, 8)
  std::unique_ptr<CResourceBase> resource;  // loaded resource (other types)
  int refCount = 0;

  bool Loaded() const { return bytes || resource; }
};

class CResourceManager {
 public:
  static constexpr int kMaxArchives = 50;
  static constexpr int kBuckets = 4096;
  static constexpr int kMaxResolutions = 30;
  static constexpr uint32_t kMaxIndexSize = 1000000;
  static constexpr int kMaxVariants = 100;

  CResourceManager();
  ~CResourceManager();
  CResourceManager(const CResourceManager&) = delete;
  CResourceManager& operator=(const CResourceManager&) = delete;

  // Mounts `archives` in order, or with none (count 0) "resource.res",
  // "resource.gra" and then the patch pairs "patch%.3i.res"/".gra" until
  // neither of a pair exists. The window's drawing size picks the art
  // resolution. Makes this the process's manager and installs the file-name
  // look-up of the property manager.
  void Open(const std::string& baseDirectory, const TArchiveSpec* archives, int archiveCount,
            int windowWidth, int windowHeight);
  // Adds one archive of the base directory; false when it is missing or
  // rejected (a rejected archive changes nothing in the table).
  bool AddArchive(const std::string& name, bool patch);

  // The file id of `name` (case-insensitive), or -1; with `reportMissing` a
  // missing name is a fatal error.
  int FindFile(const char* name, bool reportMissing = false) const;

  // Loads the file on first use and counts a reference. Raw types yield the
  // bytes (followed by a 0 byte, owned by the table), the others the
  // CResourceBase made by the type's factory; nullptr after a fatal error.
  // `size` receives the unpacked size.
  void* Attach(int fileId, int* size = nullptr);
  // Attach for files that yield a resource object.
  CResourceBase* AttachResource(int fileId);
  void Detach(int fileId);

  // The current variant's bytes, inflated, followed by a 0 byte; the caller
  // owns them. Type 1 reads nothing and returns nullptr: the caller gets the
  // open archive and the data offset (filled for every type).
  std::unique_ptr<uint8_t[]> ReadRaw(int fileId, int* size, CArchiveFile** archive = nullptr,
                                     uint64_t* offset = nullptr);

  // The chosen art resolution (the window's size when no main archive has a
  // resolution table) and its index.
  int ArtWidth() const { return artWidth_; }
  int ArtHeight() const { return artHeight_; }
  int SelectedResolution() const { return selected_; }

  int FileCount() const { return static_cast<int>(files_.size()); }
  int LoadedCount() const { return loadedCount_; }
  int ArchiveCount() const { return static_cast<int>(archives_.size()); }
  CArchiveFile* Archive(int index) const;
  const std::string& BaseDirectory() const { return baseDirectory_; }
  const CResourceFile* File(int fileId) const;
  int ReferenceCount(int fileId) const;

  // The hash bucket of a name, and a bucket's chain of file ids front first.
  static int HashBucket(const char* name);
  std::vector<int> BucketChain(int bucket) const;

 private:
  friend class CResourceCache;
  struct TStagedGroup;
  int FindUpper(const char* upper, size_t length, uint32_t crc) const;
  int FindOrCreate(const char* name);
  bool ReadIndex(CArchiveFile& archive, std::vector<TStagedGroup>& groups,
                 std::vector<uint8_t>& index);
  void ChooseResolution(const uint8_t* table, int count);
  CResourceFile* CheckedFile(int fileId);
  std::unique_ptr<uint8_t[]> LoadBytes(CResourceFile& file);
  void DestroyResource(int fileId);

  std::string baseDirectory_;
  std::vector<std::unique_ptr<CArchiveFile>> archives_;
  std::vector<CResourceFile> files_;
  std::vector<int> buckets_;
  // Hash chains kept apart from the entries, with each name's whole CRC, so
  // a look-up touches only the name that matches.
  struct TLink {
    uint32_t crc;
    int next;
  };
  std::vector<TLink> links_;
  int selected_ = 0;
  int wantedWidth_ = 0, wantedHeight_ = 0;
  int artWidth_ = 0, artHeight_ = 0;
  int loadedCount_ = 0;
  bool adding_ = false;
};

// The process's manager: the one opened last and still alive. Aborts when
// there is none.
CResourceManager& ResourceManager();
bool HasResourceManager();
