#pragma once
// The article registration window: a host sets a few public members, shows it modally and reads the
// results after it hides. The user scans or types a barcode; the window loads the article or fills
// what the master services know; each field is checked when it is confirmed or left; F2 saves
// through the data side (GrabacionArticulo), F5 looks up, F7 asks the master base, Esc cancels.
// It implements the interface through which the article services fill it.
#include "article_services/FormularioArticulo.h"
#include "article_services/ServicioProductos.h"
#include "articles/ConfigArticulo.h"
#include "articles/GrabacionArticulo.h"
#include "platform/Currency.h"
#include "platform/data/Recordset.h"

#include <QDialog>
#include <QImage>
#include <array>
#include <memory>
#include <optional>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace ui {
class UtilKor;
}
namespace zz {
class DialogoArchivo;
}

namespace articulos {

class FrmArtAlta : public QDialog, public artsvc::FormularioArticulo {
    Q_OBJECT
public:
    explicit FrmArtAlta(QWidget* parent = nullptr);
    ~FrmArtAlta() override;

    // ---- Public members (the host's interface) -----------------------------------------------------
    bool pAceptar = false;
    QString CodArtNuevo;
    QString pIdLista;
    bool DesdeConsulta = false;
    bool AutoSearch = false;
    QString EANToSearh;
    bool pOnlySearch = false;
    bool pAccept = false;
    QString pEAN;
    // The product lookup's client: its members are the window's pDescription, Description, ...
    artsvc::ServicioProductos Servicio;

    // ---- Operations ----------------------------------------------------------------------------------
    void AsignarDatos();
    void AsignarFoto(const QString& Imagen);
    void PonerCodigo();
    void ActualizarDatos();
    void AltaArticulos();
    void CmdAlta_Click();
    void cmdCancelar_Click();
    void CmdMaestro_Click();
    void cargarbotones();
    void CampoValida(QLineEdit* texto);
    void EnfocaProveedor();
    void VerRelacion();
    // The caption of a description label with nothing to describe.
    static QString SinDescripcion() { return QStringLiteral("..."); }
    void Consultar();
    // The picture commands.
    void CmdBuscar1_Click();
    void CmdPegar_Click();
    void CmdQuitar1_Click();
    void CmdGoogle_Click();
    // The offer list's double click on row `fila` (from 0; -1 for none).
    void AbreOferta(int fila);

    // ---- artsvc::FormularioArticulo ---------------------------------------------------------------------
    void Inicializa() override;
    QString ElCodigo(const QString& tabla, const QString& descripcion) override;
    QString TextoCampo(const QString& campo) const override;
    void FijaTextoCampo(const QString& campo, const QString& texto) override;
    void FijaDescripcionTecleada(const QString& campo, const QString& texto) override;
    void FijaEtiquetaDescripcion(const QString& campo, const QString& texto) override;
    void FijaCodigoConsultado(const QString& codigo) override;
    void MuestraProceso(const QString& texto, const QColor& fondo = {}) override;
    void MuestraMensaje(const QString& texto) override;
    int ValorBaseMaestra() const override;
    void IndicaEspera(bool esperando) override;
    void MuestraImagenAjustada(const QImage& imagen) override;
    void MuestraImagenNatural(const QImage& imagen) override;
    void LimpiaPrecios() override;
    void AgregaFilaPrecio(const QStringList& columnas) override;
    void PaintListviewItem(int fila, long color, bool negrita) override;

    // ---- Controls, by the names the window's code uses ---------------------------------------------------
    std::array<QLineEdit*, 14> txtFields{};
    std::array<QLineEdit*, 4> TxtDesc{};
    std::array<QLabel*, 5> lblDesc{};
    std::array<QCheckBox*, 2> ChkFields{};
    QCheckBox* ChkLimpiar = nullptr;
    QCheckBox* ChkControlPrecios = nullptr;
    QCheckBox* ChkOrdenDP = nullptr;
    QCheckBox* ChkBuscarImagen = nullptr;
    QCheckBox* ChkBaseMaestra = nullptr;
    QPushButton* CmdAlta = nullptr;
    QPushButton* cmdCancelar = nullptr;
    QPushButton* CmdMaestro = nullptr;
    QPushButton* CmdConsultar = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* CmdBuscar1 = nullptr;
    QPushButton* CmdPegar = nullptr;
    QPushButton* CmdQuitar1 = nullptr;
    QPushButton* CmdGoogle = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label9 = nullptr;
    QLabel* LblProceso = nullptr;
    QLabel* LblLista = nullptr;
    QLabel* lblPreciosIva = nullptr;
    QLabel* lblMensaje = nullptr;
    QLabel* PicLogo = nullptr;
    QTreeWidget* ListView1 = nullptr;
    ui::UtilKor* UtilKor1 = nullptr;

    // State the tests read.
    bool HuboError() const { return HuboError_; }
    bool ArticuloCargado() const { return ArticuloCargado_; }
    std::optional<bool> NuevoArticulo() const { return NuevoArticulo_; }
    bool Grabando() const { return Grabando_; }
    int LargoCodigo() const { return LargoCodigo_; }
    rt::Currency PrecioAnterior() const { return PrecioAnterior_; }
    rt::Currency CostoAnterior() const { return CostoAnterior_; }
    const QImage& imglogo() const { return imglogo_; }
    QString CarpetaImagenes() const { return CarpetaImagenes_; }
    // The search service's address; the description is added as the value of q.
    static QString DireccionBusqueda();

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void showEvent(QShowEvent* evento) override;
    void changeEvent(QEvent* evento) override;
    void closeEvent(QCloseEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;
    void reject() override;

private:
    void ArmaControles();
    void Form_Load();
    void Form_Activate();
    void Form_Unload();
    void ConectaInterruptores();
    void GrabaLimpiar();
    QString SeccionLimpiar() const;
    bool TeclaVentana(int codigo);
    int IndiceDe(const QObject* objeto) const;
    void CampoFoco(int indice);
    void CampoPierdeFoco(int indice, Qt::FocusReason razon);
    bool CampoTecla(int indice, int codigo);
    int Mensaje(const QString& texto, int botones, const QString& titulo);
    QLineEdit* Campo(const QString& dataField) const;
    QLineEdit* Desc(const QString& dataField) const;
    QLabel* Etiqueta(const QString& dataField) const;
    QCheckBox* Chk(const QString& dataField) const;
    void RecalcularPrecios(const QString& Campo, bool DesdeUtilidad);
    DatosArticulo Datos() const;
    void TomaDatos(const DatosArticulo& d);
    void Graba(bool alta);
    void LimpiaImagen();
    // Field rules of CampoValida.
    void ValidaCodigoBarras(const QString& t);
    bool LeeArticuloPorCodigoBarras(const QString& t);
    void ValidaCodigoRelacionado(QLineEdit* texto, const QString& t);
    void ValidaCuentaProveedor(QLineEdit* texto, const QString& t);
    void ValidaCodigoProveedor(const QString& t);
    void CopiaDescripciones();
    void EnfocaTrasValidar(QWidget* control);
    void OrdenaTabulacion();
    void MuestraAvisoInexistente(bool inexistente);
    void AjustaAlturaBarra();
    // The design data of the control arrays, read once the controls exist.
    void LeeDisenio();
    QString DataFieldDe(const QLineEdit* campo) const;
    void BuscaColumnasDeFila();
    void LlenaCamposDesdeFila(std::optional<QString>& precio);
    static void PonTexto(QLineEdit* campo, const QString& texto);
    QString ValidaTasa(const QString& t);
    QString ValidaImporte(const QString& dataField, const QString& t, rt::Currency& anterior, const char* mensaje);

    // Each control's DataField (and the Tag of fields and labels) as the window made them: a property
    // read by name searches the control's whole property table, and confirming one barcode finds
    // fields by name a few dozen times.
    struct Disenio {
        std::array<QString, 14> campos;
        std::array<QString, 4> descripciones;
        std::array<QString, 5> etiquetas;
        std::array<QString, 2> casillas;
    };
    Disenio disenio_;
    // What the description labels read, label by label and field by field in index order: the pairs
    // of a label and a coded field with the same data field, with the table, the column and the key
    // column their description is read from.
    struct Relacion {
        std::size_t etiqueta;
        std::size_t campo;
        QString tabla;
        QString columna;
        QString clave;
    };
    std::vector<Relacion> relaciones_;
    // The fields the loading and the price steps name at every barcode, found by name once.
    struct CamposNombrados {
        QLineEdit* IdArticulo = nullptr;
        QLineEdit* Costo = nullptr;
        QLineEdit* Precio = nullptr;
        QLineEdit* TasaIva = nullptr;
        QLineEdit* Utilidad = nullptr;
        QCheckBox* Exento = nullptr;
    };
    CamposNombrados nombrados_;
    // The article row's column of each entry field (-1: none), for the column list kept beside it.
    ado::FieldList columnasVistas_;
    std::array<int, 14> columnaDeCampo_{};
    std::array<int, 2> columnaDeCasilla_{};
    struct ColumnasFila {
        int Descripcion = -1;
        int IdArticulo = -1;
        int RutaImagen = -1;
        int codigobarra = -1;
    };
    ColumnasFila columnasFila_;

    bool cargado_ = false;
    bool cerrando_ = false;
    int enMensaje_ = 0;  // message boxes open: focus moves they cause validate nothing
    // A field left by Tab or Shift+Tab: its check runs, but the focus goes where the key sends it.
    bool saleConTab_ = false;
    std::array<bool, 14> pendiente_{};
    int IndiceCampoActual = 8;
    bool HuboError_ = false;
    ado::Recordset RsArticulo;
    std::optional<bool> NuevoArticulo_;
    bool ArticuloCargado_ = false;
    bool Grabando_ = false;
    QString CarpetaImagenes_;
    int LargoCodigo_ = 5;
    rt::Currency PrecioAnterior_;
    rt::Currency CostoAnterior_;
    rt::Currency AlicuotaIva;
    QString ClasePrecio = QStringLiteral("1");
    ConfigArticulo cfg_;
    QImage imglogo_;
    QString tipImagen_;
    std::unique_ptr<zz::DialogoArchivo> DialogoImagen;
};

}  // namespace articulos
