#pragma once
// The code-lookup control: a search box beside a host's code field with a list of matches from the
// table the host names, accept / add / clear images, direct addition of rows to simple code tables
// and a month calendar for date fields. It works over a database connection of its own, opened from
// the connection string the host sets, and hands the chosen code over in `codigo` with the event
// CodigoObtenido.
#include "platform/RuntimeError.h"
#include "platform/Variant.h"
#include "platform/data/Connection.h"

#include <QString>
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class QButtonGroup;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QTimer;
class QToolButton;

namespace lookup {

class LectorBusqueda;
struct RespuestaLectura;

// The date mask on a text of the form dd/mm/yyyy: a digit is written at the caret (skipping the
// slashes), Backspace blanks the character before it, Enter empties a text that is no valid date,
// other keys do nothing; `KeyAscii` ends 0 (the key is consumed). `selStart` is the caret.
void MascaraFecha(QString& texto, int& selStart, int maxLength, int& KeyAscii);

class BusquedaCodigo : public QWidget {
    Q_OBJECT

public:
    explicit BusquedaCodigo(QWidget* parent = nullptr);
    ~BusquedaCodigo() override;

    // ---- Public variables, in slot order ------------------------------------------------------
    QString Buscar;
    QString TextoIngresado;
    QString codigo;
    QString CodigoNoConfirmado;
    QString CodigoAnt;
    QString idLista;
    QString Cuenta;
    QString Usuario;
    QString TablaEspecial;
    QString CampoEspecial;
    QString CodigoEspecial;
    bool DeshabilitarBCArticulos = false;
    bool DeshabilitarBCTodos = false;
    QString FechaCalendario;

    // ---- Properties ---------------------------------------------------------------------------
    QString gConnString() const { return connString_; }
    void setGConnString(const QString& valor) { connString_ = valor; }
    QString ConnString() const { return connString_; }
    void setConnString(const QString& valor) { connString_ = valor; }
    QString Tabla() const { return tabla_; }
    void setTabla(const QString& valor) { tabla_ = valor; }
    long SelStartInicial() const { return selStartInicial_; }
    void setSelStartInicial(long valor) { selStartInicial_ = valor; }

    // ---- Methods ------------------------------------------------------------------------------
    bool AltaDisponible();
    bool BusquedaDisponible(QString& TB);
    bool BusquedaDisponible(const QString& TB);
    void CargarCalendario();
    void AbrirConexion();
    void Busqueda();
    void ObtieneCodigo(bool DesdeTxt);
    // Shows "Ha ocurrido el Siguiente Error (n) text" titled "<source>[ - Rutina] Aviso al operador!!! "
    // and returns the button pressed; an error numbered 0 shows nothing and gives 0. No log line.
    int TratamientoErrores(const rt::RuntimeError& error, std::optional<int> Botones = std::nullopt,
                           const QString& Rutina = {});
    static QString FieldVal(const rt::Variant& recFieldVal);
    void ClsDatosOk(QLineEdit& Textos, int& KeyAscii);
    int IndCaption(const QString& Caption) const;
    void CargarMesAño();
    void ArmarAlmanaque(const rt::Variant& Mes, const rt::Variant& año);
    void Seleccionar(int DIA, bool Asignar);
    QString sp_Cfg(const QString& Campo, QString& ValorAux);

    // ---- Constituent controls -----------------------------------------------------------------
    QLineEdit* TxtBusqueda = nullptr;
    QListWidget* LstBusqueda = nullptr;
    QToolButton* IMGOK = nullptr;
    QToolButton* imgMas = nullptr;
    QToolButton* ImgX = nullptr;
    QFrame* Calendar = nullptr;
    QComboBox* CmbMes = nullptr;
    QComboBox* CmbAño = nullptr;
    std::array<QToolButton*, 42> OptDia{};
    std::array<QLabel*, 7> LblDesc{};

    // ---- Plumbing -----------------------------------------------------------------------------
    ado::Connection& Conexion() { return conexion_; }  // tests inject faults through it
    bool ConexionAbierta() const { return conexionAbierta_; }
    // Typing runs one search after a pause of this many milliseconds (0: at every change).
    void setEsperaBusqueda(int milisegundos);
    // The search's statement runs on a thread of its own, over a connection of its own, and the list
    // is filled when its answer comes back to this thread (only the answer to the newest text is
    // used). This runs a search still waiting for the pause and blocks until the list holds the
    // answer to the text shown: Enter, Down and a host that reads the list right after `Busqueda`.
    void completaBusqueda();
    // Test seam: runs on the search's thread over the search's connection, once, before its next
    // statement (fault hooks, a lost link).
    void ajustaConexionBusqueda(std::function<void(ado::Connection&)> ajuste);
    int codigoAncho() const { return anchoCodigo_; }
    QString campoCodigo() const { return campoCodigo_; }
    QString campoDescripcion() const { return campoDescripcion_; }
    QString filtroBusqueda() const { return filtroBusqueda_; }
    QString ultimaSentencia() const { return ultimaSentencia_; }

signals:
    void CodigoObtenido();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void construyeCalendario();
    void EstableceApariencia();
    void Disponer();
    bool enModoFecha() const;
    void restriccionVendedor();
    // A read on the control's connection; a link found lost is opened again once, silently.
    ado::Recordset lee(const QString& sentencia);
    void olvidaConexionPerdida();
    void reabreSiSePerdio();
    LectorBusqueda& lector();
    void pideLectura(const QString& sentencia);
    void recibeRespuesta(const RespuestaLectura& respuesta);
    void pintaCelda(int indice, long color);

    // Handlers.
    void TxtBusqueda_Change();
    void TxtBusqueda_GotFocus();
    void TxtBusqueda_KeyDown(int KeyCode);
    void TxtBusqueda_KeyPress(int KeyAscii);
    void TxtBusqueda_Enter();
    void LstBusqueda_Click();
    void LstBusqueda_DblClick();
    void LstBusqueda_KeyUp(int KeyCode);
    void IMGOK_Click();
    void ImgX_Click();
    void imgMas_Click();
    void EscapeDelControl();
    void OptDia_Click(int indice);
    void OptDia_DblClick(int indice);
    void CmbMesAño_Click();
    QString fechaDeCelda(int indice) const;
    void buscaPendiente();

    QString connString_;
    QString tabla_;
    long selStartInicial_ = 0;
    ado::Connection conexion_;
    bool conexionAbierta_ = false;
    bool conexionPerdida_ = false;  // the next read opens the connection again
    QString campoCodigo_;
    QString campoDescripcion_;
    QString filtroBusqueda_;
    bool omitirBusqueda_ = false;
    int anchoCodigo_ = 0;
    bool calendarioListo_ = false;
    bool cargandoCalendario_ = false;
    QString ultimaSentencia_;
    QTimer* espera_ = nullptr;
    QButtonGroup* grupoDias_ = nullptr;
    std::uint64_t ultimoPedido_ = 0;
    std::uint64_t pedidoVigente_ = 0;         // the search whose answer the list waits for; 0: none
    std::unique_ptr<LectorBusqueda> lector_;  // made by the first search
};

}  // namespace lookup
