#pragma once
// One write of the workbench as one transaction of the main connection: begun at construction, rolled
// back at destruction unless confirmed. A link lost inside it takes the transaction: what follows is
// refused, never run outside it, and the link is reopened only when the next transaction begins.
#include <QString>

namespace db {
class DB_Dll;
}

namespace workbench {

// The database object does not raise on a failed write; its connection's error list tells. Raises
// the first error of that list as a run-time error.
void FallaSiHuboError(db::DB_Dll& base);

class Transaccion {
public:
    // With `cuenta`, on SQL Server the account's exclusive application lock is taken first, held
    // until the transaction ends: a reading inside a transaction there keeps no balance from changing.
    explicit Transaccion(db::DB_Dll& base, const QString& cuenta = {});
    ~Transaccion();
    Transaccion(const Transaccion&) = delete;
    Transaccion& operator=(const Transaccion&) = delete;

    // Raises when the transaction was lost with its link.
    void Vigente() const;
    // Runs one statement or batch inside the transaction; its error raises. The rows it changed.
    long Ejecuta(const QString& sentencia);
    void Confirma();

private:
    void Deshace();

    db::DB_Dll& base_;
    int nivel_ = 0;
    bool abierta_ = true;
};

}  // namespace workbench
