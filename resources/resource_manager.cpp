/*
 * Keeps one table of archive files by upper-cased name and loads them on demand, counting
 * references. Open passes the archives in order to AddArchive, where a later archive overwrites
 * the entries of the same name, so a patch can replace single files. FindFile turns a name into an
 * id, the index into files_ and links_; Attach loads the bytes or calls the type's factory, and
 * Detach gives the reference back. Raw bytes go with the last reference, but a resource object
 * stays while it has cache items, and the cache calls DestroyResource after the last one.
 */
#include "resources/resource_manager.h"

#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/log.h"
#include "props/file_lookup.h"
#include "resources/inflate.h"

namespace {

CResourceManager* g_manager = nullptr;
// Indexed by file type and kept outside the manager, so factories can be registered before one
// exists.
TResourceFactory g_factories[10] = {};

// Numbers in the archives are little-endian. Putting them together byte by byte works at any
// alignment: 10 27 00 00 (hex) gives 0x2710 = 10000. The top byte is made unsigned first, so that
// its shift cannot run into the sign bit of an int.
uint32_t ReadU32(const uint8_t* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
int32_t ReadI32(const uint8_t* p) { return static_cast<int32_t>(ReadU32(p)); }
uint16_t ReadU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint64_t ReadU64(const uint8_t* p) {
  return ReadU32(p) | (static_cast<uint64_t>(ReadU32(p + 4)) << 32);
}

// Types that Attach hands out as plain bytes; the others go through a factory.
bool IsRawType(int type) { return type == 0 || type == 3 || type == 4 || type == 8; }

// Changes ASCII letters only and ignores the locale, so a name hashes the same everywhere.
char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Upper-cases `name` into `buffer` (grown when the name is long).
const char* UpperName(const char* name, size_t length, char* small, size_t smallSize,
                      std::string& large) {
  char* out = small;
  // The terminator needs room too: 255 characters still fit a buffer of 256, while 256 go to
  // `large`. The result points into one of the two, so both must outlive its use.
  if (length >= smallSize) {
    large.resize(length);
    out = large.data();
  }
  for (size_t i = 0; i < length; ++i) out[i] = Upper(name[i]);
  out[length] = 0;
  return out;
}

// zlib's crc32 inverts the register on entry and exit; starting from all ones
// makes the register start at 0 and returns it inverted, as the bucket wants.
uint32_t CrcOfUpper(const char* upper, size_t length) {
  return static_cast<uint32_t>(
      crc32(0xFFFFFFFFUL, reinterpret_cast<const Bytef*>(upper), static_cast<uInt>(length)));
}

// The mask keeps the low bits of the CRC, which reaches every bucket only while kBuckets is a
// power of two.
int BucketOf(uint32_t crc) { return static_cast<int>(crc & (CResourceManager::kBuckets - 1)); }

int LookupFileId(const char* name) { return g_manager ? g_manager->FindFile(name, false) : -1; }

}  // namespace

TResourceFactory SetResourceFactory(int fileType, TResourceFactory factory) {
  if (fileType < 0 || fileType > 9) return nullptr;
  TResourceFactory previous = g_factories[fileType];
  g_factories[fileType] = factory;
  return previous;
}

TResourceFactory GetResourceFactory(int fileType) {
  return fileType < 0 || fileType > 9 ? nullptr : g_factories[fileType];
}

CResourceManager& ResourceManager() {
  if (!g_manager) {
    fputs("No resource manager\n", stderr);
    abort();
  }
  return *g_manager;
}

bool HasResourceManager() { return g_manager != nullptr; }

// A group of the index that has been checked but not yet entered. The pointers lead into the
// inflated index, so it is valid only while AddArchive holds that buffer.
struct CResourceManager::TStagedGroup {
  const char* name;
  int type;
  const uint8_t* variant;
};

CResourceManager::CResourceManager() : buckets_(kBuckets, -1) { files_.reserve(1000); }

CResourceManager::~CResourceManager() {
  for (CResourceFile& file : files_) {
    if (!file.resource) continue;
    // With the link cut, Unreferenced() answers false, so nothing the cache does during the
    // destructor can call back into DestroyResource.
    file.resource->manager_ = nullptr;
    file.resource->destroyed_ = true;
    file.resource.reset();
  }
  // If another manager has been opened since, the global and the lookup belong to it and stay.
  if (g_manager == this) {
    g_manager = nullptr;
    SetFileIdLookup(nullptr);
  }
}

void CResourceManager::Open(const std::string& baseDirectory, const TArchiveSpec* archives,
                            int archiveCount, int windowWidth, int windowHeight) {
  baseDirectory_ = baseDirectory.empty() ? "./" : baseDirectory;
  if (baseDirectory_.back() != '/') baseDirectory_ += '/';
  wantedWidth_ = windowWidth;
  wantedHeight_ = windowHeight;
  // The window size serves as the art size until a main archive's resolution table sets one.
  if (artWidth_ == 0 && artHeight_ == 0) {
    artWidth_ = windowWidth;
    artHeight_ = windowHeight;
  }

  if (archives && archiveCount > 0) {
    for (int i = 0; i < archiveCount; ++i)
      if (archives[i].name) AddArchive(archives[i].name, archives[i].patch != 0);
  } else {
    AddArchive("resource.res", false);
    AddArchive("resource.gra", false);
    // The first number for which neither file is added ends the search, so patches after a gap are
    // not found. A file that AddArchive refuses counts as absent, and a full archive list ends the
    // loop the same way.
    for (int n = 0;; ++n) {
      char name[32];
      snprintf(name, sizeof name, "patch%.3i.res", n);
      bool res = AddArchive(name, true);
      snprintf(name, sizeof name, "patch%.3i.gra", n);
      bool gra = AddArchive(name, true);
      if (!res && !gra) break;
    }
  }
  g_manager = this;
  SetFileIdLookup(LookupFileId);
}

bool CResourceManager::AddArchive(const std::string& name, bool patch) {
  if (ArchiveCount() >= kMaxArchives) return false;
  std::string path = baseDirectory_ + name;
  std::unique_ptr<CArchiveFile> archive = CArchiveFile::Open(path);
  if (!archive) return false;
  Log(LogInfo, "Adding file '%s'", path.c_str());

  // Five 32-bit words: number of resolutions, packed and unpacked size of the index, its offset,
  // and the number of groups.
  uint8_t header[20];
  if (!archive->ReadAt(0, header, sizeof header)) return false;
  uint32_t resolutions = ReadU32(header);
  // A patch does not choose a resolution; its variants are picked with the index the main archives
  // left in selected_.
  if (!patch) {
    if (resolutions > kMaxResolutions) return false;
    if (resolutions > 0) {
      std::vector<uint8_t> table(resolutions * 20);
      if (!archive->ReadAt(sizeof header, table.data(), table.size())) return false;
      ChooseResolution(table.data(), static_cast<int>(resolutions));
    }
  }

  uint32_t packedSize = ReadU32(header + 4);
  uint32_t unpackedSize = ReadU32(header + 8);
  uint32_t indexOffset = ReadU32(header + 12);
  uint32_t groupCount = ReadU32(header + 16);
  // Both sizes come from the file, so they are limited before anything is allocated from them.
  if (packedSize > kMaxIndexSize || unpackedSize > kMaxIndexSize) return false;
  std::vector<uint8_t> packed(packedSize);
  if (!archive->ReadAt(indexOffset, packed.data(), packed.size())) return false;
  std::vector<uint8_t> index(unpackedSize + 1);
  if (!InflateZlibExact(packed.data(), packed.size(), index.data(), unpackedSize)) return false;
  index.resize(unpackedSize);

  // The whole index is checked before any entry changes, so a damaged
  // archive leaves the table exactly as it was.
  adding_ = true;
  std::vector<TStagedGroup> groups;
  const size_t size = index.size();
  size_t pos = 0;
  bool valid = true;
  for (uint32_t g = 0; g < groupCount; ++g) {
    // pos is held at or below size at the end of each round, so this unsigned subtraction cannot
    // wrap.
    if (size - pos < 8) {
      valid = false;
      break;
    }
    // A group is its type, its number of variants, 24 bytes for each variant, and the name with
    // its terminating 0, padded to a multiple of 4 bytes.
    const uint8_t* group = index.data() + pos;
    int32_t type = ReadI32(group);
    int32_t variants = ReadI32(group + 4);
    if (type < 0 || type > 9 || variants < 1 || variants > kMaxVariants ||
        size - pos - 8 < static_cast<size_t>(variants) * 24) {
      valid = false;
      break;
    }
    size_t nameStart = pos + 8 + static_cast<size_t>(variants) * 24;
    const void* end = memchr(index.data() + nameStart, 0, size - nameStart);
    if (!end) {
      valid = false;
      break;
    }
    size_t nameLength = static_cast<const uint8_t*>(end) - (index.data() + nameStart);
    // A file with fewer variants than the selected index falls back to its first one: with
    // selected_ at 2, a file with a single variant uses variant 0.
    int k = selected_ < variants ? selected_ : 0;
    groups.push_back(
        {reinterpret_cast<const char*>(index.data() + nameStart), type, group + 8 + 24 * k});
    // A name of 5 characters takes 6 bytes with its 0, and (5 + 1 + 3) & ~3 = 8 with the padding.
    // The last group may lack its padding, hence the clamp below.
    pos = nameStart + ((nameLength + 1 + 3) & ~static_cast<size_t>(3));
    if (pos > size) pos = size;
  }
  if (valid) {
    // The index the archive receives from the push_back after the loop.
    int slot = ArchiveCount();
    for (const TStagedGroup& group : groups) {
      // A name known from an earlier archive keeps its id, and its entry is redirected to this
      // archive. The reference count and data already loaded are not touched.
      CResourceFile& file = files_[FindOrCreate(group.name)];
      file.archive = slot;
      file.type = group.type;
      // Read as signed, because a negative packed size marks a file stored uncompressed.
      file.packedSize = ReadI32(group.variant);
      file.unpackedSize = ReadU32(group.variant + 4);
      file.offset = ReadU64(group.variant + 16);
    }
    archives_.push_back(std::move(archive));
  }
  adding_ = false;
  return valid;
}

// Expects the table to run from large to small and picks the last entry that still covers the
// window. With 1600x1200, 1024x768 and 800x600 and a window of 1024x768, k goes from 0 to 2, where
// the entry is too small, and back to 1. If even entry 0 is too small, it is used all the same.
void CResourceManager::ChooseResolution(const uint8_t* table, int count) {
  auto width = [&](int k) { return static_cast<int>(ReadU16(table + 4 * k)); };
  auto height = [&](int k) { return static_cast<int>(ReadU16(table + 4 * k + 2)); };
  auto covers = [&](int k) { return width(k) >= wantedWidth_ && height(k) >= wantedHeight_; };
  // An earlier main archive may have chosen an index this table lacks.
  int k = selected_ < count ? selected_ : count - 1;
  while (covers(k) && k != count - 1) ++k;
  if (!covers(k) && k > 0) --k;
  selected_ = k;
  artWidth_ = width(k);
  artHeight_ = height(k);
  Log(LogInfo, count > 1 ? "Selected resolution:%i-(%i,%i)" : "Working resolution:%i-(%i,%i)", k,
      artWidth_, artHeight_);
}

int CResourceManager::HashBucket(const char* name) {
  char small[256];
  std::string large;
  size_t length = strlen(name);
  const char* upper = UpperName(name, length, small, sizeof small, large);
  return BucketOf(CrcOfUpper(upper, length));
}

std::vector<int> CResourceManager::BucketChain(int bucket) const {
  std::vector<int> chain;
  if (bucket < 0 || bucket >= kBuckets) return chain;
  for (int id = buckets_[bucket]; id >= 0; id = links_[id].next) chain.push_back(id);
  return chain;
}

// `upper` must already be upper-cased, as the stored names are. The CRC sorts out most of a chain
// cheaply; the name decides, so two names with the same CRC remain separate files.
int CResourceManager::FindUpper(const char* upper, size_t length, uint32_t crc) const {
  for (int id = buckets_[BucketOf(crc)]; id >= 0; id = links_[id].next) {
    if (links_[id].crc != crc) continue;
    const std::string& candidate = files_[id].name;
    if (candidate.size() == length && memcmp(candidate.data(), upper, length) == 0) return id;
  }
  return -1;
}

int CResourceManager::FindOrCreate(const char* name) {
  char small[256];
  std::string large;
  size_t length = strlen(name);
  const char* upper = UpperName(name, length, small, sizeof small, large);
  uint32_t crc = CrcOfUpper(upper, length);
  int id = FindUpper(upper, length, crc);
  if (id >= 0) return id;
  // Growing moves the entries, so a CResourceFile pointer or reference must not be held while
  // archives are added. Both vectors grow together because links_[id] belongs to files_[id].
  if (files_.size() == files_.capacity()) {
    files_.reserve(files_.capacity() + 1000);
    links_.reserve(files_.capacity());
  }
  id = FileCount();
  CResourceFile& file = files_.emplace_back();
  file.id = id;
  file.name.assign(upper, length);
  int bucket = BucketOf(crc);
  // The new file becomes the head of its chain and links to the former head, -1 for an empty
  // bucket.
  links_.push_back({crc, buckets_[bucket]});
  buckets_[bucket] = id;
  return id;
}

int CResourceManager::FindFile(const char* name, bool reportMissing) const {
  int id = -1;
  if (name) {
    char small[256];
    std::string large;
    size_t length = strlen(name);
    const char* upper = UpperName(name, length, small, sizeof small, large);
    id = FindUpper(upper, length, CrcOfUpper(upper, length));
  }
  if (id < 0 && reportMissing) Log(LogFatal, "File '%s' does not exist!", name ? name : "");
  return id;
}

CArchiveFile* CResourceManager::Archive(int index) const {
  return index >= 0 && index < ArchiveCount() ? archives_[index].get() : nullptr;
}

const CResourceFile* CResourceManager::File(int fileId) const {
  return fileId >= 0 && fileId < FileCount() ? &files_[fileId] : nullptr;
}

int CResourceManager::ReferenceCount(int fileId) const {
  const CResourceFile* file = File(fileId);
  return file ? file->refCount : 0;
}

CResourceFile* CResourceManager::CheckedFile(int fileId) {
  // A negative id is as far out of the table as one past its end.
  if (static_cast<unsigned>(fileId) >= files_.size()) {
    Log(LogFatal, "File id too big.");
    return nullptr;
  }
  return &files_[fileId];
}

// Returns the whole file with a 0 byte after it, or null once the error is logged. The caller owns
// the bytes; the entry itself is not changed.
std::unique_ptr<uint8_t[]> CResourceManager::LoadBytes(CResourceFile& file) {
  const char* name = file.name.c_str();
  CArchiveFile* archive = Archive(file.archive);
  if (!archive) {
    Log(LogFatal, "File '%s' could not be loaded.", name);
    return nullptr;
  }
  const size_t size = file.unpackedSize;

  if (file.packedSize < 0) {
    // Checked before allocating, so a broken size cannot ask for gigabytes.
    std::unique_ptr<uint8_t[]> bytes;
    if (size <= INT32_MAX && archive->Contains(file.offset, size)) {
      bytes.reset(new uint8_t[size + 1]);
      if (!archive->ReadAt(file.offset, bytes.get(), size)) bytes.reset();
    }
    if (!bytes) {
      Log(LogFatal, "File '%s' could not be loaded.", name);
      return nullptr;
    }
    bytes[size] = 0;
    return bytes;
  }

  // The size check below lets 100 packed bytes announce at most 100 * 1032 + 64 = 103264 unpacked
  // ones.
  const size_t packedSize = static_cast<size_t>(file.packedSize);
  if (!archive->Contains(file.offset, packedSize)) {
    Log(LogFatal, "File '%s' could not be loaded.", name);
    return nullptr;
  }
  // Deflate expands at most 1032 times; a larger announced size cannot come out.
  if (size > INT32_MAX || size > packedSize * 1032 + 64) {
    Log(LogFatal, "File '%s' could not be unpacked.", name);
    return nullptr;
  }

  // The whole packed stream is read at once and inflated in one pass.
  std::unique_ptr<uint8_t[]> packed(new uint8_t[packedSize + 1]);
  if (!archive->ReadAt(file.offset, packed.get(), packedSize)) {
    Log(LogFatal, "File '%s' could not be loaded.", name);
    return nullptr;
  }
  std::unique_ptr<uint8_t[]> bytes(new uint8_t[size + 1]);
  if (!InflateZlibExact(packed.get(), packedSize, bytes.get(), size)) {
    Log(LogFatal, "File '%s' could not be unpacked.", name);
    return nullptr;
  }
  bytes[size] = 0;
  return bytes;
}

// Returns the bytes of a raw type or the CResourceBase of any other, so the caller must know which
// to expect. Each successful call needs its own Detach.
void* CResourceManager::Attach(int fileId, int* size) {
  CResourceFile* file = CheckedFile(fileId);
  if (!file) return nullptr;
  // A file can be loaded with a count of 0: its cache items kept the resource alive after the last
  // Detach. It is taken up again here without another call of the factory.
  if (file->Loaded()) {
    ++file->refCount;
    if (size) *size = static_cast<int>(file->unpackedSize);
    return file->bytes ? static_cast<void*>(file->bytes.get())
                       : static_cast<void*>(file->resource.get());
  }

  if (IsRawType(file->type)) {
    file->bytes = LoadBytes(*file);
    if (!file->bytes) return nullptr;
  } else {
    TResourceFactory factory = GetResourceFactory(file->type);
    if (!factory) {
      Log(LogFatal, "No resource factory for file type %i of '%s'.", file->type,
          file->name.c_str());
      return nullptr;
    }
    TResourceSource source;
    source.fileId = fileId;
    source.type = file->type;
    source.size = static_cast<int>(file->unpackedSize);
    // These types are not read here; the factory gets the place of the data in the archive
    // instead.
    if (file->type == 1 || file->type == 7) {
      if (!Archive(file->archive)) {
        Log(LogFatal, "File '%s' could not be loaded.", file->name.c_str());
        return nullptr;
      }
      source.archive = Archive(file->archive);
      source.offset = file->offset;
      source.stored = file->packedSize < 0;
    } else {
      source.bytes = LoadBytes(*file);
      if (!source.bytes) return nullptr;
    }
    std::unique_ptr<CResourceBase> resource = factory(source);
    // The factory may have attached other files; `file` is still valid
    // because the table only grows while archives are added.
    if (!resource) return nullptr;
    // Set only after the factory is done. Until then Unreferenced() is false, so evicting an item
    // during construction cannot destroy the new object.
    resource->manager_ = this;
    file->resource = std::move(resource);
  }
  // Reached only when loading succeeded, so a failed attach leaves no reference to give back.
  ++loadedCount_;
  ++file->refCount;
  if (size) *size = static_cast<int>(file->unpackedSize);
  return file->bytes ? static_cast<void*>(file->bytes.get())
                     : static_cast<void*>(file->resource.get());
}

CResourceBase* CResourceManager::AttachResource(int fileId) {
  void* loaded = Attach(fileId);
  const CResourceFile* file = File(fileId);
  if (loaded && file && !file->resource) {
    // Gives back the reference just taken, without which the raw bytes would stay loaded.
    Detach(fileId);
    Log(LogFatal, "File '%s' is not a resource.", file->name.c_str());
    return nullptr;
  }
  return static_cast<CResourceBase*>(loaded);
}

void CResourceManager::Detach(int fileId) {
  CResourceFile* file = CheckedFile(fileId);
  if (!file) return;
  if (!file->Loaded() || file->refCount <= 0) {
    Log(LogFatal, "Trying to detach non-loaded file '%s'.", file->name.c_str());
    return;
  }
  if (--file->refCount > 0) return;
  // Raw bytes go at once. A resource with items left stays, and the cache destroys it together
  // with its last item.
  if (file->bytes) {
    file->bytes.reset();
    --loadedCount_;
  } else if (file->resource->ItemCount() == 0 && !file->resource->Destroyed()) {
    DestroyResource(fileId);
  }
}

void CResourceManager::DestroyResource(int fileId) {
  CResourceFile& file = files_[fileId];
  // Taken out of the table first, so a nested call during the destructor finds the entry empty and
  // returns.
  std::unique_ptr<CResourceBase> resource = std::move(file.resource);
  if (!resource) return;
  resource->destroyed_ = true;
  resource->manager_ = nullptr;
  --loadedCount_;
  resource.reset();
}

// Reads a file afresh without touching its reference count or a loaded copy. For type 1 a null
// result is no error: only the size, archive and offset are filled in. They are also set when
// LoadBytes fails afterwards, so they do not prove success.
std::unique_ptr<uint8_t[]> CResourceManager::ReadRaw(int fileId, int* size, CArchiveFile** archive,
                                                     uint64_t* offset) {
  CResourceFile* file = CheckedFile(fileId);
  if (!file) return nullptr;
  if (!Archive(file->archive)) {
    Log(LogFatal, "File '%s' could not be loaded.", file->name.c_str());
    return nullptr;
  }
  if (size) *size = static_cast<int>(file->unpackedSize);
  if (archive) *archive = Archive(file->archive);
  if (offset) *offset = file->offset;
  if (file->type == 1) return nullptr;
  return LoadBytes(*file);
}
