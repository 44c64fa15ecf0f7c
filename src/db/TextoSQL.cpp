#include "TextoSQL.h"

namespace db::detalle {

namespace {

// Calls `tramo(inicio, largo, literal)` for each part of the text in order. A literal runs from a
// quote to the next quote that is not doubled; an unclosed one runs to the end.
template <class Tramo>
void recorreTramos(const QString& texto, Tramo&& tramo)
{
    qsizetype inicio = 0;
    const qsizetype n = texto.size();
    qsizetype i = 0;
    while (i < n) {
        if (texto[i] != u'\'') {
            ++i;
            continue;
        }
        if (i > inicio) tramo(inicio, i - inicio, false);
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
        tramo(i, fin - i, true);
        inicio = i = fin;
    }
    if (inicio < n) tramo(inicio, n - inicio, false);
}

}  // namespace

TextoSQL::TextoSQL(const QString& texto)
{
    recorreTramos(texto, [&](qsizetype inicio, qsizetype largo, bool literal) {
        tramos_.push_back({texto.mid(inicio, largo), literal});
    });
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

bool ContieneFueraDeLiterales(const QString& texto, const QString& buscado)
{
    bool hallado = false;
    recorreTramos(texto, [&](qsizetype inicio, qsizetype largo, bool literal) {
        if (!hallado && !literal)
            hallado = QStringView(texto).mid(inicio, largo).contains(buscado, Qt::CaseInsensitive);
    });
    return hallado;
}

QString QuitaFueraDeLiterales(const QString& texto, const QString& buscado)
{
    QString resultado;
    resultado.reserve(texto.size());
    recorreTramos(texto, [&](qsizetype inicio, qsizetype largo, bool literal) {
        const QStringView tramo = QStringView(texto).mid(inicio, largo);
        if (literal) {
            resultado += tramo;
            return;
        }
        qsizetype desde = 0;
        for (qsizetype hallado; (hallado = tramo.indexOf(buscado, desde, Qt::CaseInsensitive)) >= 0;
             desde = hallado + buscado.size())
            resultado += tramo.mid(desde, hallado - desde);
        resultado += tramo.mid(desde);
    });
    return resultado;
}

}  // namespace db::detalle
