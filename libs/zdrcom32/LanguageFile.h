#pragma once

#include <QString>

// The language a configured language file name selects, for both libraries and the editor's
// own texts alike: the file name decides, not its folder. "zdrger.dll" in any letter case, with
// or without a folder (either slash), is German (1); every other name is English (0).
int languageOfFile(const QString& languageFile);
