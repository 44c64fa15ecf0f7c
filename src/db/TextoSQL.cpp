#include "TextoSQL.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <bit>
#include <string_view>
#include <utility>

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

namespace {

char16_t plegado(char16_t c)
{
    if (c < 0x80) return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + (u'a' - u'A')) : c;
    return static_cast<char16_t>(QChar::toCaseFolded(c));
}

// The first position at or after `desde` that holds `c`, or the text's end. Read here rather than
// through the library's search: every statement is searched before it runs, most of them to the end.
qsizetype siguiente(QStringView texto, char16_t c, qsizetype desde)
{
    const char16_t* const d = texto.utf16();
    const qsizetype n = texto.size();
    qsizetype i = desde;
#if defined(__SSE2__)
    // Sixteen characters at a time, then eight, each compared whole (not byte by byte).
    const __m128i buscado = _mm_set1_epi16(static_cast<short>(c));
    const auto iguales = [&](qsizetype k) {
        return _mm_cmpeq_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(d + k)), buscado);
    };
    const auto primera = [](__m128i mascara) {
        return std::countr_zero(static_cast<unsigned>(_mm_movemask_epi8(mascara))) / 2;
    };
    for (; i + 16 <= n; i += 16) {
        const __m128i a = iguales(i);
        const __m128i b = iguales(i + 8);
        if (_mm_movemask_epi8(_mm_or_si128(a, b)) == 0) continue;
        return _mm_movemask_epi8(a) != 0 ? i + primera(a) : i + 8 + primera(b);
    }
    if (i + 8 <= n) {
        const __m128i a = iguales(i);
        if (_mm_movemask_epi8(a) != 0) return i + primera(a);
        i += 8;
    }
#endif
    for (; i < n; ++i)
        if (d[i] == c) return i;
    return n;
}

// The first occurrence at or after `desde` of an ASCII character in either case.
qsizetype siguienteEnAmbosCasos(QStringView texto, char16_t mayuscula, char16_t minuscula, qsizetype desde)
{
    const qsizetype primera = siguiente(texto, mayuscula, desde);
    return mayuscula == minuscula ? primera : std::min(primera, siguiente(texto, minuscula, desde));
}

// Calls `alHallar(posicion)` for each occurrence of `buscado` outside literals, left to right and not
// overlapping (statements are searched before every run). `buscado` is not empty and holds no quote,
// so an occurrence never reaches into a literal. The text is not read character by character: it
// jumps from one quote or possible first character to the next with the library's vector search.
template <class AlHallar>
void recorreCoincidencias(const QString& texto, const QString& buscado, AlHallar&& alHallar)
{
    const QStringView vista(texto);
    const qsizetype n = vista.size();
    const qsizetype largo = buscado.size();
    const char16_t inicial = buscado.front().unicode();
    // A first character outside ASCII, or one that a character outside ASCII folds to (the Kelvin
    // sign to k, the long s to s, the dotted capital I to i), is compared character by character. The
    // test and the cases are worked out here, without a call into the library: every statement is
    // searched before it runs, and most hold no first character at all.
    const bool ascii = inicial < 0x80 && std::u16string_view(u"KkSsIi").find(inicial) == std::u16string_view::npos;
    const bool letra = ascii && (inicial | 0x20) >= u'a' && (inicial | 0x20) <= u'z';
    const char16_t mayuscula = letra ? static_cast<char16_t>(inicial & ~0x20) : inicial;
    const char16_t minuscula = letra ? static_cast<char16_t>(inicial | 0x20) : inicial;
    const auto candidatoDesde = [&](qsizetype desde) {
        if (ascii) return siguienteEnAmbosCasos(vista, mayuscula, minuscula, desde);
        for (; desde < n; ++desde)
            if (plegado(vista[desde].unicode()) == plegado(inicial)) return desde;
        return n;
    };
    qsizetype candidato = candidatoDesde(0);
    if (candidato >= n) return;  // most statements: the quotes need no reading
    qsizetype comilla = siguiente(vista, u'\'', 0);
    while (candidato < n) {
        if (comilla < candidato) {
            // A literal runs to the next quote that is not doubled; an unclosed one to the end.
            qsizetype cierre = siguiente(vista, u'\'', comilla + 1);
            while (cierre + 1 < n && vista[cierre + 1] == u'\'') cierre = siguiente(vista, u'\'', cierre + 2);
            const qsizetype tras = cierre < n ? cierre + 1 : n;
            if (candidato < tras) candidato = candidatoDesde(tras);
            comilla = siguiente(vista, u'\'', tras);
            continue;
        }
        if (n - candidato >= largo && vista.mid(candidato, largo).compare(buscado, Qt::CaseInsensitive) == 0) {
            if (!alHallar(candidato)) return;
            candidato = candidatoDesde(candidato + largo);
            continue;
        }
        candidato = candidatoDesde(candidato + 1);
    }
}

// Asked before every statement about a short word: read here, without a call into the library.
bool buscadoSimple(const QString& buscado)
{
    const QStringView vista(buscado);
    const std::u16string_view letras(vista.utf16(), static_cast<std::size_t>(vista.size()));
    return !letras.empty() && letras.find(u'\'') == std::u16string_view::npos;
}

}  // namespace

bool ContieneFueraDeLiterales(const QString& texto, const QString& buscado)
{
    if (buscadoSimple(buscado)) {
        bool hallado = false;
        recorreCoincidencias(texto, buscado, [&](qsizetype) {
            hallado = true;
            return false;
        });
        return hallado;
    }
    bool hallado = false;
    recorreTramos(texto, [&](qsizetype inicio, qsizetype largo, bool literal) {
        if (!hallado && !literal)
            hallado = QStringView(texto).mid(inicio, largo).contains(buscado, Qt::CaseInsensitive);
    });
    return hallado;
}

QString QuitaFueraDeLiterales(const QString& texto, const QString& buscado)
{
    if (buscadoSimple(buscado)) {
        // A text without the word is handed back as it is, without a copy.
        QString resultado;
        qsizetype copiadoHasta = 0;
        bool quitado = false;
        recorreCoincidencias(texto, buscado, [&](qsizetype posicion) {
            if (!std::exchange(quitado, true)) resultado.reserve(texto.size());
            resultado += QStringView(texto).mid(copiadoHasta, posicion - copiadoHasta);
            copiadoHasta = posicion + buscado.size();
            return true;
        });
        if (!quitado) return texto;
        resultado += QStringView(texto).mid(copiadoHasta);
        return resultado;
    }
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

bool LlevaParSinCaso(QStringView texto, char16_t primera, char16_t segunda)
{
    // A letter and its capital differ only in 0x20; no other character, ASCII or not, matches either.
    const char16_t* const d = texto.utf16();
    const qsizetype n = texto.size();
    qsizetype i = 0;
#if defined(__SSE2__)
    // Eight characters at a time, each against its follower.
    const __m128i caso = _mm_set1_epi16(0x20);
    const __m128i uno = _mm_set1_epi16(static_cast<short>(primera));
    const __m128i otro = _mm_set1_epi16(static_cast<short>(segunda));
    const auto carga = [&](qsizetype k) {
        return _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(d + k)), caso);
    };
    for (; i + 8 < n; i += 8) {
        const __m128i par = _mm_and_si128(_mm_cmpeq_epi16(carga(i), uno), _mm_cmpeq_epi16(carga(i + 1), otro));
        if (_mm_movemask_epi8(par) != 0) return true;
    }
#endif
    for (; i + 1 < n; ++i)
        if ((d[i] | 0x20) == primera && (d[i + 1] | 0x20) == segunda) return true;
    return false;
}

bool LlevaCaracter(QStringView texto, char16_t c) { return siguiente(texto, c, 0) < texto.size(); }

}  // namespace db::detalle
