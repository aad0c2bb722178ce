#pragma once
// The menu controller's configuration: scene and node names, the page
// layout, the save slots, the languages and the credits function. Every
// name is the game's to give (empty: that element is absent); the numbers
// default to the engine's layout.

#include <string>
#include <vector>

#include "ui/credits_roll.h"

struct TMenuConfig {
  std::string heroName;
  std::string menuScene;
  std::string interfaceScene;
  std::string newGameScene;  // entered without an entry node
  std::string soundTestNode;
  std::string endCreditsMusic;
  std::vector<std::string> musicNodes;
  std::string blackNode;
  std::vector<std::string> startLogos;  // shown once per run
  std::string menuLogo;
  bool upperCase = true;  // button and heading texts

  // Buttons.
  int buttonX = 960, firstButtonY = 400, buttonStep = 110;
  int buttonFont = 2, hoverFont = 3;
  int backY = 1100;
  int messageY = 500, messageWidth = 1700;
  int saveTitleY = 90;
  std::string version;

  // Save slots: "<prefix>Save<i>".
  std::string savePrefix;
  int slotCount = 8;
  int slotX = 215, slotY = 187, slotWidth = 1470, slotHeight = 100;
  int slotMarginX = 0, slotMarginY = 0;
  // A slot's picture sits at the right end of the row's box (drawn 20 units
  // narrower than the slot area), this far inside the slot area, drawn
  // this high (its width keeps the picture's 16:10) so that it stays within
  // the row's box.
  int slotPictureInset = 30, slotPictureHeight = 75;
  std::string saveBackground;
  std::string slotHighlight;
  int slotHighlightX = 146, slotHighlightY = 72;

  // Credits and statistics.
  int creditsStep = 70, creditsHeadingFont = 3, creditsBand = 100;
  int statLabelX = 30, statValueX = 1250, statFirstY = 360, statStep = 120;

  // Volumes page: track nodes, knob nodes and knob ys; knob travel.
  std::string musicTrack, soundsTrack, voicesTrack;
  std::string musicKnob, soundsKnob, voicesKnob;
  int musicKnobY = 395, soundsKnobY = 625, voicesKnobY = 855;
  int knobTravel = 1060;
  int trackStart = 650;
  int voiceSampleTextId = -1;  // none
  // Check boxes: tick and box nodes.
  std::string subtitlesTick, subtitlesBox;
  std::string aspectTick, aspectBox;
  std::string fullScreenTick, fullScreenBox;

  // Languages: the available codes, and the arrow nodes of the language page
  // (empty: that kind has no arrows and no label).
  std::vector<std::string> textLanguages = {"cze"};
  std::vector<std::string> voiceLanguages = {"cze"};
  std::string textsBack, textsForward, voicesBack, voicesForward;
  // Text ids of the captions over the texts and the voices rows; -1: none.
  int textsCaption = -1, voicesCaption = -1;

  // Fills the credits; null: the credits button does nothing.
  TCreditsFunction credits = nullptr;
};
