#pragma once
// Qt's own texts (file dialogs, standard buttons, context menus) in the program's language.
class QTranslator;

namespace rt {

// Installs Qt's Spanish catalogue from Qt's translations folder on the running application. Returns
// the installed translator (owned by the application), or nothing when the catalogue or the
// application is missing: Qt's texts then stay in English.
QTranslator* InstalaTraduccionesQt();

// What the program and every host of the family's windows call once the application object exists:
// Qt's texts in Spanish (Qt's catalogue and the program's own entries for what it lacks) and Qt's
// widgets writing dates, months and numbers in the program's regional settings (es_AR on a machine
// left at C or POSIX), Qt's file dialogs (the host's own too) listing dates and sizes in them, with
// their detail columns fitted to the list. Calling it again changes nothing.
void AdoptaCastellanoYRegionalEnQt();

}  // namespace rt
