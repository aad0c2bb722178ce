#pragma once
// The menu controller's configuration: scene and node names, the page
// layout, the save slots, the languages and the credits function. The
// defaults are the engine's; the episode start changes what is its own.

#include <string>
#include <vector>

#include "ui/credits_roll.h"

struct TMenuConfig {
  std::string heroName = "Dorno";
  std::string menuScene = "Menu";
  std::string interfaceScene = "UserInterface";
  std::string newGameScene = "Doma";  // entered without an entry node
  std::string soundTestNode = "sSound";
  std::string endCreditsMusic = "Mus_Oscari";
  std::vector<std::string> musicNodes = {"Mus_Venkov", "Mus_Londyn", "Mus_Oscari"};
  std::string blackNode = "Cerno";
  std::vector<std::string> startLogos = {"logoLumo"};  // shown once per run
  std::string menuLogo = "logo_menu";
  bool upperCase = true;  // button and heading texts

  // Buttons.
  int buttonX = 960, firstButtonY = 400, buttonStep = 110;
  int buttonFont = 2, hoverFont = 3;
  int backY = 1100;
  int messageY = 500, messageWidth = 1700;
  int saveTitleY = 90;
  std::string version = "0.03";

  // Save slots: "<prefix>Save<i>".
  std::string savePrefix = "Dorno7";
  int slotCount = 8;
  int slotX = 215, slotY = 187, slotWidth = 1470, slotHeight = 100;
  int slotMarginX = 0, slotMarginY = 0;
  std::string saveBackground = "SaveDial";
  std::string slotHighlight = "menu_box1_sel";
  int slotHighlightX = 146, slotHighlightY = 72;

  // Credits and statistics.
  int creditsStep = 70, creditsHeadingFont = 3, creditsBand = 100;
  int statLabelX = 30, statValueX = 1250, statFirstY = 360, statStep = 120;

  // Volumes page: track nodes, knob nodes and knob ys; knob travel.
  std::string musicTrack = "VolHudba", soundsTrack = "VolZvuky", voicesTrack = "VolHlasy";
  std::string musicKnob = "JezdecHudba", soundsKnob = "JezdecZvuky", voicesKnob = "JezdecHlasy";
  int musicKnobY = 395, soundsKnobY = 625, voicesKnobY = 855;
  int knobTravel = 1060;
  int trackStart = 650;
  int voiceSampleTextId = -1;  // none
  // Check boxes: tick and box nodes.
  std::string subtitlesTick = "TitulkyChecked", subtitlesBox = "Titulky";
  std::string aspectTick = "TitulkyChecked", aspectBox = "Titulky";
  std::string fullScreenTick = "RelCursorChecked", fullScreenBox = "RelCursor";

  // Languages: the available codes, and the arrow nodes of the language page
  // (empty: that kind has no arrows and no label).
  std::vector<std::string> textLanguages = {"cze"};
  std::vector<std::string> voiceLanguages = {"cze"};
  std::string textsBack, textsForward, voicesBack, voicesForward;

  // Fills the credits; null: the credits button does nothing.
  TCreditsFunction credits = nullptr;
};
