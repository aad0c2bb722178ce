/*
 * Defines the named values that outlive a session and the few operations on them: loading, saving,
 * resetting, choosing languages and formatting the statistics page. Play time flows from CPlayTime
 * into SpeedRunAct, which belongs to the game map, and from there into SpeedRunLast and, through
 * RecordBestTime, SpeedRun, which belong to the settings map.
 */
#include "persist/settings.h"

#include <cstdio>

#include "persist/save_file.h"
#include "text/text_db.h"

CSaveInt ActDisplay("ActDisplay", 0, SaveMapSettings);
CSaveInt HintEnabled("HintEnabled", 1, SaveMapSettings);
CSaveInt MusicVol("MusicVol", 34, SaveMapSettings);
CSaveInt SoundsVol("SoundsVol", 50, SaveMapSettings);
CSaveInt VoicesVol("VoicesVol", 85, SaveMapSettings);
CSaveInt FullScreen("FullScreen", 1, SaveMapSettings);
CSaveInt AspectRatio("AspectRatio", 0, SaveMapSettings);
CSaveInt RelCursor("RelCursor", 0, SaveMapSettings);
CSaveInt SubtitlesEnabled("SubtitlesEnabled", 0, SaveMapSettings);
CSaveInt RealShadows("RealShadows", 0, SaveMapSettings);
CSaveInt WantOutlines("WantOutlines", 0, SaveMapSettings);
CSaveInt HelpCount("HelpCount", 0, SaveMapSettings);
CSaveInt SpeedRun("SpeedRun", -1, SaveMapSettings);
CSaveInt SpeedRunLast("SpeedRunLast", 0, SaveMapSettings);
CAdvLang LangTexts("LangTexts", SaveMapSettings);
CAdvLang LangVoices("LangVoices", SaveMapSettings);
CSaveInt FinishedEpisodes("FinishedEpisodes", 0, SaveMapSettings);
CSaveInt StoryHelpPos("StoryHelpPos", 0, SaveMapSettings);
CSaveInt MessageListened("MessageListened", 0, SaveMapSettings);
CSaveInt WalkedStep("WalkedStep", 0, SaveMapSettings);
CSaveInt CharSpeedCount("CharSpeedCount", 0, SaveMapSettings);
CSaveString EmailUrl("EmailUrl", "", SaveMapSettings);
CSaveString EmailKey("EmailKey", "", SaveMapSettings);
CSaveString CrashUploadUrl("CrashUploadUrl", "", SaveMapSettings);

CSaveInt SpeedRunAct("SpeedRunAct", 0, SaveMapGame);

bool LoadSettings() { return ReadSaveFile(kSettingsFileName, SaveMapSettings); }

bool ReloadSettings() {
  // Reset comes first, because doing it after the read would wipe what the file just supplied.
  ResetSaveItems(SaveMapSettings);
  return ReadSaveFile(kSettingsFileName, SaveMapSettings);
}

bool SaveSettings() { return WriteSaveFile(kSettingsFileName, SaveMapSettings, -1, nullptr); }

void ResetSettings() { ResetSaveItems(SaveMapSettings); }

std::string ChosenTextLanguage(const char* startupCode) {
  return ChooseLanguage(LangTexts.Code(), AvailableTextLanguages(), startupCode);
}

std::string ChosenVoiceLanguage(const char* startupCode) {
  return ChooseLanguage(LangVoices.Code(), AvailableVoiceLanguages(), startupCode);
}

void LoadTextsForSettings(const char* startupCode) {
  LoadTextDatabase(ChosenTextLanguage(startupCode).c_str(),
                   ChosenVoiceLanguage(startupCode).c_str());
}

void RecordBestTime() {
  // The -1 needs its own test: -1 > 500 is false, so a first time of 500 seconds would otherwise
  // never be recorded.
  if (SpeedRun == -1 || SpeedRun > SpeedRunAct) SpeedRun = SpeedRunAct.Get();
}

void CPlayTime::Account(uint32_t now) {
  if (!counting_) return;
  // Unsigned subtraction survives the clock's wrap: from 4294967000 to 704 is 1000 ms, one second.
  // Fractions are dropped, so 2999 ms count as 2 seconds.
  int seconds = static_cast<int>((now - start_) / 1000);
  if (seconds >= 1) SpeedRunAct = SpeedRunAct + seconds;
  SpeedRunLast = SpeedRunAct.Get();
  // Closes the stretch, so a second call without a new game scene adds nothing.
  counting_ = false;
}

void CPlayTime::SceneEntered(bool menuScene, uint32_t now) {
  Account(now);
  if (!menuScene) {
    counting_ = true;
    start_ = now;
  }
}

void CPlayTime::ProgramEnds(uint32_t now) { Account(now); }

std::string FormatWalkedDistance(int steps) {
  char text[48];
  if (steps < 1000) {
    std::snprintf(text, sizeof text, "%i m", steps);
  } else {
    // The single decimal is cut, not rounded: 1999 steps give "1,9 km".
    std::snprintf(text, sizeof text, "%i,%i km", steps / 1000, steps % 1000 / 100);
  }
  return text;
}

std::string FormatPlayTime(int seconds) {
  char text[48];
  // 3725 seconds give "1:02:05"; hours are not padded and may grow past two digits.
  std::snprintf(text, sizeof text, "%i:%.2i:%.2i", seconds / 3600, seconds / 60 % 60, seconds % 60);
  return text;
}

std::vector<std::u16string> StatisticsLines() {
  auto ascii = [](const std::string& text) { return Utf8ToUtf16(text); };
  auto count = [&](int value) { return ascii(std::to_string(value)); };
  std::vector<std::u16string> lines;
  lines.push_back(ascii(FormatWalkedDistance(WalkedStep)));
  lines.push_back(count(HelpCount));
  lines.push_back(count(MessageListened));
  lines.push_back(count(CharSpeedCount));
  lines.push_back(SpeedRun == -1 ? std::u16string(GetText(100027))
                                 : ascii(FormatPlayTime(SpeedRun)));
  lines.push_back(ascii(FormatPlayTime(SpeedRunAct)));
  return lines;
}
