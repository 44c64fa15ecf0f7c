#include "TextoSQL.h"

namespace db::detalle {

TextoSQL::TextoSQL(const QString& texto)
{
    // A literal runs from a quote to the next quote that is not doubled; an unclosed one runs to the end.
    qsizetype inicio = 0;
    const qsizetype n = texto.size();
    qsizetype i = 0;
    while (i < n) {
        if (texto[i] != u'\'') {
            ++i;
            continue;
        }
        if (i > inicio) tramos_.push_back({texto.mid(inicio, i - inicio), false});
        qsizetype fin = i + 1;
        while (fin < n) {
            if (texto[fin] == u'\'') {
                if (fin + 1 < n && texto[fin + 1] == u'\'') {
                    fin += 2;
                    continue;
                }
                ++fin;
                break;
            }
            ++fin;
        }
        tramos_.push_back({texto.mid(i, fin - i), true});
        inicio = i = fin;
    }
    if (inicio < n) tramos_.push_back({texto.mid(inicio), false});
}

bool TextoSQL::contiene(const QString& buscado) const
{
    for (const Tramo& t : tramos_)
        if (!t.literal && t.texto.contains(buscado, Qt::CaseInsensitive)) return true;
    return false;
}

void TextoSQL::reemplaza(const QString& buscado, const QString& nuevo)
{
    for (Tramo& t : tramos_)
        if (!t.literal) t.texto.replace(buscado, nuevo, Qt::CaseInsensitive);
}

QString TextoSQL::texto() const
{
    QString s;
    for (const Tramo& t : tramos_) s += t.texto;
    return s;
}

}  // namespace db::detalle
