// The "Consulta" tab: the applications of one voucher in two row-aligned grids, the selected one
// in words, and its deletion with an audit row.
#include "workbench/AplicacionesComprobante.h"
#include "workbench/FrmRastreoImputes.h"
#include "workbench/RepartoAplicaciones.h"

#include "db/DB_Dll.h"
#include "platform/Dialogs.h"
#include "platform/Pasos.h"
#include "platform/VbText.h"
#include "platform/controls/FlexGrid.h"
#include "platform/controls/TextoCelda.h"
#include "platform/maker/SharedObjects.h"
#include "workbench/Twips.h"

#include <QLabel>
#include <QLineEdit>

namespace workbench {

namespace {

constexpr int kColumnaImporte = 4;
constexpr int kColumnaId = 6;

struct ColumnaGrilla {
    const char* titulo;
    int equis;  // width as a run of this many capital X letters
};
constexpr std::array<ColumnaGrilla, 7> kColumnasGrilla = {{
    {"TC", 5},
    {"Sucursal", 8},
    {"Numero", 10},
    {"Letra", 8},
    {"Importe", 10},
    {"Fecha", 10},
    {"ID", 0},
}};

QStringList FilaDe(const ctl::FlexGrid& grilla, int fila)
{
    QStringList celdas;
    if (fila < 0 || fila >= grilla.Rows()) return celdas;
    for (int c = 0; c < grilla.Cols(); ++c) celdas << grilla.TextMatrix(fila, c);
    return celdas;
}

}  // namespace

void FrmRastreoImputes::OlvidaSeleccion()
{
    FilaSeleccionada = 0;
    LblDetalle->clear();
}

void FrmRastreoImputes::InicializaGrids()
{
    for (ctl::FlexGrid* grilla : {MSFlexGrid1, MSFlexGrid2}) {
        // The runs of X are measured in the font the grid shows its texts in: the style may give the
        // grids a larger one than the window's, and the headers would not fit.
        const QFontMetrics medidas(grilla->font());
        grilla->Clear();
        grilla->setFixedCols(0);
        grilla->setCols(static_cast<int>(kColumnasGrilla.size()));
        grilla->setRows(2);
        for (int c = 0; c < grilla->Cols(); ++c) {
            const ColumnaGrilla& columna = kColumnasGrilla[static_cast<std::size_t>(c)];
            grilla->setColWidth(c,
                                columna.equis == 0 ? 0 : Tw(medidas.horizontalAdvance(QString(columna.equis, u'X'))));
            grilla->setTextMatrix(0, c, QString::fromLatin1(columna.titulo));
        }
        // The current cell goes back to the header, so the first cell the user picks is a change.
        grilla->setRow(0);
        grilla->setCol(0);
    }
    OlvidaSeleccion();
}

namespace {

// The grids' cells gathered row by row and handed to each grid in one piece: a voucher with
// thousands of applications is not laid out once per added row.
class CeldasGrillas {
public:
    explicit CeldasGrillas(const ctl::FlexGrid& grilla) : columnas_(grilla.Cols())
    {
        for (int c = 0; c < columnas_; ++c) {
            izquierda_.push_back(grilla.TextMatrix(0, c));
            derecha_.push_back(grilla.TextMatrix(0, c));
        }
    }
    // Every row of the result from its current one on.
    void agregaTodas(ado::Recordset& rs)
    {
        if (!rs.isOpen() || rs.Eof()) return;
        const LectorAplicaciones lector(rs);
        const std::size_t filas = static_cast<std::size_t>(std::max(0L, rs.RecordCount()));
        izquierda_.reserve(izquierda_.size() + filas * static_cast<std::size_t>(columnas_));
        derecha_.reserve(derecha_.size() + filas * static_cast<std::size_t>(columnas_));
        for (; !rs.Eof(); rs.MoveNext()) {
            lector.Agrega(rs, izquierda_, derecha_);
            ++filas_;
        }
    }
    // Header, the rows gathered and the empty last row.
    void entrega(ctl::FlexGrid& grillaIzquierda, ctl::FlexGrid& grillaDerecha)
    {
        const auto una = [this](ctl::FlexGrid& grilla, std::vector<QString> celdas) {
            celdas.resize(static_cast<std::size_t>(filas_ + 2) * static_cast<std::size_t>(columnas_));
            const int fila = grilla.Row();
            const int columna = grilla.Col();
            grilla.setContents(filas_ + 2, columnas_, std::move(celdas));
            const QSignalBlocker sinEventos(grilla);
            grilla.setRow(std::min(fila, filas_ + 1));
            grilla.setCol(columna);
        };
        una(grillaIzquierda, izquierda_);
        una(grillaDerecha, derecha_);
    }

private:
    int columnas_;
    int filas_ = 0;
    std::vector<QString> izquierda_;
    std::vector<QString> derecha_;
};

}  // namespace

void FrmRastreoImputes::MostrarDetalleDelComprobante(const QString& tc, const QString& idComprobante,
                                                     const QString& /*complemento*/)
{
    db::DB_Dll& base = db::gDB();
    const ComprobanteConsulta cpte{tc, idComprobante};
    ado::Recordset rs;
    std::optional<CeldasGrillas> celdas;
    const auto llena = [&] { celdas->agregaTodas(rs); };
    const std::vector<rt::pasos::Paso> pasos = {
        [&] {
            InicializaGrids();
            celdas.emplace(*MSFlexGrid1);
        },
        [&] { base.AbrirRecordset(SentenciaAplicacionesOrigen(base, cpte), rs); },
        llena,
        [&] { base.AbrirRecordset(SentenciaAplicacionesDestino(base, cpte), rs); },
        llena,
    };
    rt::pasos::ejecuta(pasos, [](const rt::RuntimeError& error) {
        return rt::pasos::segunRespuesta(
            zz::gUtil().InformaError(error, QStringLiteral("MostrarDetalleDelComprobante")));
    });
    // The rows read so far, also when the display ended early.
    if (celdas) celdas->entrega(*MSFlexGrid1, *MSFlexGrid2);
    AjustaColumnaImporteGrillas();
    OlvidaSeleccion();  // the grids changed: no earlier selection stands
}

// The amounts are data: both grids' amount columns grow, alike, to show the widest amount either holds.
void FrmRastreoImputes::AjustaColumnaImporteGrillas()
{
    int ancho = 0;
    for (const ctl::FlexGrid* grilla : {MSFlexGrid1, MSFlexGrid2}) {
        ancho = std::max(ancho, grilla->ColWidth(kColumnaImporte));
        // The cell's room is found for the widest text only.
        const QFontMetrics medidas(grilla->font());
        QString masAncho;
        int anchoMayor = 0;
        for (int fila = grilla->FixedRows(); fila < grilla->Rows(); ++fila) {
            const QString texto = grilla->TextMatrix(fila, kColumnaImporte);
            if (const int anchoTexto = medidas.horizontalAdvance(texto); anchoTexto > anchoMayor) {
                anchoMayor = anchoTexto;
                masAncho = texto;
            }
        }
        if (!masAncho.isEmpty())
            ancho = std::max(ancho, Tw(ctl::AnchoCeldaParaTexto(*grilla, masAncho, grilla->font())));
    }
    for (ctl::FlexGrid* grilla : {MSFlexGrid1, MSFlexGrid2}) grilla->setColWidth(kColumnaImporte, ancho);
}

void FrmRastreoImputes::CmdCargarConsulta_Click() { CampoValida(Campo(QStringLiteral("Letra"))); }

void FrmRastreoImputes::CeldaCambiada(const ctl::FlexGrid& grilla)
{
    FilaSeleccionada = static_cast<short>(grilla.Row());
    LblDetalle->setText(
        DetalleAplicacion(FilaDe(*MSFlexGrid1, FilaSeleccionada), FilaDe(*MSFlexGrid2, FilaSeleccionada)));
}

void FrmRastreoImputes::MSFlexGrid1_RowColChange() { CeldaCambiada(*MSFlexGrid1); }
void FrmRastreoImputes::MSFlexGrid2_RowColChange() { CeldaCambiada(*MSFlexGrid2); }

void FrmRastreoImputes::cmdEliminar_Click(int /*Index*/)
{
    const QString titulo = QStringLiteral("Aviso al operador!!!");
    const auto avisa = [&](const char* mensaje) { ui::MsgBox(QString::fromUtf8(mensaje), ui::vbInformation, titulo); };
    const QStringList fila = FilaDe(*MSFlexGrid1, FilaSeleccionada);
    const QString id = fila.size() > kColumnaId ? fila[kColumnaId] : QString();
    if (rt::Trim(id).isEmpty() || rt::Trim(id).compare(QLatin1String("ID"), Qt::CaseInsensitive) == 0)
        return avisa("1: Debe seleccionar el comprobante");
    if (rt::Trim(LblDetalle->text()).isEmpty()) return avisa("2: Debe seleccionar el comprobante");
    bool entero = false;
    const long long numero = rt::Trim(id).toLongLong(&entero);
    if (zz::gUtil().ConvierteAMoneda(id) <= rt::Currency() || !entero || numero <= 0)
        return avisa("3: Debe seleccionar el comprobante");
    if (ui::MsgBox(QStringLiteral("¿Está seguro de eliminar la aplicación seleccionada?\r\n") + LblDetalle->text(),
                   ui::vbYesNo + ui::vbQuestion, QStringLiteral("ATENCIÓN")) != ui::vbYes)
        return;

    const ResultadoEliminacion resultado = EliminaAplicacion(db::gDB(), numero, UsuarioDeAuditoria());
    switch (resultado.estado) {
    case ResultadoEliminacion::Estado::Eliminada:
        ui::MsgBox(QStringLiteral("Aplicación Eliminada!!!"), ui::vbInformation, QStringLiteral("Aviso al Usuario"));
        break;
    case ResultadoEliminacion::Estado::NoExiste:
        ui::MsgBox(QStringLiteral("La aplicación seleccionada ya no existe: otro usuario la eliminó. No se "
                                  "modificó nada."),
                   ui::vbInformation, QStringLiteral("Aviso al Usuario"));
        break;
    case ResultadoEliminacion::Estado::Fallo: ui::MsgBox(resultado.error, ui::vbOKOnly); break;
    }
    Inicializa(false);
    // The reset emptied the grids and the voucher's fields: the next step is the next voucher, typed
    // from its type on. Left on the delete button, Enter would only say that nothing is selected.
    Campo(QStringLiteral("TC"))->setFocus(Qt::OtherFocusReason);
}

}  // namespace workbench
