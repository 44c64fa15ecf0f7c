#pragma once
// A small SQL Server peer for the tests: it speaks TDS 7.x on 127.0.0.1 (a free port) on a thread of
// its own, so a client that blocks in its socket calls (FreeTDS under QODBC) can talk to it from the
// test's thread. Pre-login (no encryption), login (checks the user and password it was given and
// refuses others with error 18456), SQL batches and attention. A batch is compiled whole by the
// project's own T-SQL translation (one that does not compile runs nothing, error 102) and then run
// on an embedded database one statement at a time, as the server does: each statement's answer
// carries the tokens a SQL Server sends (column metadata with SQL Server types, rows, DONE with its
// row count and "more" flag, ERROR with the native number, INFO 3621 after a statement ended by a
// constraint or truncation, ENVCHANGE for the database and for a transaction's begin, commit and
// rollback). A failing statement ends the batch as its error class does on the server: constraint,
// truncation and most errors end only the statement; a missing table or column ends the batch and
// keeps the transaction; a conversion error or deadlock ends the batch and rolls the transaction
// back. A batch of "SELECT @@TRANCOUNT" alone reads the session's count. Transaction manager requests
// (a client's own begin, commit and rollback, as an ODBC driver sends them) run on the session's
// connection. Application locks (sp_getapplock, sp_releaseapplock, and the checked form "DECLARE @r
// int EXEC @r = sp_getapplock ... IF @r < 0 RAISERROR(...)") are kept per resource and session and
// released with their transaction or session; a lock held by another session is refused at once as
// a time-out, since the peer cannot keep one session waiting while it answers the others. Remote
// procedure calls answer the catalogue procedures a driver asks for its table and column lists, and
// the server's procedures that carry a statement with bound values (sp_executesql, sp_prepare,
// sp_prepexec, sp_execute, sp_unprepare): each value is written into the statement as its T-SQL
// literal and the statement runs as a batch, the handle of a prepared one coming back as an output
// value. The indexed views of a server's script are taken as plain views (the file has no indexed
// views), and ALTER VIEW replaces a view. The wire format is the protocol's published documentation.
#include <QByteArray>
#include <QString>
#include <QThread>
#include <atomic>
#include <future>
#include <memory>

namespace tdstest {

class PeerTds {
public:
    // `servidorEmbebido` is an embedded server text ("sqlite:FOLDER") holding `baseDatos`.
    PeerTds(QString servidorEmbebido, QString baseDatos, QString usuario, QString clave);
    ~PeerTds();
    PeerTds(const PeerTds&) = delete;
    PeerTds& operator=(const PeerTds&) = delete;

    quint16 puerto() const { return puerto_; }
    // "PROVIDER=SQLOLEDB;Server=127.0.0.1,PORT;Database=...;UId=...;Pwd=...;"
    QString cadenaConexion(const QString& usuario, const QString& clave) const;
    // Batches received so far.
    int lotesRecibidos() const { return lotes_.load(); }

    // How the peer treats what arrives from now on: answers, closes the connection at once, keeps it
    // open and never answers, answers with bytes that are no packet, or drops the connection on the
    // next batch (or the next procedure call, as the driver's catalogue calls are) and then answers again.
    enum class Modo { Responde, Cierra, Calla, Basura, CortaElProximoLote, CortaLaProximaLlamada };
    void fijaModo(Modo modo) { modo_ = modo; }

private:
    class Hilo;
    QString servidor_;
    QString base_;
    QString usuario_;
    QString clave_;
    quint16 puerto_ = 0;
    std::atomic<int> lotes_{0};
    std::atomic<Modo> modo_{Modo::Responde};
    std::unique_ptr<QThread> hilo_;
    friend class Hilo;
};

}  // namespace tdstest
