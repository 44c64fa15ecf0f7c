#pragma once
// The paged grid control: pages through the rows of one SELECT statement one database page at a
// time, with search, filters, ordering, a saved column choice and a workbook export. It keeps a
// database object of its own, opened from the connection its host gives it. Members, properties and
// events keep the control's original names; the statement texts are built in SentenciasGrilla.
#include "SentenciasGrilla.h"
#include "platform/Variant.h"
#include "platform/controls/FlexGrid.h"

#include <QFrame>
#include <QMap>
#include <QString>
#include <QVariant>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <optional>

class QComboBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QPushButton;
class QToolBar;
class QToolButton;
class QAction;

namespace ado {
class Recordset;
}
namespace ctl {
class StatusBar;
}
namespace db {
class DB_Dll;
}
namespace zz {
class Utilidades;
}

namespace grid {

class PaginasModelo;

// Positions and sizes in twips, as the design gives them.
struct CajaTwips {
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
};

// The host's stored settings of the control, read and written by key.
class BolsaPropiedades {
public:
    bool contiene(const QString& clave) const { return valores_.contains(clave.toLower()); }
    QVariant lee(const QString& clave, const QVariant& porDefecto = {}) const;
    void escribe(const QString& clave, const QVariant& valor, const QVariant& porDefecto = {});
    const QStringList& orden() const { return orden_; }

private:
    QMap<QString, QVariant> valores_;
    QStringList orden_;
};

// The connection values a host hands to the control's own database object.
struct ParametrosConexionGrilla {
    QString Servidor;
    QString Base;
    QString Usuario;
    QString Clave;
    QString Proveedor;
};

class VxDbGridUDB : public QWidget {
    Q_OBJECT
    // Reached by name by the form memory, which keeps a window's page size and column choice.
    Q_PROPERTY(qint64 PageSize READ PageSize WRITE setPageSize)
    Q_PROPERTY(QString CamposSel READ CamposSel WRITE setCamposSel)

public:
    explicit VxDbGridUDB(QWidget* parent = nullptr);
    ~VxDbGridUDB() override;

    // ---- Public variables --------------------------------------------------------------------
    ctl::FlexGrid* MsFlexGrid = nullptr;
    QLineEdit* TxtEdit = nullptr;
    QString pConnString;
    bool pColorIntercalado = false;
    // The control's own connection, opened from these when pConnString is empty.
    void FijaParametrosConexion(const ParametrosConexionGrilla& parametros);

    // ---- Methods -----------------------------------------------------------------------------
    void LoadVxDBGrid();
    QString EquiCampo(const QString& Campo, bool Equivalencia) const;
    void Inicializa();
    void LeerCampos();
    void GrabaCampos();
    void ImgOrdenAsc_Click();
    void ImgOrdenDesc_Click();
    void CargarGrid();
    void AsignarOrdinal();
    void AjustarColumnas();
    void CargarPagina(qint64 Cual);
    void CargarPaginas();
    void CargarCampos();

    // ---- Properties --------------------------------------------------------------------------
    QString ConString() const { return pConnString; }
    void setConString(const QString& valor);
    QString sql() const { return sql_; }
    void setSql(const QString& valor);
    QString PrimaryKey() const { return PrimaryKey_; }
    void setPrimaryKey(const QString& valor);
    short Find() const { return Find_; }
    void setFind(short valor);
    short Order() const { return Order_; }
    void setOrder(short valor);
    long AlignCommandBar() const { return AlignCommandBar_; }
    void setAlignCommandBar(long valor);
    long AlignFilterBar() const { return AlignFilterBar_; }
    void setAlignFilterBar(long valor);
    qint64 PageSize() const { return PageSize_; }
    void setPageSize(qint64 valor);
    bool AnchoColFijo() const { return AnchoColFijo_; }
    void setAnchoColFijo(bool valor);
    QString CamposSel() const { return CamposSel_; }
    void setCamposSel(const QString& valor);
    QString Campos() const { return Campos_; }
    void setCampos(const QString& valor);
    QString OrdinalSel() const { return OrdinalSel_; }
    void setOrdinalSel(const QString& valor);
    bool Columnas() const { return Columnas_; }
    void setColumnas(bool valor);
    bool OcultarOrdenar() const { return OcultarOrdenar_; }
    void setOcultarOrdenar(bool valor);
    QString OrderBy() const { return OrderBy_; }
    void setOrderBy(const QString& valor);
    short OrdenSent() const { return OrdenSent_; }
    void setOrdenSent(short valor);
    qint64 PaginaActual() const { return PaginaActual_; }
    // Whether the toolbar's workbook export writes every row of the statement (with the filter and
    // order in force) instead of the page in view; off unless the host asks for it.
    bool ExportaConsultaCompleta() const { return ExportaConsultaCompleta_; }
    void setExportaConsultaCompleta(bool valor) { ExportaConsultaCompleta_ = valor; }
    // Every row of the statement in a workbook, laid out as the page shows it; the workbook written,
    // or "" when the rows could not be read or the workbook not written.
    QString ExportaConsulta();
    qint64 UltimaPagina() const { return UltimaPagina_; }
    short FormatDate() const { return FormatDate_; }
    void setFormatDate(short valor);
    // How the host shows the values of one column (named as the statement names it, letter case
    // ignored), on the page and in the whole-query workbook: the workbench's amounts as money. Null
    // values stay blank; other columns show their text.
    void FormatoColumna(const QString& campo, std::function<QString(const rt::Variant&)> formato);

    // Stored properties: read when the host window is made, written when its design is saved;
    // first placement on a host sets the design defaults.
    void LeePropiedades(const BolsaPropiedades& bolsa);
    void GrabaPropiedades(BolsaPropiedades& bolsa) const;
    void ValoresIniciales();

    // ---- State read by hosts and tests -------------------------------------------------------
    qint64 TotalRegistros() const { return TotalRegistros_; }
    QString CamposLista() const { return CamposLista_; }
    QString CamposElegidos() const { return CamposElegidos_; }
    QString FiltroBusqueda() const { return FiltroBusqueda_; }
    QString CondicionWhere() const { return CondicionWhere_; }
    QString ColumnasFecha() const { return ColumnasFecha_; }
    QString OrigenSQL() const { return OrigenSQL_; }
    const Equivalencias& EquivalenciasCampos() const { return Equivalencias_; }
    // The last page statement and count statement run.
    QString UltimaSentenciaPagina() const { return ultimaPagina_; }
    QString UltimaSentenciaConteo() const { return ultimoConteo_; }
    db::DB_Dll& DBGrilla();
    Dialecto DialectoPaginacion();

    // The program's command line as the saved column choice keys it (tests set their own).
    static void FijaLineaComandos(const std::optional<QString>& linea);

    // ---- Inner controls ----------------------------------------------------------------------
    ctl::FlexGrid* MSFlexGrid1 = nullptr;
    QLineEdit* txtEdit1 = nullptr;
    QFrame* FrmFiltros = nullptr;
    QLabel* Label1 = nullptr;
    QComboBox* CboRegistros = nullptr;
    QLabel* Label2 = nullptr;
    QComboBox* CboFiltroCampo = nullptr;
    QLineEdit* txtBuscar = nullptr;
    QToolBar* Toolbar1 = nullptr;
    QFrame* FrmComandos = nullptr;
    QToolButton* cmdPrimero = nullptr;
    QToolButton* cmdAnterior = nullptr;
    QToolButton* cmdSiguiente = nullptr;
    QToolButton* cmdUltimo = nullptr;
    QFrame* Shape1 = nullptr;
    QLabel* lblPaginas = nullptr;
    QLabel* lblPagSelect = nullptr;
    QComboBox* cboPagSelect = nullptr;
    QToolBar* Toolbar2 = nullptr;
    QToolButton* ImgOrdenAsc = nullptr;
    QToolButton* ImgOrdenDesc = nullptr;
    QToolButton* ImgOrdenN = nullptr;
    QPushButton* cmdColumnas = nullptr;
    ctl::StatusBar* StatusBar1 = nullptr;
    QProgressBar* Pbar = nullptr;
    QPushButton* CmdCancel = nullptr;

    // Toolbar buttons by key (letter case ignored) and the two menus, entries 1 and 2.
    QToolButton* BotonBarra(const QString& clave) const;
    QString TextoMenuBuscar(int entrada) const;
    QString TextoMenuOrden(int entrada) const;
    void Toolbar1_ButtonClick(const QString& clave);
    void Toolbar1_ButtonMenuClick(int entrada);
    void Toolbar2_ButtonMenuClick(int entrada);
    void cmdColumnas_Click();
    // The names of the columns the grid shows now, comma-separated, for the chooser to tick.
    QString ColumnasMostradas() const;
    void ImgOrdenN_Click();
    // A key in the page-size box: true when the box must not have it.
    bool TeclaTamanioPagina(const QKeyEvent& tecla);
    // The typed page size confirmed with Enter.
    void ConfirmaTamanioPagina();
    void BuscarTexto();

    // Design geometry in twips, and the layout that follows the control's size.
    CajaTwips Caja(const QWidget* control) const;
    void Disponer(int anchoTwips, int altoTwips);
    // Captions wider or taller than their design place in the current fonts take the room they need.
    void AcomodaTextos();

signals:
    void PaginaCargada(qint64& PageNumber);
    void ColumnasAjustadas();
    void MsFlexGridClick();
    void MsFlexGridDblClick();
    void MsFlexGridGotFocus();
    void MsFlexGridLostFocus();
    void MsFlexGridEnterCell();
    void MSFlexGridKeyDown(short& KeyCode, short& Shift);
    void MSFlexGridKeyPress(short& KeyAscii);
    void MSFlexGridLeaveCell();
    void MSFlexGridMouseDown(short& Button, short& Shift, float& x, float& Y);
    void MSFlexGridRowColChange();
    void MSFlexGridKeyUp(short& KeyCode, short& Shift);
    void txtEditChange();
    void txtEditClick();
    void txtEditDblClick();
    void txtEditGotFocus();
    void txtEditLostFocus();
    void txtEditKeyDown(short& KeyCode, short& Shift);
    void txtEditKeyPress(short& KeyAscii);
    void txtEditMouseDown(short& Button, short& Shift, float& x, float& Y);
    // The container's notice that a stored property changed.
    void PropertyChanged(const QString& clave);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void CreaControles();
    void CreaBarraFiltros();
    void CreaBarraComandos();
    void FijaOrdenTabulacion();
    void ConectaRelevos();
    void Coloca(QWidget* control, const CajaTwips& caja);
    // Lays out the bars' controls in the fonts in force; true when a bar's height changed.
    bool AcomodaBarras();
    void AcomodaAnchos();
    // Places the bar's controls top to bottom; returns how much taller than its design the bar must
    // be, in twips. `vistaArriba` and `vistaAbajo` bound the part of the bar in sight.
    int AcomodaAltos(QWidget& barra, int vistaArriba, int vistaAbajo);
    // The height, in pixels, a control of a bar takes in its font: never less than its design's.
    int AltoEnFuente(const QWidget& control) const;
    // Where a control of a bar `alto` pixels tall stands in its font, from the bar's top.
    int ArribaEnFuente(const QWidget& control, int alto) const;
    // The side of a sort picture in its font, in pixels: never less than its design's height.
    int LadoDeOrden() const;
    // A property's Let: stores the value, then tells the container under the property's key.
    template <typename T>
    void Asigna(T& miembro, const T& valor, const QString& clave)
    {
        miembro = valor;
        emit PropertyChanged(clave);
    }
    void MarcaMenu(QMenu* menu, short valor);
    void MenuElegido(QMenu* menu, int entrada, short& modo);

    void DesarmaCampos();
    QString ArmarCampos(const QString& lista) const;
    void ArmarOrden();
    void ArmarWhere();
    sentencias::Paginacion DatosPaginacion();
    void MostrarPagina();
    void ActualizarControles();
    void LlenaListaPaginas(qint64 paginas);
    void SeleccionaPagina(qint64 indice);
    void cboPagSelect_Click();
    void CboRegistros_Click();
    void PaginaSinFilas(const QStringList& nombres);
    void VaciaListaDeCampos();
    void TomaListaDeCampos(sentencias::ListaDeCampos lista);
    void CuentaRegistros(ado::Recordset& rs);
    void EncabezadosSinFilas(const QStringList& nombres);
    QString TextoABuscar(const QString& C) const;
    void MarcaCoincidencias(const QString& X, const QString& C, bool todos);
    sentencias::ColumnaBusqueda ColumnaDeBusqueda(const QString& nombre, qint64 posicion) const;
    bool AgregaCondicionBusqueda(const QString& X, const QString& C, bool todos);
    void TeclaGrilla(short& KeyCode, short& Shift);
    void Avanza(int cambio);
    int AnchoTexto(int letras) const;
    void Progreso(int valor);
    QString FormularioGuardado();
    QString EleccionGuardadaValida(const QString& guardada) const;
    void RevisaCamposSel();
    QString ListaDeSeleccion();

    std::unique_ptr<db::DB_Dll> DBGrilla_;
    std::unique_ptr<zz::Utilidades> UtilGrilla_;
    PaginasModelo* paginas_ = nullptr;
    QMenu* menuBuscar_ = nullptr;
    QMenu* menuOrden_ = nullptr;
    QMap<QString, QToolButton*> botones_;
    QMap<const QWidget*, CajaTwips> cajas_;
    // How much taller than their design the bars are in the fonts in force, in twips, and the grid's
    // top as the alignments leave it in the design's fonts.
    int creceFiltros_ = 0;
    int creceComandos_ = 0;
    int arribaGrilla_ = 0;
    std::optional<ParametrosConexionGrilla> parametros_;

    short OrdenSent_ = 0;
    QString sql_;
    QString PrimaryKey_;
    qint64 TotalRegistros_ = 0;
    qint64 PaginaActual_ = 1;
    qint64 UltimaPagina_ = 0;
    QString Campos_;
    QString CamposLista_;
    QString CamposElegidos_;
    QString CamposSel_;
    // A choice set from outside (the form memory, the stored design) is any user's text: it waits here
    // until the statement's columns are known, and only what names them ever reaches a statement.
    bool CamposSelPorRevisar_ = false;
    QString OrdinalSel_;
    QString FiltroBusqueda_;
    short Find_ = 0;
    short Order_ = 0;
    QString OrderBy_;
    int ColumnaOrden_ = 0;
    QString CondicionWhere_;
    long AlignCommandBar_ = 0;
    long AlignFilterBar_ = 0;
    bool AnchoColFijo_ = false;
    qint64 PageSize_ = 0;
    bool Columnas_ = false;
    bool OcultarOrdenar_ = false;
    bool CambiandoRegistros_ = false;
    QString ColumnasFecha_;
    QString OrigenSQL_;
    short FormatDate_ = 0;
    std::map<QString, std::function<QString(const rt::Variant&)>> FormatosColumna_;  // by upper-case name
    bool CancelarCarga_ = false;
    Equivalencias Equivalencias_;
    // The statement's columns as the last discovery found them: a stored choice may name only these.
    std::vector<sentencias::ColumnaDescubierta> Descubiertas_;
    short PulsacionesArriba_ = 0;
    short PulsacionesAbajo_ = 0;
    bool cargandoPagina_ = false;
    bool ExportaConsultaCompleta_ = false;

    QString ultimaPagina_;
    QString ultimoConteo_;
};

}  // namespace grid
