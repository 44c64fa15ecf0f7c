#include "article_services/Decimal.h"

#include "platform/RuntimeError.h"

#include <algorithm>
#include <limits>

namespace artsvc {
namespace {

__extension__ typedef unsigned __int128 U128;
constexpr int EscalaMaxima = 28;
constexpr U128 MantisaMaxima = (U128{1} << 96) - 1;

[[noreturn]] void noEsNumero() { throw rt::RuntimeError(rt::err::TypeMismatch, QStringLiteral("Type mismatch")); }
[[noreturn]] void desborda() { throw rt::RuntimeError(rt::err::Overflow, QStringLiteral("Overflow")); }

U128 potencia10(int n)
{
    U128 p = 1;
    for (int i = 0; i < n; ++i) p *= 10;
    return p;
}

// q = n / 10^k rounded half-even, given the remainder's comparison with the half.
U128 divideRedondeando(U128 n, int k)
{
    if (k <= 0) return n;
    if (k > 38) return 0;
    const U128 d = potencia10(k);
    const U128 q = n / d;
    const U128 r = n % d;
    const U128 mitad = d / 2;
    if (r > mitad || (r == mitad && (q & 1) != 0)) return q + 1;
    return q;
}

}  // namespace

Decimal Decimal::FromInt(std::int64_t valor)
{
    Decimal d;
    d.negativo_ = valor < 0;
    d.mantisa_ = d.negativo_ ? U128(-(valor + 1)) + 1 : U128(valor);
    return d;
}

Decimal Decimal::Parse(QStringView texto)
{
    qsizetype i = 0;
    const qsizetype n = texto.size();
    Decimal d;
    if (i < n && (texto[i] == u'+' || texto[i] == u'-')) d.negativo_ = texto[i++] == u'-';

    U128 mantisa = 0;
    int digitos = 0;             // digits seen (leading zeros of the mantissa excluded)
    std::int64_t exponente = 0;  // power of ten applied to the kept digits
    bool punto = false;
    bool hayDigitos = false;
    int primeroDescartado = -1;  // the first digit that did not fit, for the rounding
    bool restoDescartado = false;
    for (; i < n; ++i) {
        const QChar c = texto[i];
        if (c == u'.') {
            if (punto) noEsNumero();
            punto = true;
            continue;
        }
        if (c < u'0' || c > u'9') break;
        hayDigitos = true;
        const int cifra = c.unicode() - u'0';
        if (mantisa == 0 && cifra == 0) {
            if (punto) --exponente;
            continue;
        }
        if (digitos < 29 && mantisa * 10 + static_cast<unsigned>(cifra) <= MantisaMaxima) {
            mantisa = mantisa * 10 + static_cast<unsigned>(cifra);
            ++digitos;
            if (punto) --exponente;
        } else {
            if (primeroDescartado < 0)
                primeroDescartado = cifra;
            else if (cifra != 0)
                restoDescartado = true;
            if (!punto) ++exponente;
        }
    }
    if (!hayDigitos) noEsNumero();
    if (i < n && (texto[i] == u'e' || texto[i] == u'E')) {
        ++i;
        bool expNegativo = false;
        if (i < n && (texto[i] == u'+' || texto[i] == u'-')) expNegativo = texto[i++] == u'-';
        if (i >= n || texto[i] < u'0' || texto[i] > u'9') noEsNumero();
        std::int64_t e = 0;
        for (; i < n && texto[i] >= u'0' && texto[i] <= u'9'; ++i)
            e = std::min<std::int64_t>(e * 10 + (texto[i].unicode() - u'0'), 100000);
        exponente += expNegativo ? -e : e;
    }
    if (i != n) noEsNumero();

    if (primeroDescartado > 5 || (primeroDescartado == 5 && (restoDescartado || (mantisa & 1) != 0))) {
        ++mantisa;
        if (mantisa > MantisaMaxima) {
            mantisa /= 10;  // 2^96 is not a multiple of ten: this only happens for 79228162514264337593543950336
            ++exponente;
        }
    }
    if (mantisa == 0) {
        d.negativo_ = false;
        return d;
    }
    if (exponente > 0) {
        if (exponente > 29) desborda();
        for (std::int64_t k = 0; k < exponente; ++k) {
            mantisa *= 10;
            if (mantisa > MantisaMaxima) desborda();
        }
        d.mantisa_ = mantisa;
        d.escala_ = 0;
        return d;
    }
    std::int64_t escala = -exponente;
    if (escala > EscalaMaxima) {
        mantisa = divideRedondeando(mantisa, static_cast<int>(std::min<std::int64_t>(escala - EscalaMaxima, 40)));
        escala = EscalaMaxima;
    }
    d.mantisa_ = mantisa;
    d.escala_ = static_cast<int>(escala);
    if (mantisa == 0) d.negativo_ = false;
    return d;
}

QString Decimal::toString() const
{
    QString digitos;
    U128 m = mantisa_;
    do {
        digitos.prepend(QChar(u'0' + static_cast<int>(m % 10)));
        m /= 10;
    } while (m != 0);
    if (escala_ > 0) {
        if (digitos.size() <= escala_) digitos.prepend(QString(escala_ - digitos.size() + 1, u'0'));
        digitos.insert(digitos.size() - escala_, u'.');
        while (digitos.endsWith(u'0')) digitos.chop(1);
        if (digitos.endsWith(u'.')) digitos.chop(1);
    }
    if (negativo_ && mantisa_ != 0) digitos.prepend(u'-');
    return digitos;
}

Decimal::U128 Decimal::redondeaA(int escala) const
{
    if (escala >= escala_) {
        U128 m = mantisa_;
        for (int k = escala_; k < escala; ++k) m *= 10;  // callers ask for at most four places more than 2^96
        return m;
    }
    return divideRedondeando(mantisa_, escala_ - escala);
}

rt::Currency Decimal::toCurrency() const
{
    const U128 unidades = redondeaA(4);
    if (unidades > static_cast<U128>(std::numeric_limits<std::int64_t>::max())) desborda();
    const auto raw = static_cast<std::int64_t>(unidades);
    return rt::Currency::fromRaw(negativo_ ? -raw : raw);
}

std::int32_t Decimal::toLong() const
{
    const U128 entero = redondeaA(0);
    const U128 limite = negativo_ ? U128{2147483648u} : U128{2147483647u};
    if (entero > limite) desborda();
    const auto v = static_cast<std::int64_t>(entero);
    return static_cast<std::int32_t>(negativo_ ? -v : v);
}

double Decimal::toDouble() const { return toString().toDouble(); }

bool operator==(const Decimal& a, const Decimal& b)
{
    if (a.mantisa_ == 0 && b.mantisa_ == 0) return true;
    if (a.negativo_ != b.negativo_) return false;
    // The one with fewer places is scaled up; once it passes 96 bits it cannot equal the other.
    const Decimal& menos = a.escala_ <= b.escala_ ? a : b;
    const Decimal& mas = a.escala_ <= b.escala_ ? b : a;
    U128 m = menos.mantisa_;
    for (int k = menos.escala_; k < mas.escala_; ++k) {
        m *= 10;
        if (m > MantisaMaxima) return false;
    }
    return m == mas.mantisa_;
}

}  // namespace artsvc
