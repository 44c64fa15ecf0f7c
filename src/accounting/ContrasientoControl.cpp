#include "accounting/ContrasientoControl.h"

#include "platform/Dialogs.h"
#include "platform/Pasos.h"
#include "platform/VbText.h"
#include "platform/maker/SharedObjects.h"
#include "session/Dll_Display.h"
#include "session/Formatos.h"
#include "vouchers/Stock.h"

#include <optional>
#include <vector>

namespace accounting {

namespace {

struct Abandona {};
// The link broke inside the run's transaction: the server rolled it back, so the run can be neither
// retried nor continued.
struct EnlacePerdido {};
// An entry number that could not be read: a guessed one is never posted.
struct NumeroNoLeido {};

void FallaSiSePerdioElEnlace()
{
    if (db::gDB().gCnn.TransactionLost()) throw EnlacePerdido{};
}

// The run's trap: the progress window closes, the user is asked; Retry runs the step again, Ignore
// goes on, anything else rolls the whole run back. A broken link is not asked about.
template <typename Paso>
void Paso_(Paso&& paso)
{
    for (;;) {
        try {
            paso();
            return;
        } catch (const rt::RuntimeError& error) {
            sesion::gDisplay().CartelCerrar();
            FallaSiSePerdioElEnlace();
            switch (rt::pasos::segunRespuesta(zz::gUtil().InformaError(error))) {
            case rt::pasos::Seguir::Reintentar: continue;
            case rt::pasos::Seguir::Siguiente: return;
            case rt::pasos::Seguir::Salir: throw Abandona{};
            }
        }
    }
}

QString Numero(db::DB_Dll& base, const rt::Variant& valor)
{
    return base.SQLValue(valor.isNull() || valor.isEmpty() ? rt::Variant(0) : valor, QStringLiteral("@"));
}

// The literal of one copied column, by the column's type.
QString ValorCopiado(db::DB_Dll& base, const ado::Field& campo)
{
    const rt::Variant& valor = campo.Value();
    const long tipo = campo.Type();
    const QString nombre = campo.Name();
    if (base.ADOText(tipo)) {
        // Text is copied as stored; an empty one is NULL, and an empty register type four blanks.
        const QString texto = zz::gUtil().ObtieneValorCampo(valor).text();
        if (rt::Trim(texto).isEmpty())
            return nombre.compare(QStringLiteral("TIPO_REG"), Qt::CaseInsensitive) == 0 ? QStringLiteral("'    '")
                                                                                         : QStringLiteral("NULL");
        return base.SQLValue(texto, QStringLiteral("'"));
    }
    if (base.ADONumeric(tipo) || base.ADOCurrency(tipo)) return Numero(base, valor);
    if (base.adodate(tipo)) return valor.isDate() ? base.SQLValue(valor, QString()) : QStringLiteral("NULL");
    if (base.ADOBoolean(tipo))
        return sesion::ValorBooleano(zz::gUtil().ObtieneValorCampo(valor).text(), true) ? QStringLiteral("1") : QStringLiteral("0");
    return valor.isNull() ? QStringLiteral("NULL") : base.SQLValue(valor, QStringLiteral("'"));
}

bool Es(const QString& a, const char* b) { return a.compare(QString::fromLatin1(b), Qt::CaseInsensitive) == 0; }

struct Voucher {
    QString sucursal;
    QString numero;
    QString letra;
};

// INSERT of one reversing line: every column of the source line but the identity, then the overrides.
QString LineaContraria(db::DB_Dll& base, const ado::Recordset& fuente, const std::optional<Voucher>& voucher, long asiento,
                       int secuencia, const QString& detalle)
{
    QStringList columnas, valores;
    for (int i = 0; i < fuente.FieldCount(); ++i) {
        const ado::Field campo = fuente.Fields(i);
        const QString nombre = campo.Name();
        if (Es(nombre, "ID")) continue;  // filled by the database
        QString valor = ValorCopiado(base, campo);
        if (Es(nombre, "DEBE-HABER")) {
            const QString lado = rt::Trim(zz::gUtil().ObtieneValorCampo(campo.Value()).text());
            if (Es(lado, "D")) valor = QStringLiteral("'H'");
            else if (Es(lado, "H")) valor = QStringLiteral("'D'");
        } else if (voucher && Es(nombre, "Sucursal")) {
            valor = base.SQLValue(voucher->sucursal, QStringLiteral("'"));
        } else if (voucher && Es(nombre, "Numero")) {
            valor = base.SQLValue(voucher->numero, QStringLiteral("'"));
        } else if (voucher && Es(nombre, "Letra")) {
            valor = base.SQLValue(voucher->letra, QStringLiteral("'"));
        } else if (Es(nombre, "NUMERO ASIENTO")) {
            valor = QString::number(asiento);
        } else if (Es(nombre, "Detalle")) {
            valor = base.SQLValue(detalle, QStringLiteral("'"));
        } else if (Es(nombre, "Secuencia")) {
            valor = QString::number(secuencia);
        } else if (Es(nombre, "Cuenta")) {
            valor = base.SQLValue(rt::Trim(zz::gUtil().ObtieneValorCampo(campo.Value()).text()), QStringLiteral("'"));
        }
        columnas << (nombre.contains(u' ') || nombre.contains(u'-') ? u'[' + nombre + u']' : nombre);
        valores << valor;
    }
    return QStringLiteral("INSERT INTO MV_ASIENTOS (") + columnas.join(u',') + QStringLiteral(") VALUES (") + valores.join(u',') +
           u')';
}

}  // namespace

QString DetalleContrasiento(const QString& TC, int mes, long asiento)
{
    return QStringLiteral("Anulación Asiento ") + TC + u' ' + rt::Format(rt::Variant(mes), QStringLiteral("00")) + u'-' +
           rt::Format(rt::Variant(asiento), QStringLiteral("00000000"));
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
            for (; !filas.Eof(); filas.MoveNext()) {
                const rt::Variant periodo = filas[QStringLiteral("Periodo")];
                const rt::Variant mes = filas[QStringLiteral("Mes_Operativo")];
                const rt::Variant numero = filas[QStringLiteral("numero asiento")];
                bool cancelado = false;
                sesion::gDisplay().CartelMostrar(cancelado, QStringLiteral("Contrasentando ") + rt::Format(mes, QStringLiteral("00")) +
                                                                u'-' + rt::Format(numero, QStringLiteral("00000000")));
                ado::Recordset lineas;
                Paso_([&] {
                    lineas = cnn.Execute(QStringLiteral("SELECT * FROM MV_ASIENTOS WHERE PERIODO = ") + Numero(base, periodo) +
                                         QStringLiteral(" AND MES_OPERATIVO = ") + Numero(base, mes) +
                                         QStringLiteral(" AND [NUMERO ASIENTO] = ") + Numero(base, numero) +
                                         QStringLiteral(" AND (TIPO_REG = '' OR TIPO_REG IS NULL) ORDER BY SECUENCIA"));
                });
                if (!lineas.isOpen() || lineas.Eof()) continue;
                lineas.MoveLast();
                const QString tc = rt::Trim(zz::gUtil().ObtieneValorCampo(lineas[QStringLiteral("TC")]).text());
                const QString tcComoEsta = zz::gUtil().ObtieneValorCampo(lineas[QStringLiteral("TC")]).text();
                QString letra = rt::Trim(zz::gUtil().ObtieneValorCampo(lineas[QStringLiteral("Letra")]).text());
                const bool entrada = asiento.ComprobanteEntrada(tc);
                std::optional<Voucher> voucher;  // none: the lines keep their own branch, number and letter
                if (!entrada) {
                    QString sucursal, nro;
                    asiento.DatosComprobante(tc, sucursal, nro, letra, QString());
                    voucher = Voucher{sucursal, nro, letra};
                }
                const std::optional<QDateTime> fecha = vouchers::FechaCampo(lineas[QStringLiteral("fecha")]);
                const int mesFecha = fecha ? fecha->date().month() : static_cast<int>(vouchers::NumeroCampo(mes));
                const long nuevo = asiento.UltimoNumeroAsiento(mesFecha, rt::Variant(QString()), lineas[QStringLiteral("Periodo")]);
                // The rules' lookups trap their own errors: a broken link or an unread number ends the run here.
                FallaSiSePerdioElEnlace();
                if (nuevo <= 0) throw NumeroNoLeido{};
                const QString detalle = DetalleContrasiento(tcComoEsta, mesFecha,
                                                            static_cast<long>(vouchers::NumeroCampo(lineas[QStringLiteral("numero asiento")])));
                int secuencia = 1;
                for (; !lineas.Bof(); lineas.MovePrevious()) {
                    const QString insert = LineaContraria(base, lineas, voucher, nuevo, secuencia, detalle);
                    Paso_([&] { cnn.Execute(insert); });
                    ++secuencia;
                }
                if (voucher) {
                    QString tipo = tc;
                    QString sentencia;
                    QString letraRegistro = voucher->letra;
                    vouchers::RegistraNumeroComprobante(
                        tipo, QStringLiteral("CONTABLE"), voucher->sucursal,
                        QString::number(static_cast<long long>(vouchers::ValorDe(voucher->numero)) + 1), letraRegistro, false,
                        sentencia, false, false);
                    FallaSiSePerdioElEnlace();
                }
            }
            Paso_([&] { cnn.Execute(QStringLiteral("UPDATE CONTROL_MV_CALCULO SET Anulado = 1 WHERE ID = ") + control); });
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
    } catch (const NumeroNoLeido&) {
        resultado = ResultadoContrasiento::Abandonado;
        aviso = QStringLiteral("No se pudo leer el próximo número de asiento. No se anuló nada.");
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
