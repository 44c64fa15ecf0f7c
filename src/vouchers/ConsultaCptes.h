#pragma once
// The voucher picker's statement rules, apart from the window: the list keys and the modes they set,
// the thirteen families and their thirty statement forms. Every typed value reaches the statement as
// a literal of the database object; the opener's extra condition is SQL of the program's own.
#include <QDate>
#include <QString>
#include <functional>

namespace db {
class DB_Dll;
}

namespace vouchers {

// What a list key stands for.
struct ClaveResuelta {
    QString tc;          // the type code left in TC once the columns are laid out
    QString tcColumnas;  // the code the column sets are chosen by ("RM-T" for the transport list)
    bool pendientes = false;
    bool transporte = false;
    bool casillas = false;  // purchase orders are ticked
};
ClaveResuelta ResuelveClave(const QString& clave);

// The configuration switches a run may read; each is asked for only when its family needs it.
using LectorConfiguracion = std::function<QString(const QString& clave)>;
using LectorFecha = std::function<QDate()>;

struct EntradaConsulta {
    ClaveResuelta clave;
    QString filtro;       // the opener's extra condition, without a leading AND
    QString textoNombre;  // the two search boxes as they stand (their prompts count as empty)
    QString textoNumero;
};

struct SentenciaConsulta {
    int familia = 0;
    int forma = 0;
    QString sql;
    QString filtro;  // the opener's condition as the run leaves it (without "where" where removed)
};

inline constexpr QLatin1StringView kPromptNombre{"Buscar por nombre..."};
inline constexpr QLatin1StringView kPromptNumero{"Buscar por Numero..."};

// Chooses the family and form and writes the statement.
SentenciaConsulta ArmaSentenciaConsulta(const EntradaConsulta& entrada, const db::DB_Dll& base,
                                        const LectorConfiguracion& cfg, const LectorFecha& fechaServidor);

// The code groups the lists tell apart (letter case ignored).
bool EsCompraContable(const QString& tc);  // NCPE, NDPR
bool EsCompra(const QString& tc);          // FCC NCC LNCC NCCP NDC LNDC RMC

}  // namespace vouchers
