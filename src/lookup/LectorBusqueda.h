#pragma once
// The code-lookup control's search reads on a thread of their own, so a slow statement never holds
// up the typing. The thread owns its connection, opened there from the control's connection string
// (a connection serves only the thread that opened it), runs only the newest request it was given
// (a request still waiting is dropped when a newer one comes) and hands the rows back as plain texts.
#include "platform/data/Connection.h"

#include <QString>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace lookup {

// The database named in a connection string: the text after the first "=" of its "database" part;
// raises "Invalid procedure call or argument" when there is no such part.
QString BaseDeDatosDeConexion(const QString& cadena);

struct FilaBusqueda {
    QString descripcion;
    QString codigo;
};

struct PedidoLectura {
    std::uint64_t numero = 0;  // grows with every request of one control
    QString cadenaConexion;
    QString sentencia;
    QString campoDescripcion;
    QString campoCodigo;
};

struct RespuestaLectura {
    std::uint64_t numero = 0;
    std::vector<FilaBusqueda> filas;  // none when the statement failed
};
using RespuestaCompartida = std::shared_ptr<const RespuestaLectura>;

class LectorBusqueda {
public:
    // Runs on the reading thread with every answer; it hands the answer over to its own thread (a
    // queued call) and returns.
    using Entrega = std::function<void(RespuestaCompartida)>;
    using Ajuste = std::function<void(ado::Connection&)>;

    // The program's end (rt::End) stops every reader as its destruction does: its thread closes its
    // connection before the process ends, though the control that holds the reader is never destroyed.
    explicit LectorBusqueda(Entrega entrega);
    // Drops a request still waiting and waits for the statement in flight, if any, to end.
    ~LectorBusqueda();
    LectorBusqueda(const LectorBusqueda&) = delete;
    LectorBusqueda& operator=(const LectorBusqueda&) = delete;

    void pide(PedidoLectura pedido);
    // Blocks until the answer to request `numero` is ready. Nothing when a newer request took its
    // place before it ran.
    RespuestaCompartida espera(std::uint64_t numero);
    // Test seam: runs on the reading thread over its connection, once, before its next statement.
    void ajustaConexion(Ajuste ajuste);

private:
    // Drops a request still waiting, waits for the statement in flight and lets the thread end.
    void termina();
    void bucle();
    bool atendido(std::uint64_t numero) const;  // with the mutex held

    Entrega entrega_;
    std::mutex mutex_;
    std::condition_variable hayPedido_;
    std::condition_variable hayRespuesta_;
    std::optional<PedidoLectura> pendiente_;
    std::uint64_t enCurso_ = 0;
    RespuestaCompartida ultima_;
    Ajuste ajuste_;
    bool fin_ = false;
    std::thread hilo_;  // last: it starts once everything above exists
};

}  // namespace lookup
