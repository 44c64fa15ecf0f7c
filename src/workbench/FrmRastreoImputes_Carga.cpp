// Loading an account's open items into the two check lists: the load command, the column set-up
// and the two loaders (balances, and open work orders and delivery notes). The statements and the
// reading of rows are PartidasAbiertas'; this file does the widgets.
#include "workbench/FrmRastreoImputes.h"

#include "db/DB_Dll.h"
#include "platform/App.h"
#include "platform/Pasos.h"
#include "platform/VbText.h"
#include "platform/controls/TextoCelda.h"
#include "platform/controls/Toolbar.h"
#include "platform/maker/SharedObjects.h"
#include "session/Dll_Display.h"
#include "session/Formatos.h"
#include "session/SessionState.h"
#include "session/Textos.h"
#include "workbench/Twips.h"

#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace workbench {

using sesion::MismoTexto;

namespace {

// The load yields to the event loop this often, not on every row (the cancel button is still read
// on every row by the progress window).
constexpr int kCederCadaMs = 30;

// The loaders' trap: an error goes to the error dialog; retry runs the step again, ignore goes on
// with the next step, anything else leaves the loader (false).
template <class Paso>
bool Ejecuta(Paso&& paso)
{
    return rt::pasos::ejecutaPaso(
        paso, [](const rt::RuntimeError& error) { return rt::pasos::segunRespuesta(zz::gUtil().InformaError(error)); });
}

struct Columna {
    const char* titulo;
    int ancho;  // twips
    Qt::Alignment alineacion;
    ctl::ListSortKind orden;
};
constexpr std::array<Columna, 8> kColumnas = {{
    {"", 350, Qt::AlignLeft, ctl::ListSortKind::Text},
    {"CUENTA", 1300, Qt::AlignLeft, ctl::ListSortKind::Text},
    {"TC", 700, Qt::AlignLeft, ctl::ListSortKind::Text},
    {"Nro Cpte", 1400, Qt::AlignLeft, ctl::ListSortKind::Text},
    {"Importe", 1100, Qt::AlignRight, ctl::ListSortKind::Number},
    {"Fecha", 1100, Qt::AlignRight, ctl::ListSortKind::Date},
    {"Grabado", 700, Qt::AlignLeft, ctl::ListSortKind::Text},
    {"Aplicado", 1, Qt::AlignLeft, ctl::ListSortKind::Number},
}};

// The sample texts the voucher-number and date columns must show whole.
const QString kMuestraComprobante = QStringLiteral("0000W00000000W");
const QString kMuestraFecha = QStringLiteral("00/00/0000 00:00:00");
constexpr int kMargenCelda = 16;  // a cell's and a header's padding and sort arrow

// A column's width in the list's fonts: its design width, widened so that its header, and the voucher
// numbers and dates it holds, show whole; the applied amount's column stays hidden as designed (one
// twip is no pixel).
int AnchoDeColumna(const ctl::ListView& lista, size_t c)
{
    const Columna& col = kColumnas[c];
    int ancho = Px(col.ancho);
    const QString titulo = QString::fromLatin1(col.titulo);
    if (ancho > 0 && !titulo.isEmpty())
        ancho = std::max(ancho, QFontMetrics(lista.header()->font()).horizontalAdvance(titulo) + kMargenCelda);
    const QFontMetrics medidas(lista.font());
    if (c == ModeloPartidas::ColComprobante)
        ancho = std::max(ancho, medidas.horizontalAdvance(kMuestraComprobante) + kMargenCelda);
    else if (c == ModeloPartidas::ColFecha)
        ancho = std::max(ancho, medidas.horizontalAdvance(kMuestraFecha) + kMargenCelda);
    return ancho;
}

}  // namespace

// ---- The load command ----------------------------------------------------------------------------

void FrmRastreoImputes::EstadoCarga(bool cargando)
{
    cargando_ = cargando;
    cmdCargar->setEnabled(!cargando);
    for (const char* clave : {"Guardar", "Refresh", "Salir"})
        Toolbar1->Buttons(QString::fromLatin1(clave))->setEnabled(!cargando);
    BloqueaEntradaDeCarga(cargando);
    if (!cargando) QuitaAvisoDeEspera();
}

// Disabling the control that had the focus (the load button clicked, the mode box, the business unit)
// moved the focus on to the next control; it goes back, unless the clerk moved it meanwhile (another
// tab, a list) or the control can no longer take it, where the focus stays where it is. Wherever it
// is, the clerk sees it after the load, also where it never moved.
void FrmRastreoImputes::TerminaEstadoCarga(const FocoDeCarga& foco)
{
    EstadoCarga(false);
    QWidget* const antes = foco.alEmpezar;
    if (antes && focusWidget() == foco.desplazado && antes != focusWidget() && antes->isVisibleTo(this) &&
        antes->isEnabled() && antes->focusPolicy() != Qt::NoFocus)
        antes->setFocus(Qt::OtherFocusReason);
    SigueAlFoco(focusWidget());
}

// The fields that feed a load take no input while a load or a save runs: what they feed was read
// before it began.
void FrmRastreoImputes::BloqueaEntradaDeCarga(bool bloquea)
{
    for (const char* dataField : {"CUENTA", "FECHAD", "FECHAH", "TCD", "SucursalD", "NumeroD", "LetraD", "TCH",
                                  "SucursalH", "NumeroH", "LetraH"})
        Campo(QString::fromLatin1(dataField))->setReadOnly(bloquea);
    cmbUnegocio->setEnabled(!bloquea);
    chkOtRM->setEnabled(!bloquea);
}

ParametrosCarga FrmRastreoImputes::LeeParametrosCarga() const
{
    const auto texto = [this](const char* dataField) { return Campo(QString::fromLatin1(dataField))->text(); };
    ParametrosCarga p;
    p.Cuenta = texto("Cuenta");
    p.FechaDesde = rt::Trim(texto("FechaD"));
    p.FechaHasta = rt::Trim(texto("Fechah"));
    p.Debe = {texto("TCD"), texto("SUCURSALD"), texto("NUMEROD"), texto("LETRAD")};
    p.Haber = {texto("TCH"), texto("SUCURSALH"), texto("NUMEROH"), texto("LETRAH")};
    p.UnidadNegocio = cmbUnegocio->currentText();
    p.OrdenesTrabajo = chkOtRM->isChecked();
    p.LadoCompras = EsLadoCompras(p.Cuenta);
    return p;
}

void FrmRastreoImputes::cmdCargar_Click()
{
    if (cargando_ || grabando_)
        return;  // the running load is not entered again from its own yields, nor a save's lists dropped
    if (!ValidaCampos()) return;
    // Everything that would re-enter the load or drop the lists under it waits until it ends.
    struct Guarda {
        FrmRastreoImputes& ventana;
        FocoDeCarga foco;
        ~Guarda()
        {
            if (ventana.cargando_) ventana.TerminaEstadoCarga(foco);
        }
    } guarda{*this, {}};
    // One load works on one account, side, mode and filter, read here once.
    cargaEnCurso_ = LeeParametrosCarga();
    guarda.foco.alEmpezar = focusWidget();
    EstadoCarga(true);
    guarda.foco.desplazado = focusWidget();

    InicializaListas();
    LadoCompras = cargaEnCurso_.LadoCompras;
    // A loader left on an error (the statement refused, or an error answered Anular) ends the load:
    // the other list's loader would only ask the same question again.
    if (cargaEnCurso_.OrdenesTrabajo) {
        if (LadoCompras) {
            if (CargaCptesAbiertos(*Lvw1, QStringLiteral("FCC"))) CargaCptesAbiertos(*Lvw2, QStringLiteral("RMC"));
        } else {
            if (CargaCptesAbiertos(*Lvw1, QStringLiteral("OT"))) CargaCptesAbiertos(*Lvw2, QStringLiteral("RM"));
        }
    } else if (LadoCompras) {
        if (CargaSaldosPendientes(*Lvw2, QStringLiteral("D"))) CargaSaldosPendientes(*Lvw1, QStringLiteral("H"));
    } else {
        if (CargaSaldosPendientes(*Lvw1, QStringLiteral("D"))) CargaSaldosPendientes(*Lvw2, QStringLiteral("H"));
    }
    cargaDeListas_ = cargaEnCurso_;
    for (ctl::ListView* lista : {Lvw1, Lvw2}) AjustaColumnasDeDatos(*lista);
    TerminaEstadoCarga(guarda.foco);
    if (salidaPedida_) {
        Form_Unload();  // a termination signal came while the load ran
        return;
    }
    CalculaTotales();
    Toolbar1->Buttons(QStringLiteral("AutoAplicacion"))->setEnabled(true);
}

void FrmRastreoImputes::InicializaListas()
{
    for (ctl::ListView* lista : {Lvw1, Lvw2}) {
        lista->ClearColumns();
        lista->Clear();
        for (size_t c = 0; c < kColumnas.size(); ++c) {
            const Columna& col = kColumnas[c];
            lista->AddColumn(QString::fromLatin1(col.titulo), AnchoDeColumna(*lista, c), col.alineacion);
            lista->setColumnSortKind(static_cast<int>(c), col.orden);
        }
    }
    cargaDeListas_.reset();
}

// The amounts and the codes are data: each column grows to show the widest text the list holds (an
// "NCC" beside an "NDC" whole), never below its design.
void FrmRastreoImputes::AjustaColumnasDeDatos(ctl::ListView& lista)
{
    const ModeloPartidas& modelo = Modelo(lista);
    const std::pair<size_t, QStringList> columnas[] = {
        {ModeloPartidas::ColImporte, modelo.TextosImporteExtremos()},
        {ModeloPartidas::ColCuenta, modelo.TextosDistintos(ModeloPartidas::ColCuenta)},
        {ModeloPartidas::ColTC, modelo.TextosDistintos(ModeloPartidas::ColTC)},
    };
    const QFontMetrics medidas(lista.font());
    for (const auto& [columna, textos] : columnas) {
        int ancho = AnchoDeColumna(lista, columna);
        // The cell's room is found for the widest text only.
        const auto masAncho = std::max_element(textos.begin(), textos.end(), [&](const QString& a, const QString& b) {
            return medidas.horizontalAdvance(a) < medidas.horizontalAdvance(b);
        });
        if (masAncho != textos.end()) ancho = std::max(ancho, ctl::AnchoCeldaParaTexto(lista, *masAncho, lista.font()));
        lista.setColumnWidthPixels(static_cast<int>(columna), ancho);
    }
}

void FrmRastreoImputes::LimpiaListas()
{
    InicializaListas();
    // Zero in the same regional form and decimals as the totals a load shows.
    const QString cero = sesion::FmtMoneda(rt::Variant(rt::Currency()), -1, false, 0);
    for (QLabel* total : {lblIZQImp, lblDerImp, lblDifImp}) total->setText(cero);
    AjustaTotales();
}

bool FrmRastreoImputes::EsLadoCompras(const QString& cuenta) const
{
    return workbench::EsLadoCompras(cuenta, sesion::session().gTituloProveedores, prefijoPersonal_);
}

ModeloPartidas& FrmRastreoImputes::Modelo(const ctl::ListView& lista) const
{
    return &lista == Lvw1 ? *partidasIzq_ : *partidasDer_;
}

void FrmRastreoImputes::AgregaPartida(ctl::ListView& lista, Partida partida)
{
    Modelo(lista).Agrega(std::move(partida));
}

const Partida* FrmRastreoImputes::PartidaDe(const ctl::ListView& lista, int indice) const
{
    const ModeloPartidas& modelo = Modelo(lista);
    return indice >= 1 && indice <= modelo.Count() ? &modelo.En(indice - 1) : nullptr;
}

// ---- The loaders -------------------------------------------------------------------------------------

bool FrmRastreoImputes::CargaCptesAbiertos(ctl::ListView& lista, const QString& TC)
{
    QString sentencia;
    const bool ok = Ejecuta([&] { sentencia = SentenciaOrdenes(db::gDB(), cargaEnCurso_, TC); });
    LadoCompras = false;
    return ok && LlenaLista(lista, sentencia, FormaPartidas{true, false, false});
}

bool FrmRastreoImputes::CargaSaldosPendientes(ctl::ListView& lista, const QString& tipo)
{
    QString sentencia;
    const bool ok = Ejecuta([&] {
        LadoCompras = cargaEnCurso_.LadoCompras;
        sentencia = SentenciaSaldos(db::gDB(), cargaEnCurso_, tipo);
    });
    return ok && LlenaLista(lista, sentencia, FormaPartidas{false, MismoTexto(tipo, "H"), cargaEnCurso_.LadoCompras});
}

bool FrmRastreoImputes::LlenaLista(ctl::ListView& lista, const QString& sentencia, const FormaPartidas& forma)
{
    if (salidaPedida_) return false;  // the program is ending: no further list is read
    sesion::Dll_Display& cartel = sesion::gDisplay();
    const QString titulo = QStringLiteral("Cargando Datos");
    // The progress window goes with the list's load however it ends: finished, cancelled, or left
    // after an error answered Anular.
    struct CierraCartel {
        sesion::Dll_Display& cartel;
        ~CierraCartel()
        {
            try {
                cartel.CartelCerrar();
            } catch (...) {}
        }
    } cierra{cartel};
    if (!Ejecuta([&] { cartel.CartelInicio(titulo, true); })) return false;
    QElapsedTimer desdeCesion;
    desdeCesion.start();
    LecturaPartidas llamadas;
    llamadas.informa = [](const rt::RuntimeError& error) { return zz::gUtil().InformaError(error); };
    long porcentajeMostrado = -1;
    QString textoPorcentaje;
    llamadas.progreso = [&](long posicion, long total, const QString& comprobante) {
        if (desdeCesion.elapsed() >= kCederCadaMs) {
            rt::DoEvents();
            desdeCesion.restart();
        }
        bool cancelado = false;
        // The percentage changes a hundred times in a load: its text is made again only then.
        const long porcentaje = total > 0 ? posicion * 100 / total : 0;
        if (porcentaje != porcentajeMostrado) {
            porcentajeMostrado = porcentaje;
            textoPorcentaje = QString::number(porcentaje) + u'%';
        }
        cartel.CartelMostrar(cancelado, titulo, comprobante, textoPorcentaje);
        return cancelado || salidaPedida_;
    };
    llamadas.agrega = [&](Partida&& partida) { return Ejecuta([&] { AgregaPartida(lista, std::move(partida)); }); };
    llamadas.reserva = [&](long filas) {
        lista.Reserve(lista.Count() + static_cast<int>(filas));
        Modelo(lista).Reserva(static_cast<size_t>(filas));
    };
    if (LeePartidas(db::gDB(), sentencia, forma, llamadas) == FinLectura::Abandonada) return false;
    lista.Refresh();
    return true;
}

}  // namespace workbench
