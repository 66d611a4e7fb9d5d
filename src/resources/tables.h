// The resource tables one by one, as the files of this folder define them;
// resources.cpp gathers them into programResources for the window layer.
#pragma once

#include "host/host.h"

constexpr ULONG menuBarCount = 5;
constexpr ULONG acceleratorCount = 36;
constexpr ULONG dialogTemplateCount = 6;
constexpr ULONG stringCount = 26;
constexpr ULONG helpTableCount = 1;
constexpr ULONG helpSubtableCount = 10;

extern const MenuResource mainMenu;
extern const AccelTableResource mainAccelerators;
extern const DialogResource dialogTemplates[dialogTemplateCount];
extern const StringResource stringTable[stringCount];
extern const IconResource programIcon;
extern const HelpTableResource helpTables[helpTableCount];
extern const HelpTableResource helpSubtables[helpSubtableCount];
