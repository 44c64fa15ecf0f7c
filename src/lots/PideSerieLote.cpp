/*
 * Launches the lot, serial and position dialogs for a voucher line and hands their answers back
 * through reference parameters. Each launcher lists its steps for comun::conTrampa in order: build
 * the dialog, set its members, call CargaDatos, set the label, show or accept, copy the results,
 * destroy the dialog. The entry and position launchers empty their outputs and build no dialog
 * when the quantity is zero. CuentaLotesEnGrilla gathers what the voucher grid already holds for
 * the article, so the exit dialog can take it into account.
 */
#include "lots/PideSerieLote.h"

#include "lots/Comun.h"
#include "lots/FrmCargaLotesySeries.h"
#include "lots/FrmLoteyPosicion.h"
#include "lots/Stock.h"
#include "platform/Dialogs.h"
#include "platform/controls/FlexGrid.h"
#include "session/Configuracion.h"

#include <memory>

namespace lots {

namespace {
// The first list is taken whole; each later one drops its first character before being appended,
// so a later list of n characters adds n − 1.
void agregaLista(QString& destino, const QString& lista)
{
    if (destino.isEmpty())
        destino = lista;
    else
        destino += QStringView(lista).mid(1);  // its opening mark is already there
}
}  // namespace

void CuentaLotesEnGrilla(const ctl::FlexGrid& Grilla, const QString& Articulo, QString& LotesEnGrid,
                         QString& CantidadesEnGrid)
{
    // Outputs are cleared first, so an article on no row gives two empty strings.
    LotesEnGrid.clear();
    CantidadesEnGrid.clear();
    // Row 0 is the header. Rows match the article without case; the Lotes column feeds LotesEnGrid
    // and the Series column feeds CantidadesEnGrid, one pair per matching row.
    for (int fila = 1; fila < Grilla.Rows(); ++fila) {
        if (Grilla.TextMatrix(fila, columna::Articulo).compare(Articulo, Qt::CaseInsensitive) != 0) continue;
        agregaLista(LotesEnGrid, Grilla.TextMatrix(fila, columna::Lotes));
        agregaLista(CantidadesEnGrid, Grilla.TextMatrix(fila, columna::Series));
    }
}

void PideSerieLote(const QString& Articulo, double Cantidad, const QString& SerieAnt, const QString& LoteAnt,
                   QString& SerieNvo, QString& LoteNvo, bool Serie, bool Lote, bool Talle)
{
    // A zero quantity needs no split: both outputs are emptied and no dialog is built.
    if (Cantidad == 0) {
        SerieNvo.clear();
        LoteNvo.clear();
        return;
    }
    std::unique_ptr<FrmCargaLotesySeries> dialogo;
    comun::conTrampa({
                         [&] { dialogo = std::make_unique<FrmCargaLotesySeries>(); },
                         [&] {
                             // Members are set before CargaDatos, which reads them to lay out and
                             // fill the grid.
                             dialogo->Cantidad = Cantidad;
                             dialogo->EsSerie = Serie;
                             dialogo->EsLote = Lote;
                             dialogo->EsTalle = Talle;
                             dialogo->Articulo = Articulo;
                             dialogo->SeriesAnteriores = SerieAnt;
                             dialogo->LotesAnteriores = LoteAnt;
                         },
                         [&] { dialogo->CargaDatos(); },
                         [&] { dialogo->lblArticulo->setText(Articulo); },
                         [&] { ui::ShowModal(*dialogo); },
                         [&] {
                             // The answers are trimmed once the modal dialog closes; the dialog is
                             // destroyed only after they are copied.
                             SerieNvo = rt::Trim(dialogo->Series);
                             LoteNvo = rt::Trim(dialogo->Lotes);
                         },
                         [&] { dialogo.reset(); },
                     },
                     QStringLiteral("PideSerieLote"));
}

void PideSerieLote_Salidas(ctl::FlexGrid& Grilla, const QString& Articulo, const QString& Descripcion, double& Cantidad,
                           const QString& SeriesLoteAnt, const QString& CantidadANT, QString& SeriesLoteNvo,
                           QString& CantidadesNvo, bool Lote, bool Serie, bool Talle, QString& Deposito,
                           bool MostrarForm)
{
    std::unique_ptr<FrmCargaLotesySeries> dialogo;
    bool terminado = false;
    comun::conTrampa({
                         [&] {
                             // An empty deposit is replaced by the configured default, and the
                             // caller's variable receives it.
                             if (Deposito.isEmpty()) Deposito = sesion::Cfg(QStringLiteral("DepositoDefault"));
                         },
                         [&] { terminado = Cantidad == 0; },
                         [&] { dialogo = std::make_unique<FrmCargaLotesySeries>(); },
                         [&] {
                             dialogo->Cantidad = Cantidad;
                             dialogo->Articulo = Articulo;
                             dialogo->EsConsultaDeSerieLote = true;
                             dialogo->EsLote = Lote;
                             dialogo->EsSerie = Serie;
                             dialogo->EsTalle = Talle;
                             // The dialog receives the deposit formatted to 4 characters.
                             dialogo->Deposito = zz::gUtil().FormateaCodigo(rt::Trim(Deposito), 4);
                             // In exit mode Lotes carries the previous lots or serials and Series
                             // their quantities, both going in and coming out.
                             dialogo->Lotes = SeriesLoteAnt;
                             dialogo->Series = CantidadANT;
                         },
                         [&] {
                             QString lotes;
                             QString cantidades;
                             // Every grid row of the same article is gathered, so the dialog can
                             // subtract what the voucher already holds.
                             CuentaLotesEnGrilla(Grilla, Articulo, lotes, cantidades);
                             dialogo->LotesExistentes = lotes;
                             dialogo->SeriesExistentes = cantidades;
                         },
                         [&] { dialogo->CargaDatos(); },
                         [&] { dialogo->lblArticulo->setText(Articulo + QStringLiteral(" - ") + Descripcion); },
                         [&] { dialogo->MostrarForm = MostrarForm; },
                         [&] {
                             // Without MostrarForm the dialog is never shown: acceptance runs
                             // directly on the rows CargaDatos loaded.
                             if (MostrarForm)
                                 ui::ShowModal(*dialogo);
                             else
                                 dialogo->CmdAceptar_Click();
                         },
                         [&] {
                             SeriesLoteNvo = dialogo->Lotes;
                             CantidadesNvo = dialogo->Series;
                             // Cantidad is read back as the dialog left it; unlike the other
                             // launchers, the lists are not trimmed.
                             Cantidad = dialogo->Cantidad;
                         },
                         [&] { dialogo.reset(); },
                     },
                     QStringLiteral("PideSerieLote_Salidas"), terminado);
}

void PidePosicionLote(const QString& Articulo, const QString& IdUnidad, double Cantidad, const QString& Deposito,
                      const QString& PosicionAnt, const QString& LoteAnt, QString& PosicionNVO, QString& LoteNvo,
                      bool Posicion, bool Lote)
{
    if (Cantidad == 0) {
        PosicionNVO.clear();
        LoteNvo.clear();
        return;
    }
    std::unique_ptr<FrmLoteyPosicion> dialogo;
    comun::conTrampa({
                         [&] { dialogo = std::make_unique<FrmLoteyPosicion>(); },
                         [&] {
                             dialogo->Cantidad1 = Cantidad;
                             // A previous position or lot makes the dialog restore that answer
                             // instead of spreading the quantity afresh.
                             dialogo->EsConsultaDePosicionLote = !PosicionAnt.isEmpty() || !LoteAnt.isEmpty();
                             dialogo->EsPosicion = Posicion;
                             dialogo->EsLote = Lote;
                             dialogo->IUNIDAD = IdUnidad;
                             dialogo->Articulo = Articulo;
                             // The deposit is passed as given; VerificaAnteriores builds its query
                             // key from it.
                             dialogo->Deposito = Deposito;
                             dialogo->PosicionesAnteriores = PosicionAnt;
                             dialogo->LotesAnteriores = LoteAnt;
                         },
                         [&] { dialogo->CargaDatos(); },
                         [&] { dialogo->lblArticulo->setText(Articulo); },
                         [&] { ui::ShowModal(*dialogo); },
                         [&] {
                             PosicionNVO = rt::Trim(dialogo->Posiciones);
                             LoteNvo = rt::Trim(dialogo->Lotes);
                         },
                         [&] { dialogo.reset(); },
                     },
                     QStringLiteral("PidePosicionLote"));
}

}  // namespace lots
