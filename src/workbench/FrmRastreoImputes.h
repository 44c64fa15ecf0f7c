#pragma once
// The program's main window: the applications of one voucher ("Consulta"), the application of an
// account's open items in two check lists ("Aplicación") and the history of manual applications
// ("Historial de Movimientos"). Controls keep their design names so the window reads like its
// design; every text field is one element of `txtFields`, found by its DataField.
#include "platform/Currency.h"
#include "platform/controls/ListView.h"
#include "platform/data/Recordset.h"
#include "workbench/BloqueoCuenta.h"
#include "workbench/FechaCampo.h"
#include "workbench/ModeloPartidas.h"
#include "workbench/PartidasAbiertas.h"
#include "workbench/RepartoAplicaciones.h"

#include <QDate>
#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QAbstractItemView;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QTableWidget;

namespace grid {
class VxDbGridUDB;
}
namespace ctl {
class FlexGrid;
class SSTab;
class StatusBar;
class Toolbar;
}  // namespace ctl

namespace vouchers {
class ClsCmnCptes;
}

namespace workbench {

struct DecisionBloqueo;

class FrmRastreoImputes : public QMainWindow {
    Q_OBJECT

public:
    static constexpr int CantidadCampos = 30;
    static inline const QString TituloAviso = QStringLiteral("Aviso al operador!!!");

    explicit FrmRastreoImputes(QWidget* parent = nullptr);
    ~FrmRastreoImputes() override;

    // ---- Window state -------------------------------------------------------------------------
    short CampoActual = 0;
    bool ErrorValidacion = false;
    bool LadoCompras = false;
    // Row of the application selected in the "Consulta" grids; 0 (the header row) when none. Any
    // change of the grids forgets it, so a stale row never names another application.
    short FilaSeleccionada = 0;

    // ---- Public operations --------------------------------------------------------------------
    // The window's load: opens the session, styles the window, fills the status bar, resets the
    // window, reads its switches and fills the business-unit list.
    void Form_Load();
    void RemoveMark() {}
    void Inicializa(bool SoloDetalle);
    void CmdConsultar();
    QString FNTC();
    void CampoValida(QLineEdit* texto);
    void MostrarDetalleDelComprobante(const QString& tc, const QString& idComprobante, const QString& complemento);
    void InicializaGrids();
    void ActualizarDesdeOTRM();
    void ActualizarDesdeVentas();
    void ActualizarDesdeCompras();

    // Window-level keys (every key reaches the window before the focused control).
    void Form_KeyDown(int KeyCode, int Shift);
    // The shutdown: releases the account lock, closes the session and ends the process.
    void Form_Unload();
    // The shutdown asked from outside (a termination signal): at once, or when the running load ends;
    // during the start-up (before Form_Load ends) its dialogs are cancelled, which ends the program.
    void PideSalida();
    void Toolbar1_ButtonClick(const QString& key);
    // The manual accounting entry for the difference (the "CargaManual" button).
    void CargaManual();

    // ---- History tab ----------------------------------------------------------------------------
    void CmdCargarHistorial_Click();
    void ImgExcel_Click();
    // The audit rows of one account, as the grid pages them.
    static QString SentenciaHistorial(const QString& cuenta);
    // The history's grid as the tab places it: its properties and how it shows amounts and moments.
    static void PreparaGrillaHistorial(grid::VxDbGridUDB& grilla);

    // ---- Loading and lists (loading and marking) ----------------------------------------------
    void cmdCargar_Click();
    void InicializaListas();
    // The amount, account and voucher-type columns as wide as the widest text each holds (their
    // design widths at least).
    void AjustaColumnasDeDatos(ctl::ListView& lista);
    // False when the loader was left on an error: the load goes no further.
    bool CargaCptesAbiertos(ctl::ListView& lista, const QString& TC);
    bool CargaSaldosPendientes(ctl::ListView& lista, const QString& tipo);
    void CalculaTotales();
    void CmdMarcaIzq_Click();
    void CmdMarcaDer_Click();
    void Lvw1_ColumnClick(int columna);
    void Lvw2_ColumnClick(int columna);
    void Lvw1_ItemCheck(int indice);
    void Lvw2_ItemCheck(int indice);
    // Appends one open item to a list; the list shows its values.
    void AgregaPartida(ctl::ListView& lista, Partida partida);
    // The values of a list's item (1-based index); nothing for an index out of the list.
    const Partida* PartidaDe(const ctl::ListView& lista, int indice) const;
    // What the lists were last loaded with; nothing when they hold no load (reset, another account).
    const std::optional<ParametrosCarga>& CargaDeListas() const { return cargaDeListas_; }

    // ---- One voucher's applications, matching, special application, order link ----------------
    void CmdCargarConsulta_Click();
    void MSFlexGrid1_RowColChange();
    void MSFlexGrid2_RowColChange();
    void cmdEliminar_Click(int Index);
    void AplicacionAutomatica();
    void OrdenaListas();
    void btnAplicacionEspecial_Click();
    void cmdAPEAplicar_Click();
    void cmdSalir_Click();
    void CmdCBNP_Click();

    // The staff-account prefix read at start-up (untrimmed).
    const QString& PrefijoPersonal() const { return prefijoPersonal_; }
    // The lock this window holds, if any.
    const std::optional<BloqueoCuenta>& Bloqueo() const { return bloqueo_; }
    // True while a load runs (the commands that would re-enter it are disabled meanwhile).
    bool Cargando() const { return cargando_; }
    // True while a save runs.
    bool Grabando() const { return grabando_; }
    // The Guardar command: sorts the lists, saves the marks by the loaded mode and side, reloads.
    void GrabaAplicaciones();
    // Element of `txtFields` with that DataField (letter case ignored).
    QLineEdit* Campo(const QString& dataField) const;
    // The current text of the message panel of the status bar.
    QString MensajeBarra() const;
    // Lays the controls out again from their design places, wider and taller by the factors that let
    // every fixed caption show whole in the fonts the controls now have, and sizes the window to that
    // design within the screen's available area.
    void AjustaAlTexto();
    double EscalaHorizontal() const { return escala_.horizontal; }

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void resizeEvent(QResizeEvent* evento) override;
    void closeEvent(QCloseEvent* evento) override;
    void showEvent(QShowEvent* evento) override;

private:
    // The special application's frame over the lists, below their header row.
    void ColocaAplicacionEspecial();
    // ---- Controls (reached from outside by their design names, as objectName) --------------------
    QScrollArea* desplazable_ = nullptr;  // the central area: the client area as designed, scrolled
    QWidget* lienzo_ = nullptr;           // the client area as designed (the tabs' parent)
    ctl::SSTab* SSTab1 = nullptr;
    ctl::StatusBar* sbStatusBar = nullptr;
    std::array<QLineEdit*, CantidadCampos> txtFields{};
    // "Consulta"
    QComboBox* CmbCpte = nullptr;
    QLabel* lblTC = nullptr;
    QPushButton* CmdCargarConsulta = nullptr;
    QLabel* lbl1 = nullptr;
    QLabel* lbl2 = nullptr;
    ctl::FlexGrid* MSFlexGrid1 = nullptr;
    ctl::FlexGrid* MSFlexGrid2 = nullptr;
    QLabel* LblDetalle = nullptr;
    QPushButton* cmdEliminar = nullptr;
    // "Aplicación"
    QGroupBox* Frame1 = nullptr;
    QLabel* LblNombre = nullptr;
    QComboBox* cmbUnegocio = nullptr;
    QCheckBox* chkOtRM = nullptr;
    QPushButton* cmdCargar = nullptr;
    ctl::Toolbar* Toolbar1 = nullptr;
    QGroupBox* FrmPedido = nullptr;
    QComboBox* CmbTc = nullptr;
    QPushButton* CmdCBNP = nullptr;
    QLabel* lbl3 = nullptr;
    QLabel* lbl4 = nullptr;
    ctl::ListView* Lvw1 = nullptr;
    ctl::ListView* Lvw2 = nullptr;
    QPushButton* CmdMarcaIzq = nullptr;
    QPushButton* CmdMarcaDer = nullptr;
    QFrame* FrmContador = nullptr;
    QLabel* lblIZQ = nullptr;
    QLabel* lblIZQImp = nullptr;
    QLabel* lblDer = nullptr;
    QLabel* lblDerImp = nullptr;
    QLabel* lblDif = nullptr;
    QLabel* lblDifImp = nullptr;
    QPushButton* btnAplicacionEspecial = nullptr;
    QGroupBox* frameAplicacionEspecial = nullptr;
    QPushButton* cmdAPEAplicar = nullptr;
    QPushButton* cmdSalir = nullptr;
    QLabel* lblapeestado = nullptr;
    // "Historial de Movimientos"
    QPushButton* CmdCargarHistorial = nullptr;
    grid::VxDbGridUDB* VxDbGrid1 = nullptr;
    QPushButton* ImgExcel = nullptr;

    // Construction (one function per area of the window).
    void CreaControles();
    // Every control carries its design name, so a driver finds it as a user does: by what it is.
    void NombraControles();
    void CreaPestanaConsulta(QWidget& pagina);
    void CreaPestanaAplicacion(QWidget& pagina);
    void CreaPestanaHistorial(QWidget& pagina);
    void CreaGrillaHistorial(QWidget& pagina);
    // The page the grid shows as an HTML table; raises the run-time error when it cannot be written.
    void ExportaGrillaHtml(const QString& Archivo, ctl::FlexGrid& Grilla);
    static QString RellenoHtml(int Cantidad);
    void CreaBarraHerramientas();
    void CreaCampo(int indice, const QString& dataField, const QString& tag, int largo, QWidget& padre);
    void FijaOrdenTabulacion();
    // The special application's frame is walked right after the button that opens it: its fields in
    // the order they stand, then "Aplicar" and "Cerrar"; hidden, it is no stop at all.
    void FijaOrdenAplicacionEspecial();
    void ConectaEventos();

    // Layout rules of the resize.
    struct Escala {
        double horizontal = 1.0;
        double vertical = 1.0;
    };
    Escala EscalaParaTextos() const;
    // The room the window's frame takes around its client area.
    QSize Marco() const;
    // The window's frame whole on the screen the first time it shows.
    void ColocaEnPantalla();
    // The client area's part below the window's caption and above its status bar, as designed or as
    // large as the window gives it; scroll bars show what the window cannot.
    void ColocaLienzo();
    // The totals' amounts as wide as their texts, and the right and middle ones placed anew.
    void AjustaTotales();
    void ColocaTotales();
    void Form_Resize();
    void AjustaGrillaHistorial();
    void SSTab1_Click(int tabAnterior);
    // The area shown scrolls to the control that took the focus, and to a view's current cell.
    void SigueAlFoco(QWidget* foco);
    void SigueLaCelda(const QAbstractItemView& vista);
    // A control's place in the client area as designed (the part the area scrolls).
    QRect EnElLienzo(const QWidget& control) const;
    // Scrolls the area so that it shows the zone of the client area.
    void MuestraEnElArea(const QRect& zona);

    // Field events.
    void txtFields_GotFocus(int Index);
    void txtFields_LostFocus(int Index);
    bool txtFields_KeyPress(int Index, int& KeyAscii);
    void txtFields_KeyDown(int Index, int KeyCode, int Shift);

    // Validation.
    bool ValidaCampos();
    bool FallaValidacion(const QString& mensaje);
    void ValidaCuenta(QLineEdit& campo, const QString& cuenta);
    void ValidaLetra(const QString& letra);
    bool PasosDeValidacion(const std::vector<std::function<void()>>& pasos, const bool& terminado);
    bool ExisteCodigo(const QString& tabla, const QString& codigo, ado::Recordset& fila);
    bool EsAdministrador();
    bool DeSesionTerminadaPropia(const QString& duenio);

    // The account edit lock.
    QString UsuarioBloqueo() const;
    void LiberaBloqueo();
    void RechazaCuenta(QLineEdit& campo, const QString& mensaje);
    void AplicaDecisionBloqueo(const DecisionBloqueo& decision, QLineEdit& campo, const BloqueoCuenta& propio,
                               const QString& duenio);

    // Loading.
    bool EsLadoCompras(const QString& cuenta) const;
    ParametrosCarga LeeParametrosCarga() const;
    bool LlenaLista(ctl::ListView& lista, const QString& sentencia, const FormaPartidas& forma);
    void EstadoCarga(bool cargando);
    // Where the focus was when a load began, and where disabling the load's controls moved it.
    struct FocoDeCarga {
        QPointer<QWidget> alEmpezar;
        QPointer<QWidget> desplazado;
    };
    // The end of a load: its controls enabled again and the focus back where the load found it.
    void TerminaEstadoCarga(const FocoDeCarga& foco);
    void BloqueaEntradaDeCarga(bool bloquea);
    // A command refused while a load or a save ran said so on the status line; once the work has
    // ended the refusal no longer holds, and the line shows again what it showed before.
    void AvisaEspera();
    void QuitaAvisoDeEspera();
    // Empties both lists and the totals (the lists no longer hold any load).
    void LimpiaListas();
    ModeloPartidas& Modelo(const ctl::ListView& lista) const;

    // Totals.
    rt::Currency SumaMarcados(const ctl::ListView& lista) const;
    void MarcaLista(ctl::ListView& lista);
    void OrdenaLista(ctl::ListView& lista, int columna);
    void ItemCheck(ctl::ListView& lista, int indice);

    // F5: the voucher picker for the voucher group of a field; the list lookups of accounts,
    // collections and voucher types as steps of CmdConsultar.
    void ConsultaComprobanteDelCampo(QLineEdit& campo);
    std::vector<std::function<void()>> PasosConsultaCuenta(QLineEdit& campo, bool& terminado);
    std::vector<std::function<void()>> PasosConsultaCobranza(bool& terminado);
    std::vector<std::function<void()>> PasosConsultaTipo(QLineEdit& campo);
    // The "Consulta" grids.
    void CeldaCambiada(const ctl::FlexGrid& grilla);
    void AjustaColumnaImporteGrillas();
    void OlvidaSeleccion();

    // Automatic matching: one list item checked as its check handler would, totals left for later.
    void MarcaEmparejado(ctl::ListView& lista, int indice);
    QString ComprobanteDe(const ctl::ListView& lista, int indice) const;

    // Saving.
    void EstadoGrabacion(bool grabando);
    QString MotivoParaNoGrabar() const;
    void Actualiza(ModoGrabacion modo);

    // After a termination request: answers the boxes the running work waits on as Anular, and cancels
    // any other dialog.
    void RespondeCuadrosParaSalir();

    QObject* teclas_ = nullptr;            // the window-level key filter on the application (child of the window)
    QMetaObject::Connection sigueAlFoco_;  // the view follows the focus (SigueAlFoco)
    std::vector<QMetaObject::Connection> sigueLaCelda_;  // and the current cells (SigueLaCelda)
    QString prefijoPersonal_;
    std::optional<BloqueoCuenta> bloqueo_;
    std::optional<ParametrosCarga> cargaDeListas_;
    ParametrosCarga cargaEnCurso_;
    // Each list's items, in list order (the lists own them; these point at them).
    ModeloPartidas* partidasIzq_ = nullptr;
    ModeloPartidas* partidasDer_ = nullptr;
    bool cargando_ = false;
    bool grabando_ = false;
    bool cerrando_ = false;
    bool cargada_ = false;  // Form_Load ran to its end: the start-up is over
    bool salidaPedida_ = false;
    std::optional<QString> mensajeAntesDeEspera_;  // the status line before a refusal said "Espere…"
    bool cuentaTomada_ = false;                    // the last save met the account taken over by another owner
    bool disenoAplicado_ = false;
    Escala escala_;
    std::unique_ptr<vouchers::ClsCmnCptes> cptes_;  // the voucher services, made on first use
};

}  // namespace workbench
