#pragma once
// Small helpers shared by the stock reads of this library: the trapping convention, key literals
// and the "Ignorar" filter word.
#include "db/DB_Dll.h"
#include "platform/Pasos.h"
#include "platform/VbText.h"
#include "platform/maker/SharedObjects.h"

#include <QString>
#include <vector>

namespace lots::comun {

// What a failing step does: it goes to the shared error treatment under `rutina`; retry runs it
// again, ignore goes on with the next, anything else leaves.
inline auto trampa(const QString& rutina)
{
    return [&rutina](const rt::RuntimeError& e) {
        return rt::pasos::segunRespuesta(db::gDB().TratamientoErrores(e, std::nullopt, rutina));
    };
}

// Runs the steps under `trampa`; false when one left. `terminado` ends early.
inline bool conTrampa(const std::vector<rt::pasos::Paso>& pasos, const QString& rutina, const bool& terminado)
{
    return rt::pasos::ejecuta(pasos, trampa(rutina), terminado);
}
inline bool conTrampa(const std::vector<rt::pasos::Paso>& pasos, const QString& rutina)
{
    const bool nunca = false;
    return conTrampa(pasos, rutina, nunca);
}

// A code in its stored key form as a quoted literal: the only road by which a code reaches a statement.
inline QString clave(const QString& codigo, int ancho)
{
    return db::gDB().SQLValue(zz::gUtil().FormateaCodigo(codigo, ancho), QStringLiteral("'"));
}
inline QString claveRecortada(const QString& codigo, int ancho) { return clave(rt::Trim(codigo), ancho); }

inline bool igualesTexto(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }
inline bool esIgnorar(const QString& valor) { return igualesTexto(valor, QStringLiteral("Ignorar")); }

// The first row's field as a number (Null reads as 0); raises 3021 when there is no row.
inline double numeroDe(const ado::Recordset& rs, const QString& campo)
{
    return zz::gUtil().ObtieneNumeroCampo(rs[campo]);
}

}  // namespace lots::comun
