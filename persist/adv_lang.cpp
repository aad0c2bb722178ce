/*
 * Stores a language setting and works out which shipped language it stands for. CAdvLang keeps the
 * three-letter code and saves it; ChooseLanguage resolves a setting against a list of available
 * codes, and CycleLanguage steps through such a list. Codes are compared through SameCode, which
 * ignores case and treats null as an empty code.
 */
#include "persist/adv_lang.h"

#include <cstring>

#include "engine/ordered_map.h"
#include "text/text_db.h"

const TLanguage kLanguageTable[kLanguageCount] = {
    {"eng", u"English"}, {"cze", u"Čeština"},  {"ita", u"Italiano"},
    {"rus", u"Русский"}, {"fra", u"Français"},
};

namespace {

bool SameCode(const char* a, const char* b) {
  return CompareStringNoCase(a ? a : "", b ? b : "") == 0;
}

int IndexOf(const char* code, const std::vector<std::string>& available) {
  for (size_t i = 0; i < available.size(); ++i)
    if (SameCode(code, available[i].c_str())) return static_cast<int>(i);
  return -1;
}

}  // namespace

CAdvLang::CAdvLang(const char* name, TSaveMap map) { RegisterSaveItem(this, name, map); }

bool CAdvLang::IsDefault() const { return SameCode(code_, "sys"); }

void CAdvLang::Reset() { std::memcpy(code_, "sys", 4); }

void CAdvLang::Write(CSaveWriter& out) const {
  out.WriteVarint(0);
  out.WriteString(code_);
}

void CAdvLang::Read(CSaveReader& in) {
  // Set first, so that each early return below leaves "sys".
  Reset();
  if (in.ReadVarint() != 0) return;
  std::string code = in.ReadString();
  if (code.size() != 3) return;
  for (char& c : code)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  // The length is exactly 3 here, so copying 4 bytes takes the terminator along. "CZE" is stored
  // as "cze"; "ger" is not in the table and leaves "sys".
  if (FindLanguage(code.c_str())) std::memcpy(code_, code.c_str(), 4);
}

void CAdvLang::SetCode(const char* code) {
  // Unlike Read, this neither folds case nor asks the table: "german" becomes "ger". Null gives an
  // empty code, which does not count as the default. strncpy adds no terminator after three copied
  // characters, hence the next line.
  std::strncpy(code_, code ? code : "", 3);
  code_[3] = 0;
}

const TLanguage* FindLanguage(const char* code) {
  for (const TLanguage& language : kLanguageTable)
    if (SameCode(code, language.code)) return &language;
  return nullptr;
}

const char16_t* LanguageDisplayName(const char* code) {
  const TLanguage* language = FindLanguage(code);
  return language ? language->displayName : GetText(100026);
}

namespace {
std::vector<std::string>& TextLanguages() {
  static std::vector<std::string> languages = {"cze"};
  return languages;
}
std::vector<std::string>& VoiceLanguages() {
  static std::vector<std::string> languages = {"cze"};
  return languages;
}
}  // namespace

const std::vector<std::string>& AvailableTextLanguages() { return TextLanguages(); }
const std::vector<std::string>& AvailableVoiceLanguages() { return VoiceLanguages(); }

void SetAvailableLanguages(const std::vector<std::string>& texts,
                           const std::vector<std::string>& voices) {
  TextLanguages() = texts;
  VoiceLanguages() = voices;
}

std::string ChooseLanguage(const char* setting, const std::vector<std::string>& available,
                           const char* startupCode) {
  if (available.empty()) return std::string();
  // With "cze" and "eng" available, "sys" and the start-up code "ENG" give "eng"; "GER" is not
  // found and gives "cze", the first.
  const char* wanted = SameCode(setting, "sys") ? startupCode : setting;
  int index = IndexOf(wanted, available);
  return available[index >= 0 ? index : 0];
}

std::string CycleLanguage(const char* current, const std::vector<std::string>& available,
                          bool forward) {
  if (available.empty()) return "sys";
  if (SameCode(current, "sys")) return forward ? available.front() : available.back();
  int index = IndexOf(current, available);
  if (index < 0) return "sys";
  // With "cze" and "eng", going forward runs "sys", "cze", "eng" and back to "sys", where index 2
  // is past the end.
  index += forward ? 1 : -1;
  if (index < 0 || index >= static_cast<int>(available.size())) return "sys";
  return available[index];
}
