#include "accounting/ContrasientoControl.h"
#include "accounting/ControlAsiento.h"

#include "platform/Dialogs.h"
#include "platform/Pasos.h"
#include "platform/VbText.h"
#include "platform/maker/SharedObjects.h"
#include "session/Dll_Display.h"
#include "session/Formatos.h"
#include "vouchers/Stock.h"

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace accounting {

namespace {

struct Abandona {};
// The link broke inside the run's transaction: the server rolled it back, so the run can be neither
// retried nor continued.
struct EnlacePerdido {};
// Something the run needs could not be read or written as it must be (an entry number, a booklet, a
// booklet number's control row, an entry that would not balance): nothing is reversed, and the
// window says why.
struct Detenido {
    QString motivo;
};

void FallaSiSePerdioElEnlace()
{
    if (db::gDB().gCnn.TransactionLost()) throw EnlacePerdido{};
}

QString NoSeAnulo(const QString& causa) { return causa + QStringLiteral(" No se anuló nada."); }

// The run's trap: the progress window closes, the user is asked; Retry runs the step again, anything
// else rolls the whole run back. A reversal is written whole or not at all, so Ignore means Abort
// here, and the message says so. A broken link is not asked about.
template <typename Paso>
void Paso_(Paso&& paso)
{
    const auto alFallar = [](const rt::RuntimeError& error) {
        sesion::gDisplay().CartelCerrar();
        FallaSiSePerdioElEnlace();
        rt::RuntimeError aviso = error;
        aviso.Description += rt::CRLF() + rt::CRLF() +
                             QStringLiteral("La anulación se graba entera o no se graba: Omitir equivale a "
                                            "Anular y deshace todo lo hecho.");
        return rt::pasos::segunRespuesta(zz::gUtil().InformaError(aviso)) == rt::pasos::Seguir::Reintentar
                   ? rt::pasos::Seguir::Reintentar
                   : rt::pasos::Seguir::Salir;
    };
    if (!rt::pasos::ejecutaPaso(std::forward<Paso>(paso), alFallar)) throw Abandona{};
}

struct Voucher {
    QString sucursal;
    QString numero;
    QString letra;
};

// The source line's columns the run reads by name.
enum class Leido { Tc, Letra, Fecha, Periodo, Asiento };

// The INSERT of a reversing line for one layout of source lines: every column but the identity, each
// value a parameter, so one prepared statement serves every line. What each column gets is decided
// once, from its name and type.
class LineaContraria {
public:
    LineaContraria(db::DB_Dll& base, const ado::Recordset& fuente)
    {
        QStringList nombres;
        for (int i = 0; i < fuente.FieldCount(); ++i) {
            const ado::Field campo = fuente.Fields(i);
            const QString nombre = campo.Name();
            const long tipo = campo.Type();
            disposicion_.push_back({nombre, tipo});
            for (std::size_t l = 0; l < std::size(kLeidos); ++l)
                if (leidos_[l] < 0 && Es(nombre, kLeidos[l])) leidos_[l] = i;
            if (Es(nombre, "ID")) continue;  // filled by the database
            const Clase clase = base.ADOText(tipo)                                ? Clase::Texto
                                : base.ADONumeric(tipo) || base.ADOCurrency(tipo) ? Clase::Numero
                                : base.adodate(tipo)                              ? Clase::Fecha
                                : base.ADOBoolean(tipo)                           ? Clase::Booleano
                                                                                  : Clase::Otra;
            columnas_.push_back({i, clase, RolDe(nombre)});
            nombres << (nombre.contains(u' ') || nombre.contains(u'-') ? u'[' + nombre + u']' : nombre);
        }
        QStringList marcas;
        for (qsizetype i = 0; i < nombres.size(); ++i) marcas << QStringLiteral("?");
        texto_ = QStringLiteral("INSERT INTO MV_ASIENTOS (") + nombres.join(u',') + QStringLiteral(") VALUES (") +
                 marcas.join(u',') + u')';
    }

    const QString& Texto() const { return texto_; }

    // A column the run reads from the current source line, found once for the layout; a column the
    // lines lack raises as a lookup by name does.
    const rt::Variant& Campo(const ado::Recordset& fuente, Leido leido) const
    {
        const auto l = static_cast<std::size_t>(leido);
        return leidos_[l] >= 0 ? fuente[leidos_[l]] : fuente[QString::fromLatin1(kLeidos[l])];
    }

    // True when the source lines have the columns (names and types, in order) this insert was made for.
    bool Sirve(const ado::Recordset& fuente) const
    {
        if (fuente.FieldCount() != static_cast<int>(disposicion_.size())) return false;
        for (int i = 0; i < fuente.FieldCount(); ++i) {
            const ado::Field campo = fuente.Fields(i);
            if (campo.Type() != disposicion_[i].second || campo.Name() != disposicion_[i].first) return false;
        }
        return true;
    }

    // The values of the current source line: each column copied by its type, then the overrides.
    void Valores(const ado::Recordset& fuente, const std::optional<Voucher>& voucher, long asiento, int secuencia,
                 const QString& detalle, std::vector<rt::Variant>& valores) const
    {
        valores.clear();
        for (const Columna& c : columnas_) {
            const rt::Variant& valor = fuente[c.indice];
            switch (c.rol) {
            case Rol::Lado: {
                const QString lado = rt::Trim(zz::gUtil().ObtieneValorCampo(valor).text());
                if (Es(lado, "D"))
                    valores.emplace_back(QStringLiteral("H"));
                else if (Es(lado, "H"))
                    valores.emplace_back(QStringLiteral("D"));
                else
                    valores.push_back(Copia(c, valor));
                break;
            }
            case Rol::Sucursal:
            case Rol::Numero:
            case Rol::Letra:
                if (voucher)
                    valores.emplace_back(c.rol == Rol::Sucursal ? voucher->sucursal
                                         : c.rol == Rol::Numero ? voucher->numero
                                                                : voucher->letra);
                else
                    valores.push_back(Copia(c, valor));
                break;
            case Rol::Asiento: valores.push_back(rt::Variant(asiento)); break;
            case Rol::Detalle: valores.push_back(rt::Variant(detalle)); break;
            case Rol::Secuencia: valores.push_back(rt::Variant(secuencia)); break;
            case Rol::Cuenta:
                valores.push_back(rt::Variant(rt::Trim(zz::gUtil().ObtieneValorCampo(valor).text())));
                break;
            case Rol::TipoReg:
            case Rol::Copia: valores.push_back(Copia(c, valor)); break;
            }
        }
    }

private:
    enum class Clase { Texto, Numero, Fecha, Booleano, Otra };
    enum class Rol { Copia, TipoReg, Lado, Sucursal, Numero, Letra, Asiento, Detalle, Secuencia, Cuenta };
    struct Columna {
        int indice;
        Clase clase;
        Rol rol;
    };

    static bool Es(const QString& a, const char* b)
    {
        return a.compare(QString::fromLatin1(b), Qt::CaseInsensitive) == 0;
    }

    // What trimming would leave empty.
    static bool SoloBlancos(const QString& texto)
    {
        return std::all_of(texto.begin(), texto.end(), [](QChar c) { return c == u' '; });
    }

    static Rol RolDe(const QString& nombre)
    {
        static const std::pair<const char*, Rol> roles[] = {
            {"TIPO_REG", Rol::TipoReg}, {"DEBE-HABER", Rol::Lado},     {"Sucursal", Rol::Sucursal},
            {"Numero", Rol::Numero},    {"Letra", Rol::Letra},         {"NUMERO ASIENTO", Rol::Asiento},
            {"Detalle", Rol::Detalle},  {"Secuencia", Rol::Secuencia}, {"Cuenta", Rol::Cuenta},
        };
        for (const auto& [n, rol] : roles)
            if (Es(nombre, n)) return rol;
        return Rol::Copia;
    }

    // One copied value by the column's type: text as stored (empty gives NULL, an empty register type
    // four blanks), numbers as money (empty gives 0), dates only when they are dates, Booleans as 1 or 0.
    static rt::Variant Copia(const Columna& c, const rt::Variant& valor)
    {
        switch (c.clase) {
        case Clase::Texto: {
            // Stored text is the usual case: it is kept as it is, without a trimmed copy to test.
            if (const QString* stored = valor.stringIf()) {
                if (!SoloBlancos(*stored)) return valor;
            } else {
                QString texto = zz::gUtil().ObtieneValorCampo(valor).text();
                if (!SoloBlancos(texto)) return rt::Variant(std::move(texto));
            }
            if (c.rol == Rol::TipoReg) return rt::Variant(QStringLiteral("    "));
            return rt::Variant(rt::Null);
        }
        case Clase::Numero: {
            if (valor.isNull() || valor.isEmpty()) return rt::Variant(0);
            const rt::Currency importe = valor.toCurrency();
            // A whole amount goes as a whole number: the same value, bound without a text to be read back.
            if (importe.raw() % rt::Currency::Scale == 0)
                return rt::Variant(static_cast<long long>(importe.raw() / rt::Currency::Scale));
            return rt::Variant(importe);
        }
        case Clase::Fecha: return valor.isDate() ? valor : rt::Variant(rt::Null);
        case Clase::Booleano:
            return rt::Variant(sesion::ValorBooleano(zz::gUtil().ObtieneValorCampo(valor).text(), true) ? 1 : 0);
        case Clase::Otra: return valor.isNull() ? rt::Variant(rt::Null) : rt::Variant(valor.text());
        }
        return valor;
    }

    static constexpr const char* kLeidos[] = {"TC", "Letra", "fecha", "Periodo", "numero asiento"};

    std::vector<Columna> columnas_;
    std::vector<std::pair<QString, long>> disposicion_;  // every source column's name and type
    std::array<int, std::size(kLeidos)> leidos_{-1, -1, -1, -1, -1};
    QString texto_;
};

// The lines of one entry in the ordinary register, in SECUENCIA order. The control row's values reach
// the statement only as numbers: a stored value that is not one cannot change what it reads.
QString SentenciaLineas(const db::DB_Dll& base, const rt::Variant& periodo, const rt::Variant& mes,
                        const rt::Variant& numero)
{
    const QString numeroSql = QStringLiteral("@");
    return QStringLiteral("SELECT * FROM MV_ASIENTOS WHERE PERIODO = ") + base.SQLValue(periodo, numeroSql) +
           QStringLiteral(" AND MES_OPERATIVO = ") + base.SQLValue(mes, numeroSql) +
           QStringLiteral(" AND [NUMERO ASIENTO] = ") + base.SQLValue(numero, numeroSql) +
           QStringLiteral(" AND (TIPO_REG = '' OR TIPO_REG IS NULL) ORDER BY SECUENCIA");
}

// The numbers of one run. Each reversing entry takes its booklet number the way every posting does:
// the registration's statements (the booklet's position and the number's control row) run in the
// run's transaction, and when the control row's key refuses the number (another posting took it) the
// next one is taken. Whether a type is an incoming one and each booklet's first number are read once;
// the next entry number is read for every entry.
class Numeracion {
public:
    Numeracion(Lbc_Asiento& asiento, db::DB_Dll& base) : asiento_(asiento), base_(base) {}

    // The branch, number and letter of the reversing lines; none for an incoming type (its lines keep
    // their own).
    std::optional<Voucher> Comprobante(const QString& tc, const QString& letra)
    {
        const QString tipo = tc.toUpper();
        auto entrada = entradas_.find(tipo);
        if (entrada == entradas_.end()) {
            entrada = entradas_.emplace(tipo, asiento_.ComprobanteEntrada(tc)).first;
            FallaSiSePerdioElEnlace();
        }
        if (entrada->second) return std::nullopt;
        const QString clave = tipo + u'|' + letra.toUpper();
        auto libro = libros_.find(clave);
        if (libro == libros_.end()) {
            libro = libros_.emplace(clave, PrimerNumero(tc, letra)).first;
        } else if (libro->second.conNumero) {
            ++libro->second.siguiente;
        }
        Libro& l = libro->second;
        if (l.conNumero) Toma(l);
        return Voucher{l.sucursal,
                       l.conNumero ? rt::Format(rt::Variant(static_cast<long>(l.siguiente)), QStringLiteral("00000000"))
                                   : QString(),
                       l.letra};
    }

    // Read for every entry, on the run's connection inside its transaction: each reversing entry takes the
    // number after the highest present at that moment, this run's own entries and any another posting
    // committed meanwhile included.
    long Asiento(int mes, const rt::Variant& periodo)
    {
        const long nuevo = asiento_.UltimoNumeroAsiento(mes, rt::Variant(QString()), periodo);
        // The rules' lookups trap their own errors: a broken link or an unread number ends the run here.
        FallaSiSePerdioElEnlace();
        if (nuevo <= 0) throw Detenido{NoSeAnulo(QStringLiteral("No se pudo leer el próximo número de asiento."))};
        return nuevo;
    }

private:
    struct Libro {
        QString tc;
        QString alias;  // the type whose booklet numbers it, read once: the configuration holds still in a run
        QString sucursal;
        QString letra;
        long long siguiente;
        short talonario;
        bool conNumero;
        long long primero;  // the first number the run took, -1 before
    };
    static constexpr int kIntentos = 100;

    Libro PrimerNumero(const QString& tc, const QString& letra)
    {
        Libro nuevo{tc, {}, {}, letra, 0, 0, false, -1};
        QString numero;
        asiento_.DatosComprobante(tc, nuevo.sucursal, numero, nuevo.letra, QString());
        FallaSiSePerdioElEnlace();
        nuevo.conNumero = !numero.isEmpty();
        nuevo.siguiente = static_cast<long long>(vouchers::ValorDe(numero));
        nuevo.talonario = vouchers::gTalonarioActual();
        nuevo.alias = vouchers::AliasNumeracion(tc, base_);
        // The rules' lookup traps its own errors: a type that has booklets but gave no number was not
        // read, and a reversal without its booklet numbers is not written.
        if (!nuevo.conNumero && vouchers::LetraComprobante(letra) && !rt::Trim(letra).isEmpty()) {
            long talonarios = 0;
            Paso_([&] {
                talonarios =
                    static_cast<long>(base_.gCnn
                                          .Execute(QStringLiteral("SELECT COUNT(*) FROM V_TA_CPTE WHERE CODIGO = ") +
                                                   base_.SQLValue(vouchers::Codigo4(tc), QStringLiteral("'")))[0]
                                          .toLong());
            });
            if (talonarios > 0)
                throw Detenido{NoSeAnulo(QStringLiteral("No se pudo leer el talonario del comprobante ") + tc + u'.')};
        }
        return nuevo;
    }

    // Registers `l.siguiente`: its control row is written first, moving on to the next number while the
    // control rows' key refuses it, then the registration moves the booklet past it. The control row's
    // values are bound, so one prepared statement serves every number of the run. That the writes
    // stayed is checked once for the run's numbers, before anything is committed.
    void Toma(Libro& l)
    {
        const std::optional<QString> letraValida = vouchers::LetraComprobante(l.letra);
        if (!letraValida) {
            // A letter outside the accepted set registers nothing: the number stays only if another
            // posting registered it.
            Comprueba(l, l.siguiente, l.siguiente);
            return;
        }
        for (int intento = 0;; ++intento) {
            ControlDeNumero control = ControlDeNumeroDeTipo(l.alias, l.sucursal, QString::number(l.siguiente), l.letra);
            control.valores.back() = rt::Variant(*letraValida);
            bool duplicado = false;
            Paso_([&] {
                duplicado = false;
                try {
                    base_.gCnn.Execute(QStringLiteral("INSERT INTO V_MV_CTROL_CPTE (TC, SUCURSAL, NUMERO, LETRA) "
                                                      "VALUES (?, ?, ?, ?)"),
                                       control.valores);
                } catch (const rt::RuntimeError&) {
                    if (!EsClaveDuplicada(base_)) throw;
                    duplicado = true;
                }
            });
            FallaSiSePerdioElEnlace();
            if (!duplicado) break;
            if (intento >= kIntentos)
                throw Detenido{NoSeAnulo(QStringLiteral("Se ha detectado la numeracion duplicada del comprobante ") +
                                         l.tc + u'.')};
            ++l.siguiente;
        }
        if (l.primero < 0) l.primero = l.siguiente;
        QString tipo = l.tc;
        QString letra = l.letra;
        QString sentencia;
        vouchers::gTalonarioActual() = l.talonario;
        vouchers::RegistraNumeroComprobante(tipo, QStringLiteral("CONTABLE"), l.sucursal,
                                            QString::number(l.siguiente + 1), letra, false, sentencia, false, false);
        FallaSiSePerdioElEnlace();
    }

public:
    // The registration traps its own errors: a number without its control row, or a booklet left
    // before the run's last number, is not written. Every number from a booklet's first of the run to
    // its last has its control row (those skipped were refused for having one), so one count per
    // booklet shows that the run's rows stayed; a shortfall is then looked for number by number.
    void CompruebaRegistros()
    {
        for (auto& [clave, l] : libros_)
            if (l.conNumero && l.primero >= 0) Comprueba(l, l.primero, l.siguiente);
    }

private:
    void Comprueba(const Libro& l, long long primero, long long ultimo)
    {
        const std::optional<QString> letraValida = vouchers::LetraComprobante(l.letra);
        const ControlDeNumero desde = ControlDeNumeroDeTipo(l.alias, l.sucursal, QString::number(primero), l.letra);
        const ControlDeNumero hasta = ControlDeNumeroDeTipo(l.alias, l.sucursal, QString::number(ultimo), l.letra);
        const QString& numeroDesde = desde.valores[2].toString();
        const QString& numeroHasta = hasta.valores[2].toString();
        // Numbers of one width compare as text in their order. A stored number of another width can
        // fall inside the range too, so only an exact count vouches for every number; any other count
        // is looked into number by number.
        const bool unAncho = numeroDesde.size() == numeroHasta.size();
        QString sql = QStringLiteral("SELECT (SELECT COUNT(*) FROM V_MV_CTROL_CPTE WHERE TC = ? AND SUCURSAL = ? AND "
                                     "LETRA = ? AND NUMERO >= ? AND NUMERO <= ?) AS CONTROL, ");
        std::vector<rt::Variant> valores{desde.valores[0], desde.valores[1],
                                         letraValida ? rt::Variant(*letraValida) : desde.valores[3], desde.valores[2],
                                         hasta.valores[2]};
        if (letraValida) {
            // A booklet of the type (after its numbering alias) with the letter's position past the number.
            const QString condicion =
                QStringLiteral(" WHERE CODIGO = ? AND ") + *letraValida + QStringLiteral("_ULTIMO_NRO >= ?");
            sql += QStringLiteral("(SELECT COUNT(*) FROM V_TA_CPTE") + condicion +
                   QStringLiteral(") + (SELECT COUNT(*) FROM TA_COMPROBANTES") + condicion +
                   QStringLiteral(") AS PASADO");
            const rt::Variant codigo(vouchers::Codigo4(l.alias));
            const rt::Variant pasado(static_cast<long long>(ultimo + 1));
            valores.insert(valores.end(), {codigo, pasado, codigo, pasado});
        } else {
            sql += QStringLiteral("0 AS PASADO");
        }
        long registrados = 0;
        bool pasado = false;
        Paso_([&] {
            const ado::Recordset rs = base_.gCnn.Execute(sql, valores);
            registrados = rs.Eof() ? 0 : static_cast<long>(rs[0].toLong());
            pasado = !rs.Eof() && rs[1].toLong() > 0;
        });
        if (!unAncho || registrados != ultimo - primero + 1) {
            for (long long n = primero; n <= ultimo; ++n) {
                ControlDeNumero control = ControlDeNumeroDeTipo(l.alias, l.sucursal, QString::number(n), l.letra);
                if (letraValida) control.valores.back() = rt::Variant(*letraValida);
                bool registrado = false;
                Paso_([&] {
                    const ado::Recordset rs = base_.gCnn.Execute(control.cuenta, control.valores);
                    registrado = !rs.Eof() && rs[0].toLong() > 0;
                });
                if (!registrado) throw Detenido{NoSeAnulo(control.mensaje)};
            }
        }
        if (!pasado)
            throw Detenido{NoSeAnulo(QStringLiteral("El talonario del comprobante ") + l.tc +
                                     QStringLiteral(" no quedó después del número ") + QString::number(ultimo) + u'.')};
    }

    Lbc_Asiento& asiento_;
    db::DB_Dll& base_;
    std::map<QString, bool> entradas_;
    std::map<QString, Libro> libros_;
};

}  // namespace

QString DetalleContrasiento(const QString& TC, int mes, long asiento)
{
    return QStringLiteral("Anulación Asiento ") + TC + u' ' + rt::Format(rt::Variant(mes), QStringLiteral("00")) +
           u'-' + rt::Format(rt::Variant(asiento), QStringLiteral("00000000"));
}

ResultadoContrasiento ContrasientaControl(Lbc_Asiento& asiento, const QString& NroControl)
{
    db::DB_Dll& base = db::gDB();
    ado::Connection& cnn = base.gCnn;
    // The control's number reaches the statements only as a number.
    const QString control = base.SQLValue(rt::Variant(vouchers::ValorDe(NroControl)), QStringLiteral("@"));
    bool enTransaccion = false;
    QString aviso;
    ResultadoContrasiento resultado = ResultadoContrasiento::Hecho;
    try {
        Paso_([&] {
            base.IniciaTransaccion();
            enTransaccion = true;
        });
        ado::Recordset filas;
        bool yaAnulado = false;
        Paso_([&] {
            filas = cnn.Execute(QStringLiteral("SELECT * FROM CONTROL_MV_CALCULO WHERE ID = ") + control);
            yaAnulado = !cnn.Execute(QStringLiteral("SELECT ID FROM CONTROL_MV_CALCULO WHERE ID = ") + control +
                                     QStringLiteral(" AND ANULADO = 1"))
                             .Eof();
        });
        if (yaAnulado) {
            cnn.RollbackTrans();
            return ResultadoContrasiento::YaAnulado;
        }
        const bool hayFilas = filas.isOpen() && !filas.Eof();
        if (hayFilas) {
            sesion::gDisplay().CartelInicio(QStringLiteral("Contrasentando"), false);
            Numeracion numeracion(asiento, base);
            std::vector<ClaveAsiento> escritos;
            // The insert prepared for the layout of the source lines: one for every entry of the run.
            std::optional<LineaContraria> insercion;
            std::vector<rt::Variant> valores;
            for (filas.MoveFirst(); !filas.Eof(); filas.MoveNext()) {
                const rt::Variant periodo = filas[QStringLiteral("Periodo")];
                const rt::Variant mes = filas[QStringLiteral("Mes_Operativo")];
                const rt::Variant numero = filas[QStringLiteral("numero asiento")];
                bool cancelado = false;
                sesion::gDisplay().CartelMostrar(cancelado, QStringLiteral("Contrasentando ") +
                                                                rt::Format(mes, QStringLiteral("00")) + u'-' +
                                                                rt::Format(numero, QStringLiteral("00000000")));
                ado::Recordset lineas;
                bool conLineas = false;
                Paso_([&] {
                    // Read through the database object, so that its substitutions (the restricted views)
                    // apply. When it gives up, its own question was answered; the closed recordset then
                    // fails here and the run's question follows, as touching it would.
                    base.AbrirRecordset(SentenciaLineas(base, periodo, mes, numero), lineas, &cnn,
                                        ado::adOpenForwardOnly, ado::adLockReadOnly, -1, true);
                    conLineas = !lineas.Eof();
                });
                if (!conLineas) continue;
                lineas.MoveLast();
                if (!insercion || !insercion->Sirve(lineas)) insercion.emplace(base, lineas);
                const LineaContraria& linea = *insercion;
                const QString tcComoEsta = zz::gUtil().ObtieneValorCampo(linea.Campo(lineas, Leido::Tc)).text();
                const QString tc = rt::Trim(tcComoEsta);
                const QString letra = rt::Trim(zz::gUtil().ObtieneValorCampo(linea.Campo(lineas, Leido::Letra)).text());
                const std::optional<Voucher> voucher = numeracion.Comprobante(tc, letra);
                const std::optional<QDateTime> fecha = vouchers::FechaCampo(linea.Campo(lineas, Leido::Fecha));
                const int mesFecha = fecha ? fecha->date().month() : static_cast<int>(vouchers::NumeroCampo(mes));
                const long nuevo = numeracion.Asiento(mesFecha, linea.Campo(lineas, Leido::Periodo));
                const QString detalle =
                    DetalleContrasiento(tcComoEsta, mesFecha,
                                        static_cast<long>(vouchers::NumeroCampo(linea.Campo(lineas, Leido::Asiento))));
                int secuencia = 1;
                for (; !lineas.Bof(); lineas.MovePrevious()) {
                    insercion->Valores(lineas, voucher, nuevo, secuencia, detalle, valores);
                    Paso_([&] { cnn.Execute(insercion->Texto(), valores); });
                    ++secuencia;
                }
                escritos.push_back({static_cast<long>(vouchers::NumeroCampo(periodo)),
                                    static_cast<long>(vouchers::NumeroCampo(mes)), QString(), nuevo});
            }
            numeracion.CompruebaRegistros();
            // No reversing entry is committed unless its debits equal its credits.
            std::optional<QString> sinBalance;
            Paso_([&] { sinBalance = AsientosSinBalance(base, escritos); });
            if (sinBalance) throw Detenido{NoSeAnulo(*sinBalance)};
            Paso_([&] {
                cnn.Execute(QStringLiteral("UPDATE CONTROL_MV_CALCULO SET Anulado = 1 WHERE ID = ") + control);
            });
            Paso_([&] { cnn.Execute(QStringLiteral("DELETE FROM MV_CALCULO_BIENES WHERE IDCONTROL = ") + control); });
        }
        sesion::gDisplay().CartelCerrar();
        Paso_([&] {
            cnn.CommitTrans();
            enTransaccion = false;
        });
    } catch (const Abandona&) {
        resultado = ResultadoContrasiento::Abandonado;
    } catch (const EnlacePerdido&) {
        resultado = ResultadoContrasiento::Abandonado;
        aviso = QStringLiteral("Se perdió la conexión con la base de datos. No se anuló nada; vuelva a intentarlo.");
    } catch (const Detenido& detenido) {
        resultado = ResultadoContrasiento::Abandonado;
        aviso = detenido.motivo;
    }
    if (resultado == ResultadoContrasiento::Abandonado) {
        sesion::gDisplay().CartelCerrar();
        if (enTransaccion) {
            try {
                cnn.RollbackTrans();
            } catch (const rt::RuntimeError&) {
                // A broken link took the transaction with it; it is forgotten all the same.
            }
        }
        if (!aviso.isEmpty()) ui::MsgBox(aviso, ui::vbCritical, QStringLiteral("Aviso al operador"));
    }
    return resultado;
}

}  // namespace accounting
