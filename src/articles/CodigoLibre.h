#pragma once
// The code of a new article: one above the highest numeric code, moved past codes that are taken.
#include <QString>
#include <functional>

namespace db {
class DB_Dll;
}

namespace articulos {

// What the allocation shows while it works: the article-code field's text and the status line.
struct AvisosCodigo {
    std::function<void(const QString&)> campoIdArticulo;
    std::function<void(const QString&)> proceso;
};

// An article answers to `codigo` in its stored key form or as written without blanks.
bool ExisteCodigoArticulo(db::DB_Dll& base, const QString& codigo);

// `codigo` finds an article the way a typed code does: as its code or as one of its barcodes.
bool CodigoNombraArticulo(const QString& codigo);

// The new code in its 25-wide key form ("1" when the highest-code query gives no row, "" when the
// probing ran out of numeric codes). The trimmed code is left in the article-code field.
QString CodigoArticuloNuevo(db::DB_Dll& base, const AvisosCodigo& avisos);

// The lowest gap in the sequence of numeric codes above 1 (see the allocation); `CodigoCandidato`
// comes in as the taken candidate and goes out as the free one, unformatted.
void BuscarCodigoLibre(db::DB_Dll& base, QString& CodigoCandidato, const AvisosCodigo& avisos);

}  // namespace articulos
