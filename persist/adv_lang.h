#pragma once
// A language setting: a code of up to three lower-case letters, or "sys" to
// follow the language of the user interface.

#include <string>
#include <vector>

#include "persist/save_item.h"

struct TLanguage {
  const char* code;
  const char16_t* displayName;
};
constexpr int kLanguageCount = 5;
extern const TLanguage kLanguageTable[kLanguageCount];

class CAdvLang : public CSaveItem {
 public:
  CAdvLang(const char* name, TSaveMap map = SaveMapSettings);

  bool IsDefault() const override;  // "sys", ignoring case
  void Reset() override;
  // Varint 0, then the code with its terminator.
  void Write(CSaveWriter& out) const override;
  // Takes the code only when it is one of the table's (case folded); every
  // other record makes it "sys".
  void Read(CSaveReader& in) override;

  const char* Code() const { return code_; }
  // Codes longer than three characters are cut.
  void SetCode(const char* code);

 private:
  char code_[4] = "sys";
};

// The table's display name of a code; text 100026 for "sys" and unknown codes.
const char16_t* LanguageDisplayName(const char* code);
// The table entry of a code (ignoring case), or nullptr.
const TLanguage* FindLanguage(const char* code);

// The languages the game ships ("cze" each until the menu is configured).
const std::vector<std::string>& AvailableTextLanguages();
const std::vector<std::string>& AvailableVoiceLanguages();
void SetAvailableLanguages(const std::vector<std::string>& texts,
                           const std::vector<std::string>& voices);

// The language actually used: for "sys" the available one equal to the
// start-up code ("CZE", "GER", "ENG"), else the one equal to the setting,
// both ignoring case; failing that the first available; "" when none.
std::string ChooseLanguage(const char* setting, const std::vector<std::string>& available,
                           const char* startupCode);
// The settings screen's arrows: "sys" -> first (forward) or last (backward);
// an available code -> its neighbour; past either end, or from a code that
// is not available, back to "sys".
std::string CycleLanguage(const char* current, const std::vector<std::string>& available,
                          bool forward);
