#pragma once
// The free-text search over a master table or view: one SELECT per kind of record (customers,
// suppliers, articles, contacts, ...), limited in rows and with a LIKE condition on the kind's
// search column, shown in the lookup service's list; the chosen value comes back.
#include <QString>
#include <QStringList>
#include <functional>

namespace lookup {

// What the statement building needs besides the arguments.
struct EntradaConsultaLike {
    QString tabla;     // after STK_MA_ARTICULOS became V_MA_ARTICULOS
    QString recibida;  // the name as received
    QString texto;     // the search text, outer blanks removed ("" after the account prefixes)
    short BuscaPorCodigo = 0;
    QString filtro;  // working filter
    long n = 1000;
    bool imagen = false;
    bool usaLike = false;
    bool exigeClave = false;
};

// The columns of a definition as a SELECT list ("*" when none) and its first column.
using CamposDeDefinicion = std::function<void(const QString& tabla, QString& campos, QString& primera)>;

struct ConsultaLike {
    QString sentencia;  // empty: no lookup
    QString CampoDevuelto;
    QStringList devueltos;  // names added to the service's CmpsDevueltos
    bool usaCmpsDevueltos = false;
    QString aviso;  // a warning shown before (or instead of) the lookup
    QString tituloAviso = QStringLiteral("Aviso al Operador");
    int botonesAviso = 0;
    bool escribeCodigo = true;  // false: the lookup's value is not taken
    QString textoBuscado;       // the caller's search text afterwards (articles: blanks as "%")
    enum class Tipo {
        Clientes,
        Proveedores,
        Articulos,
        Contactos,
        Cuentas,
        Calles,
        Localidades,
        Destinatarios,
        Email,
        Tropa,
        Tecnicos,
        Otra
    } tipo = Tipo::Otra;
};

// The statement of one search; every typed text goes in as one literal (quotes doubled).
ConsultaLike ArmaConsultaLike(const EntradaConsultaLike& e, const CamposDeDefinicion& definicion);

void SubConsultaLike(QString& TablaConsulta, QString& TextoBuscado, QString& CodigoElegido, short Reservado,
                     short BuscaPorCodigo, const QString& FiltroConsulta, QString& ValorAdicional1,
                     QString& ValorAdicional2, QString& ValorAdicional3);

}  // namespace lookup
