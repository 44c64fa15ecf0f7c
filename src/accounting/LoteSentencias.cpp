/*
 * Texts are split into statements and run in one transaction on the shared connection. The first
 * error stops the batch, rolls it back, and is reported in the result together with its native
 * number and whether the link broke. An optional check run before the commit can also roll the
 * batch back with its own message. Both failure paths leave at most one error in the connection's
 * collection: the batch's error after a failed statement, or none after a check's rejection.
 */
#include "accounting/LoteSentencias.h"

#include "platform/VbText.h"

namespace accounting {

QStringList SeparaSentencias(const QString& texto)
{
    QStringList partes;
    QString actual;
    bool enLiteral = false;
    for (const QChar c : texto) {
        // A doubled quote inside a literal flips the state out and back in, so in 'it''s' the four
        // quotes end outside the literal.
        if (c == u'\'') enLiteral = !enLiteral;  // a doubled quote toggles twice
        if (!enLiteral && (c == u'\r' || c == u'\n')) {
            if (!rt::Trim(actual).isEmpty()) partes << actual;
            actual.clear();
            continue;
        }
        actual += c;
    }
    if (!rt::Trim(actual).isEmpty()) partes << actual;
    return partes;
}

ResultadoLote EjecutaLote(db::DB_Dll& base, const std::vector<QString>& sentencias,
                          const ControlPrevio& antesDeConfirmar)
{
    ResultadoLote resultado;
    ado::Connection& cnn = base.gCnn;
    const auto falla = [&](const rt::RuntimeError& error) {
        resultado.ok = false;
        resultado.descripcion = error.Description;
        // The native number comes from the first connection error, and is 0 when the collection is
        // empty.
        resultado.nativo = cnn.Errors().Count() > 0 ? cnn.Errors()[0].NativeError : 0;
        resultado.enlacePerdido = base.ErrorDeRed() || cnn.TransactionLost();
    };
    try {
        cnn.Errors().Clear();
        base.IniciaTransaccion();
    } catch (const rt::RuntimeError& error) {
        falla(error);
        return resultado;
    }
    try {
        for (const QString& entrada : sentencias)
            for (const QString& sentencia : SeparaSentencias(entrada)) cnn.Execute(base.SS_TSinonimos(sentencia));
        if (antesDeConfirmar) {
            // The check runs inside the open transaction, so it sees every statement's effect
            // before the batch is kept or dropped.
            if (const std::optional<QString> motivo = antesDeConfirmar()) {
                cnn.RollbackTrans();
                cnn.Errors().Clear();
                resultado.ok = false;
                resultado.descripcion = *motivo;
                return resultado;
            }
        }
        cnn.CommitTrans();
    } catch (const rt::RuntimeError& error) {
        falla(error);
        try {
            cnn.RollbackTrans();
        } catch (const rt::RuntimeError&) {
            // A lost link took the transaction with it.
        }
        cnn.Errors().Clear();
        // The error is put back alone after the clear, so the connection's collection holds only
        // the error that stopped the batch.
        cnn.Errors().Add({error.Number, resultado.descripcion, error.Source, QString(), resultado.nativo});
    }
    return resultado;
}

}  // namespace accounting
