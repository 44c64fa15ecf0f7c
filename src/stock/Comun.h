#pragma once
// Small helpers of the stock posting: literals through the shared database object, statements whose
// failure is read from the connection's error list, and the comparisons the posting rules use.
#include "db/DB_Dll.h"
#include "platform/RuntimeError.h"
#include "platform/VbText.h"
#include "platform/maker/SharedObjects.h"

#include <QString>

namespace stock::comun {

inline const QString Texto = QStringLiteral("'");
inline const QString Numero = QStringLiteral("@");

// Error raised when a statement of a posting was refused: the provider's first message.
inline constexpr long kSentenciaRechazada = 3604;

inline QString texto(const QString& valor) { return db::gDB().SQLValue(rt::Variant(valor), Texto); }
inline QString numero(const rt::Variant& valor) { return db::gDB().SQLValue(valor, Numero); }
inline QString numero(double valor) { return numero(rt::Variant(valor)); }
inline QString codigo(const QString& valor, int ancho) { return zz::gUtil().FormateaCodigo(valor, ancho); }
// A code in its stored key form as a quoted literal.
inline QString clave(const QString& valor, int ancho) { return texto(codigo(rt::Trim(valor), ancho)); }

inline bool igual(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }
inline bool esNull(const QString& valor) { return igual(rt::Trim(valor), QStringLiteral("NULL")); }
inline QString sinComillas(const QString& valor) { return QString(valor).remove(u'\''); }

// Runs `sql` on the shared connection; a refusal left in its error list is raised with the
// provider's first description, so the posting's transaction ends with it.
inline void ejecuta(const QString& sql)
{
    db::DB_Dll& base = db::gDB();
    long filas = 0;
    base.EjecutaConsultaSQL(sql, filas);
    if (base.gCnn.Errors().Count() > 0)
        throw rt::RuntimeError(kSentenciaRechazada, base.gCnn.Errors().Item(0).Description,
                               QStringLiteral("ActualizaStock"));
}

}  // namespace stock::comun
