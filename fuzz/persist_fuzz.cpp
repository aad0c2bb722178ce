// Reads arbitrary bytes as a savegame into the game map and as a settings
// file into the settings map, with every kind of save item registered; a
// rejected file must leave every item exactly as it was. The same bytes are
// then wrapped as the record data of a well-formed file, so that the records
// and every item's Read see arbitrary input past the compression.
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/log.h"
#include "persist/adv_lang.h"
#include "persist/adv_save.h"
#include "persist/save_file.h"
#include "persist/settings.h"
#include "platform/test/test_platform.h"
#include "script/script_registry.h"

namespace {

// No fatal error is expected while a file is read.
void FatalIsABug(const char* message) {
  std::fprintf(stderr, "fatal error while reading: %s\n", message);
  std::abort();
}

CSaveInt g_sceneValue("L.Doma.JePivo", 0);
CSaveInt g_episodeValue("G.Stav", -1);
CAdvSave g_advSave;
CAdvLang g_gameLang("G.Lang", SaveMapGame);
CScriptItem g_box("I.It_Krabice", "Item_Krabice", 10);
CScriptItem g_key("I.It_Klic", "Item_Klic", 11, 1);
CScriptItem g_note("I.It_Listek", "Item_Listek", 12);
CScriptEvent g_click("TP.Doma.Node_pDvere", nullptr, "Doma", EventHotspot, CursorUse, 20, "pDvere");
CScriptEvent g_use("TIP.Doma.Node_pDvere.It_Klic", nullptr, "Doma", EventItemOnHotspot, CursorUse,
                   21, "pDvere", &g_key);
CScriptEvent g_combine("TII.Doma.It_KrabiceIt_Klic", nullptr, "Doma", EventItemCombine, CursorUse,
                       -5, nullptr, &g_box, &g_key);
CScriptHint g_hintA("H.Dvere", 1, 30);
CScriptHint g_hintB("H.Pivo", 2, 31);

// Every item's payload, written the same way whatever its default.
std::string Snapshot(TSaveMap map) {
  std::string state;
  for (CSaveItem* item : SaveRegistry().MapOf(map)) {
    CSaveWriter out;
    item->Write(out);
    state += item->Name();
    state.push_back(item->IsDefault() ? 'd' : 'v');
    state.append(out.Bytes().begin(), out.Bytes().end());
  }
  return state;
}

void Check(const uint8_t* data, size_t size, TSaveMap map) {
  std::string before = Snapshot(map);
  if (!ReadSaveData(data, size, map) && Snapshot(map) != before) {
    std::fprintf(stderr, "a rejected file changed items\n");
    std::abort();
  }
  SaveRegistry().MapOf(map).Verify();
}

// A valid file whose record data are `records`.
std::vector<uint8_t> WrapAsRecords(const uint8_t* records, size_t size) {
  std::vector<uint8_t> scrambled(records, records + size);
  for (uint8_t& b : scrambled) b ^= kSaveScrambleByte;
  uLongf packedSize = compressBound(static_cast<uLong>(size));
  std::vector<uint8_t> file(kSaveHeaderSize + packedSize);
  static const uint8_t kNone = 0;
  compress(file.data() + kSaveHeaderSize, &packedSize, size ? scrambled.data() : &kNone,
           static_cast<uLong>(size));
  file.resize(kSaveHeaderSize + packedSize);
  TSaveHeader header;
  header.dataSize = static_cast<int32_t>(size);
  header.packedSize = static_cast<int32_t>(packedSize);
  EncodeSaveHeader(header, file.data());
  return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = [] {
    InstallTestPlatform();
    SetFatalHandler(FatalIsABug);
    return true;
  }();
  (void)ready;
  static_cast<CTestPlatform&>(Platform()).debugLines.clear();  // the platform keeps every line
  Check(data, size, SaveMapGame);
  Check(data, size, SaveMapSettings);
  // Naming the settings strings links every settings item into the
  // settings map, so that their Read sees the input too.
  static volatile size_t g_textBytes;
  for (const CSaveString* text : {&EmailUrl, &EmailKey, &CrashUploadUrl})
    g_textBytes = g_textBytes + text->Get().size();
  if (size <= 4096) {
    std::vector<uint8_t> wrapped = WrapAsRecords(data, size);
    for (TSaveMap map : {SaveMapGame, SaveMapSettings}) {
      if (!ReadSaveData(wrapped.data(), wrapped.size(), map)) std::abort();
      SaveRegistry().MapOf(map).Verify();
    }
  }
  return 0;
}
