#include "LectorBusqueda.h"

#include "AltaDirecta.h"
#include "BusquedaCodigo.h"
#include "platform/App.h"
#include "platform/RuntimeError.h"
#include "platform/VbText.h"

namespace lookup {

namespace {

// Opens the search's connection as the control opens its own: the named database as the default,
// a command time-out of 60 seconds.
void abre(ado::Connection& conexion, const QString& cadena)
{
    try {
        if (conexion.State() == ado::adStateOpen) conexion.Close();
    } catch (const rt::RuntimeError&) {}
    conexion.setConnectionString(cadena);
    conexion.Open(cadena, QString(), QString(), -1);
    try {
        conexion.setDefaultDatabase(BaseDeDatosDeConexion(cadena));
    } catch (const rt::RuntimeError&) {
        // No database part: the provider's own default stays, as when the control's open is ignored.
    }
    conexion.setCommandTimeout(60);
}

// A link found lost is opened again once, silently, and the statement read once more.
ado::Recordset leeReabriendo(ado::Connection& conexion, const QString& cadena, const QString& sentencia)
{
    try {
        return conexion.Execute(sentencia);
    } catch (const rt::RuntimeError&) {
        if (!EsConexionPerdida(conexion)) throw;
    }
    abre(conexion, cadena);
    return conexion.Execute(sentencia);
}

void abreSiHaceFalta(ado::Connection& conexion, const QString& cadena)
{
    try {
        if (conexion.State() != ado::adStateOpen || conexion.ConnectionString() != cadena) abre(conexion, cadena);
    } catch (const rt::RuntimeError&) {
        // Left closed: this search finds nothing and the next one tries again.
    }
}

// The rows of one search, columns read by position. A failing statement gives no rows, as the
// control passes over a failing search step.
RespuestaLectura lee(ado::Connection& conexion, const PedidoLectura& pedido)
{
    RespuestaLectura respuesta{pedido.numero, {}};
    if (conexion.State() != ado::adStateOpen) return respuesta;
    try {
        ado::Recordset rs = leeReabriendo(conexion, pedido.cadenaConexion, pedido.sentencia);
        if (!rs.isOpen() || rs.Eof()) return respuesta;
        // A result without the catalogue's columns (a price-list search on another table) lists nothing.
        const int descripcion = rs.data()->fieldIndex(pedido.campoDescripcion);
        const int codigo = rs.data()->fieldIndex(pedido.campoCodigo);
        if (descripcion < 0 || codigo < 0) return respuesta;
        respuesta.filas.reserve(static_cast<std::size_t>(std::max(0L, rs.RecordCount())));
        for (; !rs.Eof(); rs.MoveNext())
            respuesta.filas.push_back(
                {BusquedaCodigo::FieldVal(rs[descripcion]), BusquedaCodigo::FieldVal(rs[codigo])});
    } catch (const std::exception&) {
        respuesta.filas.clear();
    }
    return respuesta;
}

}  // namespace

QString BaseDeDatosDeConexion(const QString& cadena)
{
    const long desde = rt::InStr(cadena, QStringLiteral("database"), 1);
    if (desde == 0)
        throw rt::RuntimeError(rt::err::InvalidProcedureCall, QStringLiteral("Invalid procedure call or argument"));
    const long hasta = rt::InStr(desde, cadena, QStringLiteral(";"));
    QString parte = hasta > 0 ? rt::Mid(cadena, desde, hasta - desde + 1) : rt::Mid(cadena, desde);
    parte.remove(u';');
    return parte.mid(parte.indexOf(u'=') + 1).trimmed();
}

namespace {

// The readers alive now, each stopped by the program's end.
struct Lectores {
    std::mutex mutex;
    std::vector<LectorBusqueda*> vivos;
};

Lectores& lectores()
{
    static Lectores* const todos = new Lectores;  // never destroyed: a reader may go during static destruction
    return *todos;
}

// The readers alive, taken out of the list: the end stops each as its destruction would.
std::vector<LectorBusqueda*> SacaLectoresVivos()
{
    Lectores& l = lectores();
    const std::lock_guard lock(l.mutex);
    return std::exchange(l.vivos, {});
}

}  // namespace

LectorBusqueda::LectorBusqueda(Entrega entrega) : entrega_(std::move(entrega)), hilo_([this] { bucle(); })
{
    static const bool alTerminar = [] {
        rt::onEnd([] {
            for (LectorBusqueda* lector : SacaLectoresVivos()) lector->termina();
        });
        return true;
    }();
    (void)alTerminar;
    Lectores& l = lectores();
    const std::lock_guard lock(l.mutex);
    l.vivos.push_back(this);
}

LectorBusqueda::~LectorBusqueda()
{
    {
        Lectores& l = lectores();
        const std::lock_guard lock(l.mutex);
        std::erase(l.vivos, this);
    }
    termina();
}

void LectorBusqueda::termina()
{
    {
        const std::lock_guard lock(mutex_);
        fin_ = true;
    }
    hayPedido_.notify_all();
    hayRespuesta_.notify_all();
    if (hilo_.joinable()) hilo_.join();
}

void LectorBusqueda::pide(PedidoLectura pedido)
{
    {
        const std::lock_guard lock(mutex_);
        pendiente_ = std::move(pedido);
    }
    hayPedido_.notify_one();
    hayRespuesta_.notify_all();  // a wait for the request just replaced ends
}

bool LectorBusqueda::atendido(std::uint64_t numero) const
{
    return fin_ || (ultima_ && ultima_->numero >= numero) || enCurso_ > numero ||
           (pendiente_ && pendiente_->numero > numero);
}

RespuestaCompartida LectorBusqueda::espera(std::uint64_t numero)
{
    std::unique_lock lock(mutex_);
    hayRespuesta_.wait(lock, [&] { return atendido(numero); });
    return ultima_ && ultima_->numero == numero ? ultima_ : nullptr;
}

void LectorBusqueda::ajustaConexion(Ajuste ajuste)
{
    const std::lock_guard lock(mutex_);
    ajuste_ = std::move(ajuste);
}

void LectorBusqueda::bucle()
{
    ado::Connection conexion;  // opened, used and closed on this thread only
    for (;;) {
        PedidoLectura pedido;
        Ajuste ajuste;
        {
            std::unique_lock lock(mutex_);
            hayPedido_.wait(lock, [&] { return fin_ || pendiente_; });
            if (fin_) return;
            pedido = std::move(*pendiente_);
            pendiente_.reset();
            enCurso_ = pedido.numero;
            ajuste = std::exchange(ajuste_, nullptr);
        }
        abreSiHaceFalta(conexion, pedido.cadenaConexion);
        if (ajuste) ajuste(conexion);
        auto respuesta = std::make_shared<const RespuestaLectura>(lee(conexion, pedido));
        {
            const std::lock_guard lock(mutex_);
            ultima_ = respuesta;
            enCurso_ = 0;
        }
        hayRespuesta_.notify_all();
        entrega_(std::move(respuesta));
    }
}

}  // namespace lookup
