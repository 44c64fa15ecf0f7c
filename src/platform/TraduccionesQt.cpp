/*
 * Puts Qt's own texts into Spanish. InstalaTraduccionesQt loads the qtbase_es catalogue and
 * installs it on the running application. AdoptaCastellanoYRegionalEnQt first applies the regional
 * settings and the file-dialog watcher, then installs that catalogue and TraduccionesPropias, a
 * small translator for four file-dialog type names. The object name set on TraduccionesPropias
 * lets a later call see that the translators are already installed. Both functions return early
 * when no application object exists.
 */
#include "TraduccionesQt.h"

#include "ListaDeArchivos.h"
#include "Regional.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <array>

namespace rt {

namespace {

// Texts of Qt's file dialogs that Qt's Spanish catalogue lacks (the type column's names of folders,
// drives and links), in the words the catalogue uses elsewhere.
class TraduccionesPropias final : public QTranslator {
public:
    using QTranslator::QTranslator;
    QString translate(const char* contexto, const char* texto, const char* /*aclaracion*/, int /*n*/) const override
    {
        struct Entrada {
            const char* contexto;
            const char* texto;
            const char16_t* traduccion;
        };
        static constexpr std::array<Entrada, 4> entradas{{
            {"QAbstractFileIconProvider", "Folder", u"Carpeta"},
            {"QAbstractFileIconProvider", "Drive", u"Unidad"},
            {"QAbstractFileIconProvider", "Shortcut", u"Acceso directo"},
            {"QAbstractFileIconProvider", "Unknown", u"Desconocido"},
        }};
        // Qt may ask with a null context or source text; such a query has no entry here and falls
        // through to the catalogue.
        if (contexto == nullptr || texto == nullptr) return {};
        for (const Entrada& e : entradas)
            if (qstrcmp(contexto, e.contexto) == 0 && qstrcmp(texto, e.texto) == 0)
                return QString::fromUtf16(e.traduccion);
        return {};
    }
    // A QTranslator that has loaded no file reports itself empty; this one answers from its own
    // table, so it reports that it has entries.
    bool isEmpty() const override { return false; }
};

constexpr const char* kNombrePropias = "TraduccionesPropias";

}  // namespace

QTranslator* InstalaTraduccionesQt()
{
    QCoreApplication* aplicacion = QCoreApplication::instance();
    if (aplicacion == nullptr) return nullptr;
    // Parented to the application, so the application owns and deletes it once it is installed.
    auto* traductor = new QTranslator(aplicacion);
    // Fails when qtbase_es is missing from Qt's translations folder or installation is refused;
    // the translator is then deleted and nothing is returned.
    if (!traductor->load(QStringLiteral("qtbase_es"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
        !QCoreApplication::installTranslator(traductor)) {
        delete traductor;
        return nullptr;
    }
    return traductor;
}

void AdoptaCastellanoYRegionalEnQt()
{
    QCoreApplication* aplicacion = QCoreApplication::instance();
    if (aplicacion == nullptr) return;
    adoptRegionalInQt();
    VigilaDialogosDeArchivo();
    // A direct child with this name shows that an earlier call already installed both translators.
    // Skipping here avoids stacking duplicate catalogues on each call; the regional and dialog
    // steps above still run every time.
    if (aplicacion->findChild<QTranslator*>(QLatin1String(kNombrePropias), Qt::FindDirectChildrenOnly) != nullptr)
        return;
    InstalaTraduccionesQt();
    // Installed last, so asked first: it answers only what the catalogue lacks.
    auto* propias = new TraduccionesPropias(aplicacion);
    propias->setObjectName(QLatin1String(kNombrePropias));
    QCoreApplication::installTranslator(propias);
}

}  // namespace rt
