#pragma once
// The settings: named values of the settings map, kept in the settings file
// "Settings" of the save folder, plus the play time of the current game,
// which travels with savegames.

#include <cstdint>
#include <string>
#include <vector>

#include "persist/adv_lang.h"
#include "persist/save_item.h"

// In registration order. The sound manager adds "SoundsVolumes" itself.
extern CSaveInt ActDisplay;        // 0: screen of the in-game phone (0, 1, 2 or -1)
extern CSaveInt HintEnabled;       // 1: the hint page is the inventory's active page
extern CSaveInt MusicVol;          // 34 (the episode start makes it 60), percent
extern CSaveInt SoundsVol;         // 50 (100)
extern CSaveInt VoicesVol;         // 85 (80)
extern CSaveInt FullScreen;        // 1
extern CSaveInt AspectRatio;       // 0
extern CSaveInt RelCursor;         // 0, kept only
extern CSaveInt SubtitlesEnabled;  // 0
extern CSaveInt RealShadows;       // 0 off, 1 on, -1 automatic
extern CSaveInt WantOutlines;      // 0 off, 1 on, -1 automatic
extern CSaveInt HelpCount;         // hotspot labels seen
extern CSaveInt SpeedRun;          // best play time in seconds, -1 none
extern CSaveInt SpeedRunLast;      // play time of the latest game
extern CAdvLang LangTexts;         // "sys"
extern CAdvLang LangVoices;        // "sys"
extern CSaveInt FinishedEpisodes;  // 0, kept only
extern CSaveInt StoryHelpPos;      // 0
extern CSaveInt MessageListened;   // voiced lines heard to the end
extern CSaveInt WalkedStep;        // footsteps
extern CSaveInt CharSpeedCount;    // walks finished at once

// Addresses and the key of the e-mail sign-up and of crash reports; "": none.
extern CSaveString EmailUrl;        // the sign-up's server, http or https
extern CSaveString EmailKey;        // its 2048-bit RSA public key, PEM text
extern CSaveString CrashUploadUrl;  // where the uploader sends crash dumps

// Game map: play time of the current game in seconds.
extern CSaveInt SpeedRunAct;

// Start-up: reads the settings file into what is registered so far.
bool LoadSettings();
// Menu construction: back to defaults, then the file again.
bool ReloadSettings();
// Program end.
bool SaveSettings();
// The settings screen's reset action.
void ResetSettings();

// The languages used for texts and voices, from the settings and the
// start-up language code.
std::string ChosenTextLanguage(const char* startupCode);
std::string ChosenVoiceLanguage(const char* startupCode);
// Loads the text database for the chosen languages (the menu does this after
// reading the settings, and again whenever a language changes).
void LoadTextsForSettings(const char* startupCode);

// Counts play time while a game scene is shown; time in the menu scene does
// not count. Times are engine-clock milliseconds.
class CPlayTime {
 public:
  // Adds the time since the held start to SpeedRunAct, then starts anew
  // unless the menu scene is entered.
  void SceneEntered(bool menuScene, uint32_t now);
  void ProgramEnds(uint32_t now);
  bool IsCounting() const { return counting_; }

 private:
  void Account(uint32_t now);
  bool counting_ = false;
  uint32_t start_ = 0;
};

// A finished game's play time becomes the best time when there is none yet
// or it is shorter: SpeedRun takes SpeedRunAct when SpeedRun is -1 or larger.
void RecordBestTime();

// The statistics page's formats.
std::string FormatWalkedDistance(int steps);  // "%i m", from 1000 on "%i,%i km"
std::string FormatPlayTime(int seconds);      // "%i:%.2i:%.2i"
// The page's lines: distance, HelpCount, MessageListened, CharSpeedCount,
// SpeedRun (text 100027 when none), SpeedRunAct.
std::vector<std::u16string> StatisticsLines();
