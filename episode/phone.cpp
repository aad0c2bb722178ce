/*
 * Switches the phone's nodes in the interface scene, hiding every screen before showing the one
 * whose index is kept in ActDisplay, which closing leaves unchanged for the next opening.
 */
#include "episode/phone.h"

#include <iterator>

#include "commands/script_commands.h"
#include "episode/script_helpers.h"
#include "persist/settings.h"

namespace {

struct TPhoneScreen {
  const char* screen;
  const char* litButton;
  const char* content;  // shown with the screen, may be null
};

// The row's position is the screen number, so 1 lights "Button_volani_active".
constexpr TPhoneScreen kScreens[] = {
    {"Poznamky", "Button_ukoly_active", "tPoznamky"},
    {"Obrazovka_Volani", "Button_volani_active", "Volani_Oci"},
    {"Obrazovka_Zoravoz", "Button_Zoravoz_active", nullptr},
};

void HideScreens() {
  for (const TPhoneScreen& s : kScreens)
    for (const char* node : {s.screen, s.litButton, s.content}) HideNode(InterfaceScene(), node);
}

}  // namespace

void OpenPhone() {
  ShowNode(InterfaceScene(), "PhoneUI");
  ShowPhoneScreen(ActDisplay);
}

void ClosePhone() {
  HideScreens();
  HideNode(InterfaceScene(), "PhoneUI");
}

void ShowPhoneScreen(int screen) {
  HideScreens();
  ActDisplay = screen;
  // The number is already stored here, so -1 or 3 leaves all screens hidden and OpenPhone repeats
  // that.
  if (screen < 0 || screen >= static_cast<int>(std::size(kScreens))) return;
  for (const char* node :
       {kScreens[screen].screen, kScreens[screen].litButton, kScreens[screen].content})
    ShowNode(InterfaceScene(), node);
}
