/*
 * Prepares the host's floating edit box for one grid cell, and shows or hides single grid columns.
 * TextPropiedades first resets the box. It then picks one of three constant tables by the box's
 * name, looks the column up in it and copies that entry's data field, length limit and lookup
 * table onto the box. MaxLength and setMaxLength translate between 0, meaning no limit, and the
 * edit box's own largest length. SetColVisible runs its three grid steps through the step runner,
 * and each step reaches the grid through a lambda that raises when the grid is missing.
 */
#include "voucher_detail/EdicionCeldas.h"

#include "platform/Pasos.h"
#include "platform/controls/Grilla.h"
#include "voucher_detail/ColumnasGrilla.h"

#include <QLineEdit>
#include <QVariant>
#include <array>

namespace voucher_detail {

namespace {

// The largest length a QLineEdit takes, which is also its default. Any length at or above it is
// read back as 0 (no limit).
constexpr int kSinLimite = 32767;

// One editable column: the grid column it serves, the data field written to the box, and the
// lookup table stored as its "Tag" (empty for none). MaxLength 0 means no limit.
struct Propiedades {
    int columna;
    const char* DataField;
    const char* Tag;
    int MaxLength;
};

constexpr std::array kTareas{
    Propiedades{tarea::Codigo, "IdTarea", "v_ta_tareas", 4},
    Propiedades{tarea::Descripcion, "Descripcion", "", 0},
    Propiedades{tarea::Cantidad, "HorasEstimadas", "", 0},
    Propiedades{tarea::Importe, "ValorHora", "", 0},
    Propiedades{tarea::Total, "Total", "", 0},
};

constexpr std::array kArticulos{
    Propiedades{art::Codigo, "IdArticulo", "v_ma_articulos", 35},
    Propiedades{art::Descripcion, "Descripcion", "", 50},
    Propiedades{art::Lista, "IdListaPrecioArticulo", "V_MA_PRECIOS", 4},
    Propiedades{art::Espesor, "Espesor", "", 0},
    Propiedades{art::Ancho, "Ancho", "", 0},
    Propiedades{art::Unidad, "IdUnidad", "V_TA_UNIDAD", 4},
    Propiedades{art::Deposito, "IdDepositoArt", "V_TA_DEPOSITO", 4},
    Propiedades{art::ImporteLista, "ImporteLista", "", 0},
    Propiedades{art::Cantidad, "Cantidad", "", 0},
    Propiedades{art::Coeficiente, "Largo", "", 0},
    Propiedades{art::UnidadEquiv, "IdUnidadEquiv", "V_TA_UNIDAD", 4},
    Propiedades{art::CantidadEquiv, "CantidadEquiv", "", 0},
    Propiedades{art::DtoRenglon, "ProcDtoArticuloRenglon", "", 0},
    Propiedades{art::DtoArticulo, "PorcDtoArticulo", "", 0},
    Propiedades{art::UnidadPrecio, "Ud_Pr", "V_TA_UNIDAD", 4},
    Propiedades{art::ImporteUdPrecio, "Importe_Ud", "", 0},
    Propiedades{art::Importe, "ArtImporte", "", 0},
    Propiedades{art::Total, "Total", "", 0},
    Propiedades{art::TotalFinal, "TotalFinal", "", 0},
    Propiedades{art::TasaIVA, "TasaIVA", "", 0},
    Propiedades{art::Impuestos, "Impuestos", "", 0},
    Propiedades{art::ITC, "ITC", "", 0},
    Propiedades{art::PorcentajeCantidad, "porcentaje_cantidad", "", 0},
};

constexpr std::array kOtrosConceptos{
    Propiedades{otro::Detalle, "OCDescripcion", "MA_CUENTAS/SOLOIMPUTABLES", 200},
    Propiedades{otro::ImporteSinIVA, "OCImporteSinIva", "", 0},
    Propiedades{otro::Importe, "OCImporte", "", 0},
};

// Linear search that returns the first entry for the column, or nullptr when the column has no
// entry, for example an article column missing from kArticulos.
template <std::size_t N>
const Propiedades* busca(const std::array<Propiedades, N>& tabla, long columna)
{
    for (const Propiedades& p : tabla)
        if (p.columna == columna) return &p;
    return nullptr;
}

// The name is compared ignoring case, so "txtedit2" also selects the article table. An unknown
// name yields nullptr before any column is looked at.
const Propiedades* propiedadesDe(const QString& nombre, long columna)
{
    const auto es = [&nombre](const char* n) { return nombre.compare(QLatin1StringView(n), Qt::CaseInsensitive) == 0; };
    if (es("TxtEdit")) return busca(kTareas, columna);
    if (es("TxtEdit2") || es("TXTAUX1") || es("TXTAUX2") || es("TXTAUX3")) return busca(kArticulos, columna);
    if (es("TxtEdit3")) return busca(kOtrosConceptos, columna);
    return nullptr;
}

}  // namespace

// Example: a box set with setMaxLength(box, 0) holds 32767, and this returns 0.
int MaxLength(const QLineEdit& texto) { return texto.maxLength() >= kSinLimite ? 0 : texto.maxLength(); }

void setMaxLength(QLineEdit& texto, int largo) { texto.setMaxLength(largo <= 0 ? kSinLimite : largo); }

void TextPropiedades(QLineEdit& texto, long Columna)
{
    // The reset comes first, so a column without an entry leaves no data field, limit or tag from
    // the column edited before it.
    texto.setProperty("DataField", QString());
    setMaxLength(texto, 0);
    texto.setProperty("Tag", QString());
    // The caller trims the name, so surrounding spaces in the object name do not defeat the match.
    const Propiedades* p = propiedadesDe(texto.objectName().trimmed(), Columna);
    if (!p) return;
    texto.setProperty("DataField", QString::fromLatin1(p->DataField));
    setMaxLength(texto, p->MaxLength);
    texto.setProperty("Tag", QString::fromLatin1(p->Tag));
}

void SetColVisible(ctl::Grilla* grd, short ColIndex, bool Visible)
{
    const auto grilla = [grd]() -> ctl::Grilla& {
        if (!grd)
            throw rt::RuntimeError(91, QStringLiteral("Variable de objeto no establecida"),
                                   QStringLiteral("SetColVisible"));
        return *grd;
    };
    // Three separate steps, so a failing width step does not keep redrawing from being turned back
    // on, as the declared "never raises" requires. With a null grid, each of the three steps
    // raises error 91 on its own.
    rt::pasos::ejecutaIgnorando({
        [&] { grilla().setRedraw(false); },
        [&] { grilla().setColWidth(ColIndex, Visible ? 1000 : 0); },
        [&] { grilla().setRedraw(true); },
    });
}

}  // namespace voucher_detail
