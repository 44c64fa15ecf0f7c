// The Guardar command: the lists sorted marked-first, the save of the loaded mode and side through
// the allocation walk (RepartoAplicaciones), and the reload. This file does the widgets: it hands
// the walk the items in list order and shows what it reports.
#include "workbench/FrmRastreoImputes.h"

#include "db/DB_Dll.h"
#include "platform/App.h"
#include "platform/Dialogs.h"
#include "platform/VbText.h"
#include "platform/controls/StatusBar.h"
#include "platform/controls/Toolbar.h"
#include "session/Formatos.h"
#include "workbench/ReglasVentana.h"
#include "workbench/RepartoAplicaciones.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>

namespace workbench {

namespace {

constexpr int kCederCadaMs = 30;

// The items in list order, as the walk reads them.
std::vector<ItemAplicacion> ItemsDe(const ModeloPartidas& modelo)
{
    std::vector<ItemAplicacion> items;
    items.reserve(modelo.Partidas().size());
    for (const Partida& partida : modelo.Partidas())
        items.push_back(ItemAplicacion{partida.Cuenta, partida.TC, partida.Comprobante, partida.Importe,
                                       partida.Marcado, rt::Currency()});
    return items;
}

}  // namespace

void FrmRastreoImputes::EstadoGrabacion(bool grabando)
{
    grabando_ = grabando;
    cmdCargar->setEnabled(!grabando);
    for (const char* clave : {"Guardar", "Refresh", "Salir"})
        Toolbar1->Buttons(QString::fromLatin1(clave))->setEnabled(!grabando);
    for (ctl::ListView* lista : {Lvw1, Lvw2}) lista->setEnabled(!grabando);
    for (QPushButton* boton : {CmdMarcaIzq, CmdMarcaDer}) boton->setEnabled(!grabando);
    BloqueaEntradaDeCarga(grabando);
    if (!grabando) QuitaAvisoDeEspera();
}

QString FrmRastreoImputes::MotivoParaNoGrabar() const
{
    EstadoParaGrabar estado{cargaDeListas_, bloqueo_, Campo(QStringLiteral("CUENTA"))->text(), chkOtRM->isChecked(),
                            false};
    if (cargaDeListas_) estado.ladoComprasDeLaCarga = EsLadoCompras(cargaDeListas_->Cuenta);
    return workbench::MotivoParaNoGrabar(estado);
}

void FrmRastreoImputes::GrabaAplicaciones()
{
    if (cargando_ || grabando_) return;
    if (const QString motivo = MotivoParaNoGrabar(); !motivo.isEmpty()) {
        // Nothing is saved under a rule the lists were not loaded with.
        if (ui::MsgBox(motivo + QStringLiteral("\r\nNo se grabó nada. ¿Desea cargar los comprobantes de nuevo?"),
                       ui::vbYesNo + ui::vbExclamation, TituloAviso) == ui::vbYes)
            cmdCargar_Click();
        return;
    }
    OrdenaListas();
    cuentaTomada_ = false;
    {
        struct Guarda {
            FrmRastreoImputes& ventana;
            ~Guarda() { ventana.EstadoGrabacion(false); }
        } guarda{*this};
        EstadoGrabacion(true);
        // The mode and side are those the lists were loaded with (checked above to be the current ones).
        if (cargaDeListas_->OrdenesTrabajo)
            ActualizarDesdeOTRM();
        else if (cargaDeListas_->LadoCompras)
            ActualizarDesdeCompras();
        else
            ActualizarDesdeVentas();
    }
    if (salidaPedida_) {
        Form_Unload();
        return;
    }
    if (cuentaTomada_) {
        // The lists belong to an account this window no longer holds: they go, and reloading would
        // only meet the new owner's lock.
        LimpiaListas();
        return;
    }
    cmdCargar_Click();
    Campo(QStringLiteral("CUENTA"))->setFocus();  // ready for the next account
}

void FrmRastreoImputes::Actualiza(ModoGrabacion modo)
{
    std::vector<ItemAplicacion> izquierda = ItemsDe(*partidasIzq_);
    const std::vector<ItemAplicacion> derecha = ItemsDe(*partidasDer_);
    QElapsedTimer desdeCesion;
    desdeCesion.start();
    // The panel's text changes with every item; it is handed to the panel when the window can paint
    // it (at each yield and at the end), not thousands of times in between.
    QString mensaje;
    const auto muestra = [this, &mensaje] { sbStatusBar->Panels(QStringLiteral("MENSAJE")).setText(mensaje); };
    AvisosReparto avisos;
    avisos.mensaje = [&mensaje](const QString& texto) { mensaje = texto; };
    avisos.cede = [&desdeCesion, &muestra] {
        // The window keeps painting; the commands that would disturb the walk are disabled meanwhile.
        if (desdeCesion.elapsed() >= kCederCadaMs) {
            muestra();
            rt::DoEvents();
            desdeCesion.restart();
        }
    };
    avisos.falla = [](const QString& texto, int botones, const QString& titulo) { ui::MsgBox(texto, botones, titulo); };
    const QString impresion = NumeroImpresion(sesion::FechaServidor().date(), QTime::currentTime());
    const ResultadoReparto resultado =
        Reparte(db::gDB(), modo, izquierda, derecha, impresion, avisos, bloqueo_ ? &*bloqueo_ : nullptr);
    muestra();
    if (resultado.cuentaTomadaPor) {
        cuentaTomada_ = true;
        bloqueo_.reset();
        const QString quien = resultado.cuentaTomadaPor->isEmpty()
                                  ? QStringLiteral("Otro usuario")
                                  : QStringLiteral("El usuario: ") + *resultado.cuentaTomadaPor;
        ui::MsgBox(quien + QStringLiteral(" tomó esta Cuenta mientras tanto.\r\n") +
                       (resultado.aplicaciones > 0
                            ? QStringLiteral("Se grabaron %1 aplicación(es) antes; las demás no se grabaron.")
                                  .arg(resultado.aplicaciones)
                            : QStringLiteral("No se grabó nada.")),
                   ui::vbCritical + ui::vbOKOnly, TituloAviso);
        return;
    }
    if (const QStringList partes = AvisosDeCambios(resultado); !partes.isEmpty())
        ui::MsgBox(partes.join(QStringLiteral("\r\n")) +
                       QStringLiteral("\r\nLas listas se cargan de nuevo con lo que la base tiene."),
                   ui::vbInformation, TituloAviso);
    // Each left item keeps what the run applied to it (the reload replaces the items).
    if (static_cast<size_t>(partidasIzq_->Count()) != izquierda.size()) return;
    for (size_t i = 0; i < izquierda.size(); ++i)
        if (izquierda[i].Aplicado != rt::Currency())
            partidasIzq_->FijaAplicado(static_cast<int>(i), izquierda[i].Aplicado);
}

void FrmRastreoImputes::ActualizarDesdeVentas() { Actualiza(ModoGrabacion::Ventas); }
void FrmRastreoImputes::ActualizarDesdeCompras() { Actualiza(ModoGrabacion::Compras); }
void FrmRastreoImputes::ActualizarDesdeOTRM() { Actualiza(ModoGrabacion::OrdenesTrabajo); }

}  // namespace workbench
