#pragma once
// A batch of statements run as one transaction on the shared connection: split into statements
// at line breaks outside string literals (a concept may hold line breaks), stopped at the first
// error, committed or rolled back whole. A lost link is never reconnected in between (the database
// object reopens it only when the next transaction begins), so nothing is ever half-posted.
#include "db/DB_Dll.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace accounting {

struct ResultadoLote {
    bool ok = true;
    QString descripcion;         // the first error's
    long nativo = 0;             // its native number (2627: duplicate key)
    bool enlacePerdido = false;  // the link broke: the server rolled the whole batch back
};

// The statements of a text, split at CR/LF outside single-quoted literals; blank ones dropped.
QStringList SeparaSentencias(const QString& texto);

// `antesDeConfirmar` runs inside the transaction after the last statement: a message it gives rolls
// the batch back and becomes the result's description.
using ControlPrevio = std::function<std::optional<QString>()>;
ResultadoLote EjecutaLote(db::DB_Dll& base, const std::vector<QString>& sentencias,
                          const ControlPrevio& antesDeConfirmar = {});

}  // namespace accounting
