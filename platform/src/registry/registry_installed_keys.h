// The keys that the installer of the three programs made on a Windows machine: on this one there is no installer,
// so the store holds them from the first call of any program, whether or not its file does.
#pragma once
#include "registry/registry_model.h"

namespace platform::registry {

// Puts the installer's keys into the store where it lacks them, each with every key above it, marked as not the
// file's own (Key::system): a key so made is written only once it holds a value of its own or a key is made below
// it. They hold no values, since each program takes a missing value for a first start:
//   HKEY_CURRENT_USER "Software\Morvadel\Velmorine": the game's settings (with "Software\Morvadel", the account's
//     e-mail address, above it); the language chooser opens it to store "Language" and never makes it;
//   HKEY_LOCAL_MACHINE "SOFTWARE\TollarineArcade\60": the menu library's values, and those of the game, whose
//     application number there is 60.
void AddInstalledKeys(Store& store);

}  // namespace platform::registry
