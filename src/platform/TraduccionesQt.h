#pragma once
// Qt's own texts (file dialogs, standard buttons, context menus) in the program's language.
class QTranslator;

namespace rt {

// Installs Qt's Spanish catalogue from Qt's translations folder on the running application. Returns
// the installed translator (owned by the application), or nothing when the catalogue or the
// application is missing: Qt's texts then stay in English.
QTranslator* InstalaTraduccionesQt();

}  // namespace rt
