#include "lots/SeriesLotes.h"

#include "platform/maker/SharedObjects.h"

#include <QSet>
#include <array>

namespace lots {

namespace {

bool esBlanco(QStringView t)
{
    for (const QChar c : t)
        if (c != u' ') return false;
    return true;
}

// Blanks only, as the run time trims (tabs and line breaks stay).
QStringView sinBlancos(QStringView t)
{
    qsizetype a = 0;
    qsizetype b = t.size();
    while (a < b && t[a] == u' ') ++a;
    while (b > a && t[b - 1] == u' ') --b;
    return t.mid(a, b - a);
}

// The common preparation: without outer blanks and without one leading mark.
QStringView prepara(QStringView t)
{
    t = sinBlancos(t);
    if (t.startsWith(kMarca)) t = t.mid(1);
    return t;
}

// Walks the items of a prepared text: each item is the text before the next mark; the walk stops
// when what follows a mark is blank, or when no further mark exists (an unclosed item is not read).
template <class Accion>
void recorre(QStringView t, Accion&& accion)
{
    qsizetype marca = t.indexOf(kMarca);
    while (marca >= 0) {
        if (!accion(t.left(marca))) return;
        t = t.mid(marca + 1);
        if (esBlanco(t)) return;
        marca = t.indexOf(kMarca);
    }
}

// The prepared text with its last item closed when the text is longer than one character.
QString cerrada(QStringView t)
{
    QString texto = t.toString();
    if (texto.size() > 1 && !texto.endsWith(kMarca)) texto += kMarca;
    return texto;
}

// The items of a text holding a mark, its last item closed, each without blanks into the spare last
// element of `arreglo`, which then grows by a new spare one.
void parteCerrada(QStringView t, std::vector<QString>& arreglo)
{
    const QString texto = cerrada(t);
    recorre(texto, [&arreglo](QStringView item) {
        arreglo.back() = sinBlancos(item).toString();
        arreglo.emplace_back();
        return true;
    });
}

void separaPosicionCantidad(std::vector<QString>& posiciones, std::vector<QString>& cantidades)
{
    cantidades.assign(1, QString());
    for (std::size_t j = 0; j + 1 < posiciones.size(); ++j) {
        QString& entrada = posiciones[j];
        const qsizetype asterisco = entrada.indexOf(kCantidadPosicion);
        cantidades.back() = asterisco < 0 ? QString() : entrada.mid(asterisco + 1);
        if (asterisco >= 0) entrada.truncate(asterisco);
        cantidades.emplace_back();
    }
}

bool iguales(QStringView a, QStringView b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

}  // namespace

void DescomponeSerieLote(const QString& Serie_Lote, std::vector<QString>& arreglo)
{
    arreglo.assign(1, QString());
    const QStringView t = prepara(Serie_Lote);
    if (t.contains(kMarca)) {
        parteCerrada(t, arreglo);
    } else if (!t.isEmpty()) {
        arreglo.back() = t.toString();
        arreglo.emplace_back();
    }
}

void DescomponePosicionCantidadLote(const QString& Posicion_Lote, const QString& PIPELotes,
                                    std::vector<QString>& ArrPosiciones, std::vector<QString>& ArrCantidades,
                                    std::vector<QString>& ArrLote)
{
    ArrPosiciones.assign(1, QString());
    const QStringView t = prepara(Posicion_Lote);
    if (t.contains(kMarca)) parteCerrada(t, ArrPosiciones);
    separaPosicionCantidad(ArrPosiciones, ArrCantidades);
    DescomponeSerieLote(PIPELotes, ArrLote);
}

long Cuenta_Series_Lotes(const QString& PipeSeries, const QString& PIPELotes, bool SinConsolidar)
{
    std::vector<QString> series;
    std::vector<QString> lotes;
    DescomponeSerieLote(PipeSeries, series);
    DescomponeSerieLote(PIPELotes, lotes);
    // Lots are not counted when there are series, and the other way round.
    if (!PipeSeries.isEmpty())
        lotes.assign(series.size(), QString());
    else if (!PIPELotes.isEmpty())
        series.assign(lotes.size(), QString());
    if (SinConsolidar) return static_cast<long>(series.size() - 1);

    QSet<QString> vistas;
    long cuenta = 0;
    for (std::size_t i = 0; i < series.size(); ++i) {
        const QString& lote = i < lotes.size() ? lotes[i] : QString();
        const QString clave = series[i] + kMarca + lote;
        if (esBlanco(QString(clave).remove(kMarca))) continue;
        if (vistas.contains(clave.toCaseFolded())) continue;
        vistas.insert(clave.toCaseFolded());
        ++cuenta;
    }
    return cuenta;
}

QString ExtraeSerieLoteConValor(QString& Serie, QString& Lote)
{
    Lote.remove(kUnion);
    Serie.remove(kUnion);
    std::vector<QString> lotes;
    std::vector<QString> cantidades;
    DescomponeSerieLote(Lote, lotes);
    DescomponeSerieLote(Serie, cantidades);
    const zz::Utilidades& util = zz::gUtil();
    for (std::size_t i = 0; i < cantidades.size(); ++i) {
        if (util.ConvierteAMoneda(cantidades[i]) > rt::Currency()) return i < lotes.size() ? lotes[i] : QString();
    }
    return {};
}

namespace {

// The last lists split by ExtraeSerieLote: the posting walks a line's two lists side by side, item k
// of one and then of the other. A copy of each caller's text is kept, so its data cannot change or
// be freed while cached: the same data pointer and length mean the same text.
struct ListaPartida {
    QString texto;
    std::vector<QStringView> items;
};

constexpr std::size_t kListasRecordadas = 4;

const ListaPartida& partida(const QString& Serie_Lote)
{
    thread_local std::array<ListaPartida, kListasRecordadas> cache;
    thread_local std::size_t siguiente = 0;
    for (const ListaPartida& lista : cache)
        if (lista.texto.constData() == Serie_Lote.constData() && lista.texto.size() == Serie_Lote.size()) return lista;
    ListaPartida& lista = cache[siguiente];
    siguiente = (siguiente + 1) % kListasRecordadas;
    lista.texto = Serie_Lote;
    lista.items.clear();
    const QStringView t = prepara(lista.texto);
    if (!t.isEmpty() && !t.contains(kMarca)) {
        lista.items.push_back(t);  // a text without marks is item 1
        return lista;
    }
    recorre(t, [&lista](QStringView item) {
        lista.items.push_back(item);
        return true;
    });
    return lista;
}

}  // namespace

QString ExtraeSerieLote(const QString& Serie_Lote, long QuePosicion)
{
    const ListaPartida& lista = partida(Serie_Lote);
    if (QuePosicion < 1 || static_cast<std::size_t>(QuePosicion) > lista.items.size()) return {};
    return lista.items[static_cast<std::size_t>(QuePosicion - 1)].toString();
}

long Cantidad_Series_Lotes(const QString& Pipes)
{
    if (Pipes.isEmpty()) return 0;
    std::vector<QString> items;
    DescomponeSerieLote(Pipes, items);
    return static_cast<long>(items.size() - 1);
}

QString InsertaCHR255(const QString& iPipe)
{
    QString resto = QStringView(iPipe).mid(1).toString();
    resto.replace(kMarca, QString(kUnion) + kMarca);
    return kMarca + resto;
}

long Busca_Lotes_Series(const QString& PipeSeriesLotes, const QString& QueSerieLote)
{
    const QStringView t = prepara(PipeSeriesLotes);
    const QStringView buscado = sinBlancos(QueSerieLote);
    if (!t.contains(kMarca)) {
        // "|a" holds the one item "a", as splitting and extracting read it; a text without any mark
        // is no list.
        if (!sinBlancos(PipeSeriesLotes).startsWith(kMarca) || esBlanco(t)) return 0;
        return iguales(sinBlancos(t), buscado) ? 1 : 0;
    }
    const QString texto = cerrada(t);
    long lugar = 0;
    long encontrado = 0;
    recorre(texto, [&](QStringView item) {
        ++lugar;
        if (!iguales(sinBlancos(item), buscado)) return true;
        encontrado = lugar;
        return false;
    });
    return encontrado;
}

std::vector<QString> ItemsCerrados(QStringView texto)
{
    std::vector<QString> items;
    recorre(texto, [&items](QStringView item) {
        items.push_back(item.toString());
        return true;
    });
    return items;
}

QString StrSerieLote(const QString& Serie_Lote)
{
    const QStringView t = prepara(Serie_Lote);
    QString resultado;
    QSet<QString> vistos;
    recorre(t, [&](QStringView item) {
        const QStringView limpio = sinBlancos(item);
        if (limpio.isEmpty()) return true;
        const QString clave = limpio.toString().toCaseFolded();
        if (vistos.contains(clave)) return true;
        vistos.insert(clave);
        resultado += u' ';
        resultado += limpio;
        return true;
    });
    return resultado;
}

}  // namespace lots
