#pragma once
// The lookup list window: runs the statement it is given, shows one row per result row with a
// search box above every column, and leaves the picked value or values in its public members.
// The service sets the members, loads the window, shows it modally and reads the results back.
#include "lookup/Coleccion.h"
#include "lookup/MiembrosConsulta.h"
#include "platform/Variant.h"

#include <QDialog>
#include <QString>
#include <vector>

class QComboBox;
class QKeyEvent;
class QFrame;
class QLabel;
class QPushButton;
class QScrollBar;

namespace ado {
class Recordset;
}
namespace ctl {
class ListView;
}
namespace db {
class DB_Dll;
}

namespace lookup {

// The window's second database object, used when UsarUDBC is set; made on first use, never opened
// by the window.
db::DB_Dll& gDBConsultas();

// The original's key code of a key press (F5 116, Insert 45, keypad digits 96 to 105, ...); 0 for
// keys it has no code for.
int CodigoTecla(const QKeyEvent& tecla);

// Sizes in twips that the width calculation hands to the layout.
struct AnchosCalculados {
    std::vector<int> izquierdaCajas;  // search box i: left edge
    std::vector<int> anchoCajas;      // search box i: width
    int anchoLista = 0;
    int anchoPanel = 0;
    int anchoBarra = 0;
    int maximoBarra = 0;
    int anchoVentana = 0;
};
// The column lefts and widths (twips) and the screen width (twips).
AnchosCalculados CalculaAnchos(const std::vector<int>& izquierdas, const std::vector<int>& anchos, int anchoPantalla);

// Places of the controls after a resize, in twips.
struct Disposicion {
    int altoPanel = 0, altoLista = 0, anchoPanel = 0, anchoLista = 0;
    int topMarco = 0, topBarra = 0, anchoBarra = 0, anchoMarco = 0;
    int izqAceptar = 0, izqCancelar = 0, izqNueva = 0;
    int anchoAceptar = 0, anchoCancelar = 0;
    int anchoTitulo = 0;
};
struct MedidasVentana {
    int ancho = 0, alto = 0;
    int altoMarco = 0, altoBarra = 0;
    int anchoAceptar = 0, anchoCancelar = 0, anchoNuevo = 0;
    bool nuevaVisible = true;
};
Disposicion DisponeControles(const MedidasVentana& m);

class Lib_FrmCons3 : public QDialog, public MiembrosConsulta {
    Q_OBJECT

public:
    explicit Lib_FrmCons3(QWidget* parent = nullptr);
    ~Lib_FrmCons3() override;

    // ---- Public members (with those of MiembrosConsulta) -------------------------------------
    rt::Variant StkNivel1;
    rt::Variant StkNivel2;
    rt::Variant StkNivel3;
    rt::Variant StkNivel4;
    QString MuestraStock;
    QString ValoresDefault;
    bool CfgUsaConsultaLIKE = false;
    bool GrabarCfg = false;
    bool UsarUDBC = false;

    // ---- Public methods --------------------------------------------------------------------
    void CalcularAncho();
    void Leer(long Cdesde, long Cuantas);
    void Encolumnar();
    void OrdenarPorFecha(const QString& Cual);
    long Busqueda(int Clave, const QString& QueValor);
    short IndiceColumna(const QString& Columna);

    // The load: runs the statement and fills the window (again at every search).
    void Form_Load();
    // The unload: saves the widths when asked to, empties the list.
    void Form_Unload();
    bool Cargada() const { return cargada_; }

    // ---- Controls ----------------------------------------------------------------------------
    QLabel* Label1 = nullptr;
    QPushButton* CmdNuevo = nullptr;
    QPushButton* CmdTodos = nullptr;
    QWidget* picFields = nullptr;
    std::vector<QComboBox*> CmbSearch;
    QLabel* lblFieldName = nullptr;
    ctl::ListView* ListView1 = nullptr;
    QScrollBar* HScroll1 = nullptr;
    QFrame* Frame1 = nullptr;
    QPushButton* CmdAceptar = nullptr;
    QPushButton* cmdCancelar = nullptr;
    QPushButton* CmdNueva = nullptr;

    // Read by tests and the service.
    QString TablaConsulta() const { return tablaConsulta_; }
    QString SqlInicial() const { return sqlInicial_; }
    int IndiceBusqueda() const { return indiceBusqueda_; }

    // ---- Event handlers ----------------------------------------------------------------------
    void CmdAceptar_Click();
    void cmdCancelar_Click();
    void CmdNueva_Click();
    void CmdTodos_Click();
    void CmdNuevo_Click();
    void ListView1_DblClick();
    // `texto` is what the key types (empty for keys that type nothing). True when handled.
    bool ListView1_KeyDown(int KeyCode, int Shift, const QString& texto = {});
    void ListView1_ColumnClick(int columna);
    void CmbSearch_GotFocus(int Index);
    void CmbSearch_LostFocus(int Index);
    void CmbSearch_Change(int Index);
    bool CmbSearch_KeyDown(int Index, int KeyCode);
    // F12 on an article list; true when the key was consumed.
    bool Form_KeyDown(int KeyCode, int Shift);
    void MNU_Llena_Click() { llenar_ = QStringLiteral("-1"); }

    void reject() override;  // Esc: the cancel button

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void resizeEvent(QResizeEvent* evento) override;
    void closeEvent(QCloseEvent* evento) override;
    // The window opens with the focus in the first search box, ready for typing.
    void showEvent(QShowEvent* evento) override;

private:
    db::DB_Dll& BaseDatos();
    void CreaCajaBusqueda(int indice);
    QComboBox* Caja(int indice) const;
    QString ValorColumna(int fila, const QString& encabezado, QString& ultimo);
    void ReportaStockFaltante();
    void CantidadMas(int fila, double delta);
    void IngresaCantidad(int fila);
    int ColumnaCantidad();
    void NuevaSentenciaF5(int Index);
    void LeerAnchosColumnas();
    void GrabarAnchosColumnas();
    void Disponer();
    void SinParadasTapadas();
    void AlineaCajas();
    void MuestraCaja(const QComboBox& caja);
    int Twips(int pixeles) const;
    int Pixeles(int twips) const;

    std::unique_ptr<ado::Recordset> rsConsulta_;
    bool cargada_ = false;
    bool esConsultaArticulos_ = false;
    int indiceBusqueda_ = 0;
    QString sqlSinOrden_;
    QString sqlOrden_;
    QString sqlInicial_;
    QString tablaConsulta_;
    QString llenar_;
    int anchoVentanaTwips_ = 0;
    // The row of the search boxes inside picFields: as wide as the list's header shows, so that a box
    // is cut where the header cuts its column.
    QWidget* filaCajas_ = nullptr;
};

}  // namespace lookup
