#pragma once
// The maker library's utility object: null-safe field values, stored code forms, number reading in
// the user's regional format, small text helpers, paths, the stored form of secrets, the error
// dialog and window preparation.
#include "platform/Currency.h"
#include "platform/Dialogs.h"
#include "platform/RuntimeError.h"
#include "platform/Variant.h"

#include <QString>
#include <QStringList>

class QObject;
class QWidget;

namespace zz {

class Utilidades {
public:
    // ---- Field values --------------------------------------------------------------------------
    // The value, never Null: Null and Empty read as the empty text; anything else comes back as it is.
    rt::Variant ObtieneValorCampo(const rt::Variant& campo) const;
    // Typed readings: Null/Empty (and a blank text) read as "", 0 and False. Other values convert
    // with the run time's rules and raise its errors (13 for a text that is not a number).
    QString ObtieneTextoCampo(const rt::Variant& campo) const;
    double ObtieneNumeroCampo(const rt::Variant& campo) const;
    rt::Currency ObtieneMonedaCampo(const rt::Variant& campo) const;
    bool ObtieneBooleanoCampo(const rt::Variant& campo) const;

    // ---- Codes and numbers ---------------------------------------------------------------------
    // The stored key form: an all-digit code right-aligned with leading blanks to `ancho`
    // ("1", 4 -> "   1"); any other code trimmed. A code longer than the width is not cut, and the
    // form is unchanged when applied twice. Without a width (0) the text's own length is the width.
    QString FormateaCodigo(const QString& codigo, int ancho = 0) const;

    // Numbers written in the user's regional format, blanks allowed anywhere ("  1.234,50 " under
    // es_AR). Empty, blank or unreadable text (letters, two decimal separators, out of range)
    // gives 0: callers read blank configuration values and list texts through these.
    rt::Currency ConvierteAMoneda(const QString& texto) const;
    double ConvierteADoble(const QString& texto) const;
    long ConvierteAEntero(const QString& texto) const;  // rounded half to even; 32-bit range

    // ---- Text ----------------------------------------------------------------------------------
    // Exactly `ancho` characters: blanks added on the right, longer text cut on the right.
    QString RellenaTexto(const QString& texto, int ancho) const;
    QString CortaTexto(const QString& texto, int n) const;  // at most n characters
    QString QuitaCaracteres(const QString& texto, const QString& c1, const QString& c2 = {},
                            const QString& c3 = {}) const;
    QString ReemplazaTexto(const QString& texto, const QString& buscado, const QString& nuevo) const;
    // Replaces `buscado` only where it stands as a whole name (letters, digits and '_' around it
    // do not belong to it); letter case ignored.
    QString ReemplazaPalabra(const QString& texto, const QString& buscado, const QString& nuevo) const;
    QString QuitaEspacios(const QString& texto) const;
    // A fixed-width field's text without its blanks and NUL fill; a number gives its text.
    QString LimpiaTextoFijo(const rt::Variant& valor) const;
    int CuentaPalabras(const QString& texto) const;
    // True when `valor` equals one of the texts exactly (letter case and blanks count).
    bool EstaEnLista(const QString& valor, const QStringList& lista) const;

    // ---- Paths and dates -----------------------------------------------------------------------
    // The folder ending in exactly one separator ("/"; a closing "\" is turned into "/").
    QString AgregaBarraRuta(const QString& carpeta) const;
    // Splits a file path: folder (with its closing separator), file name, extension without its dot,
    // and the name without the extension.
    void DescomponeRuta(const QString& ruta, QString& carpeta, QString& nombreArchivo, QString& extension,
                        QString& nombreSinExtension) const;
    // A date literal with its own quotes, read the same way by every dialect the program talks to:
    // '2024-12-31T00:00:00'. A text that is not a date gives NULL, so a comparison with it is never true.
    QString FormateaFechaSQL(const QString& fecha) const;

    // ---- Stored secrets ------------------------------------------------------------------------
    // The stored form of a secret: "v1:" and the base64url text of a random nonce and the
    // authenticated cipher (one line, no commas, quotes or blanks). Raises 75 when the key file
    // cannot be created or read.
    QString Encripta(const QString& texto) const;
    // The clear text of a stored form. Anything that is not a stored form made with this machine's
    // key (plain text, a damaged or tampered form) gives the empty text: callers fail closed.
    QString Desencripta(const QString& almacenado) const;
    // A one-way password hash (Argon2id, interactive limits) of the lower-cased text.
    QString HashClave(const QString& clave) const;
    // True when `tecleada` matches a stored password: a HashClave hash, or an Encripta form whose
    // clear text equals it without regard to letter case. Any other stored text is refused.
    bool VerificaClave(const QString& almacenada, const QString& tecleada) const;

    // Key file of the stored forms. Default: $IMPUTACIONES_KEYFILE, else
    // <config folder>/imputaciones/clave.key. Created on first use with mode 0600.
    static void FijaArchivoClave(const QString& ruta);  // empty: back to the default
    static QString ArchivoClave();

    // ---- Dialogs and windows -------------------------------------------------------------------
    // "Ha ocurrido el Siguiente Error (n) description", titled with the routine; returns the answer
    // (4 retry, 5 go on, anything else leave).
    int InformaError(const rt::RuntimeError& error, int botones = ui::vbAbortRetryIgnore + ui::vbCritical,
                     const QString& rutina = {}) const;
    int InformaError(const rt::RuntimeError& error, const QString& rutina) const
    {
        return InformaError(error, ui::vbAbortRetryIgnore + ui::vbCritical, rutina);
    }
    // First step of a window's load: centres it over its parent window, or on its screen.
    void InicializaFormulario(QWidget& formulario, bool opcion = false) const;
    // Called before a lookup window opens over `formulario`: drops a busy cursor left by a process.
    void PreparaConsulta(QWidget& formulario) const;
    // Busy cursor on or off; repeated calls do not stack.
    void IndicaProceso(bool enProceso) const;
    // Asks for a date; its text in the short date format, or "" when cancelled or not a date.
    QString PideFecha() const;
    // True for an element of a control array: a control carrying the "Index" property.
    bool EsArregloControles(const QObject* control) const;
};

}  // namespace zz
