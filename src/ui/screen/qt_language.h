#pragma once
// Qt's own texts and formats: the standard dialogs (colours, files, printing)
// speak the interface language through Qt's translations (the Czech ones of
// the qt6-translations-l10n package; without them they stay English), and
// Qt's widgets format dates and numbers the Czech way, as the rest of the
// program does (platform/system/regional_settings.h).

namespace kavlen {

// Loads Qt's Czech translations when `czech` and drops them otherwise; true
// when the translations in force match the language.
bool ApplyQtLanguage(bool czech);

}  // namespace kavlen
