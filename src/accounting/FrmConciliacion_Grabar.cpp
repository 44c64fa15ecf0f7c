// The "GRABAR" action of the reconciliation window: both lines of the entry and the numbering
// statements in one transaction; a duplicate key takes the next number, up to five postings.
#include "accounting/ControlAsiento.h"
#include "accounting/FrmConciliacion.h"
#include "accounting/LoteSentencias.h"

#include "db/DB_Dll.h"
#include "platform/Dialogs.h"
#include "platform/Pasos.h"
#include "platform/VbText.h"
#include "platform/maker/SharedObjects.h"
#include "session/CamposSQL.h"
#include "session/SessionState.h"
#include "vouchers/Ast.h"
#include "vouchers/Stock.h"

#include <QComboBox>

namespace accounting {

namespace {

// Thrown by Paso_ when the user ends a failing step; GrabarAsiento catches it and sets HayError,
// so a posting cut short never reaches EjecutaLote and sends nothing.
struct Abandona {};

// A run-time error inside one posting: the maker's error dialog; Retry runs the step again, Ignore
// goes on, anything else ends the posting.
template <typename Paso>
void Paso_(Paso&& paso)
{
    const auto alFallar = [](const rt::RuntimeError& error) {
        return rt::pasos::segunRespuesta(zz::gUtil().InformaError(error));
    };
    // ejecutaPaso returns false only when the answer to the error dialog was neither Retry nor
    // Ignore; the throw then leaves every step that is still pending.
    if (!rt::pasos::ejecutaPaso(std::forward<Paso>(paso), alFallar)) throw Abandona{};
}

// The fiscal period whose range holds the date; 1 when none does. None when the read itself failed
// (its error was already shown): a guessed period is never posted.
std::optional<short> PeriodoDeLaFecha(db::DB_Dll& base, const QDateTime& fecha)
{
    // The date is compared inclusively against both ends of each fiscal year; if more than one row
    // matches, the first row read supplies the period.
    const QString literal = base.SQLValue(rt::Variant(fecha), QString());
    ado::Recordset rs;
    base.AbrirRecordset(QStringLiteral("Select * from MV_EJERCICIOS  with(nolock)  where [FECHA DESDE] <= ") + literal +
                            QStringLiteral(" and [FECHA HASTA] >= ") + literal,
                        rs);
    // A recordset that did not open means the read itself failed, unlike an open but empty one,
    // which gives period 1.
    if (!rs.isOpen()) return std::nullopt;
    short periodo = 1;
    if (!rs.Eof()) periodo = static_cast<short>(vouchers::NumeroCampo(rs[QStringLiteral("PERIODO")]));
    base.CierraRecordset(rs);
    return periodo;
}

// Appends the fixed sentence to the cause and shows the result as a critical message.
void NoSeGrabo(const QString& causa)
{
    ui::MsgBox(causa + QStringLiteral(" El asiento no se grabó."), ui::vbCritical,
               QStringLiteral("VX - Aviso al Usuario"));
}

// Writes the date to the second, with a literal 'T' between date and time and no time zone.
QString Iso(const QDateTime& fecha) { return fecha.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")); }

}  // namespace

// Allows at most five postings: intentos counts duplicate-key failures and is checked before each
// call. After the fifth duplicate it reaches 5, so the sixth pass only shows the message and
// returns with Aceptar still false.
void FrmConciliacion::Grabar()
{
    int intentos = 0;
    for (;;) {
        if (intentos > 4) {
            ui::MsgBox(QStringLiteral("Se ha detectado la numeracion duplicada!") + rt::CRLF() +
                           QStringLiteral("Cambie la misma y vuelva a intentarlo!"),
                       ui::vbInformation, QStringLiteral("Atención"));
            return;
        }
        GrabarAsiento();
        // Any outcome other than a duplicate key ends the loop; HayError then tells a failure from
        // a commit.
        if (!NumeroDuplicado) break;
        ++intentos;
        // Both flags are cleared so the next GrabarAsiento starts clean. The number shown later is
        // rebuilt from the fields afterwards; for example, "0001", "00000124" and "A" give "0001
        // 00000124A".
        HayError = false;
        NumeroDuplicado = false;
        ProximoNumero();
        NumeroAsignado =
            Campo(QStringLiteral("SUCURSAL")) + u' ' + Campo(QStringLiteral("NUMERO")) + Campo(QStringLiteral("LETRA"));
    }
    // On a failure the window stays open with Aceptar false; GrabarAsiento has already dealt with
    // the message.
    if (HayError) return;
    // This file sets NumeroAsignado only after a duplicate-key retry, so the user is told the
    // number only when it differs from the one typed.
    if (!NumeroAsignado.isEmpty()) {
        ui::MsgBox(QStringLiteral("El numero asignado es: ") + NumeroAsignado, ui::vbInformation,
                   QStringLiteral("Aviso al Operador"));
        NumeroAsignado.clear();
    }
    // Aceptar becomes true only after a batch has committed.
    Aceptar = true;
}

// Reports its outcome in two flags: HayError for a failure, NumeroDuplicado for a duplicate key.
// Both false means the batch committed.
void FrmConciliacion::GrabarAsiento()
{
    db::DB_Dll& base = db::gDB();
    std::vector<QString> sentencias{QString()};
    try {
        if (!ValidaCampos()) {
            HayError = true;
            return;
        }
        QDateTime fecha;
        std::optional<short> periodo;
        QString tc, sucursal, numero, letra, tipoReg, uneg;
        long asiento = 0;
        // The header values are read once and shared by both lines; Importe and Observaciones are
        // read again for each line.
        Paso_([&] {
            fecha = vouchers::FechaDiaPrimero(Campo(QStringLiteral("Fecha"))).value_or(QDateTime());
            tc = Campo(QStringLiteral("TC"));
            sucursal = Campo(QStringLiteral("SUCURSAL"));
            numero = Campo(QStringLiteral("NUMERO"));
            letra = Campo(QStringLiteral("LETRA"));
            // Takes the first four characters of the combo text and formats them as a
            // four-character code.
            uneg = zz::gUtil().FormateaCodigo(rt::Left(cboUNegocio->currentText(), 4), 4);
        });
        // Each value of the numbering key is read, never guessed: a period, register or entry
        // number that could not be read stops the posting with nothing sent.
        Paso_([&] { periodo = PeriodoDeLaFecha(base, fecha); });
        if (!periodo) {
            HayError = true;
            NoSeGrabo(QStringLiteral("No se pudo leer el ejercicio de la fecha."));
            return;
        }
        Paso_([&] { tipoReg = vouchers::ObtieneTipoRegCont(tc); });
        if (tipoReg.isEmpty()) {
            HayError = true;
            NoSeGrabo(QStringLiteral("No se pudo leer el subdiario del comprobante."));
            return;
        }
        Paso_([&] { asiento = vouchers::ProximoNumeroAsiento(fecha.date().month(), *periodo, tipoReg); });
        if (asiento <= 0) {
            HayError = true;
            NoSeGrabo(QStringLiteral("No se pudo leer el próximo número de asiento."));
            return;
        }
        // Only the text "DEBE", in any letter case, puts the first line on the debit side; any
        // other text puts it on the credit side.
        const bool debe = CmbDebe->currentText().compare(QStringLiteral("DEBE"), Qt::CaseInsensitive) == 0;
        const QString cuentas[2] = {rt::Trim(Campo(QStringLiteral("Cuenta"))),
                                    rt::Trim(Campo(QStringLiteral("CuentaContra")))};
        int secuencia = 0;
        for (int i = 0; i < 2; ++i) {
            if (cuentas[i].isEmpty()) {
                ui::MsgBox(QStringLiteral("Faltan configurar las cuentas.") + rt::CRLF() +
                               QStringLiteral("Imposible realizar el asiento."),
                           ui::vbCritical, QStringLiteral("Atención"));
                HayError = true;
                return;
            }
            ++secuencia;
            const rt::Currency monto = zz::gUtil().ConvierteAMoneda(Campo(QStringLiteral("Importe")));
            const bool ladoDebe = i == 0 ? debe : !debe;
            const QString texto = sesion::TipoTexto;
            const QString num = sesion::TipoNumero;
            Paso_([&] {
                sesion::AgregaCampo(QStringLiteral("Fecha"), Iso(fecha), texto, true);
                sesion::AgregaCampo(QStringLiteral("MES_OPERATIVO"), QString::number(fecha.date().month()), texto,
                                    false);
                sesion::AgregaCampo(QStringLiteral("[NUMERO ASIENTO]"), QString::number(asiento), num, false);
                sesion::AgregaCampo(QStringLiteral("CUENTA"), cuentas[i], texto, false);
                sesion::AgregaCampo(QStringLiteral("Secuencia"), QString::number(secuencia), num, false);
                sesion::AgregaCampo(QStringLiteral("CabImporte"), monto.toRegionalString(), num, false);
                sesion::AgregaCampo(QStringLiteral("FechaSubdiario"), Iso(fecha), texto, false);
                sesion::AgregaCampo(QStringLiteral("[DEBE-HABER]"),
                                    ladoDebe ? QStringLiteral("D") : QStringLiteral("H"), texto, false);
                // Importe is always the absolute amount: the side comes from CmbDebe, and only
                // CabImporte keeps the sign.
                sesion::AgregaCampo(QStringLiteral("Importe"), (monto.raw() < 0 ? -monto : monto).toRegionalString(),
                                    num, false);
                sesion::AgregaCampo(QStringLiteral("Periodo"), QString::number(*periodo), texto, false);
                sesion::AgregaCampo(QStringLiteral("TC"), tc, texto, false);
                sesion::AgregaCampo(QStringLiteral("Sucursal"), sucursal, texto, false);
                sesion::AgregaCampo(QStringLiteral("Numero"), numero, texto, false);
                sesion::AgregaCampo(QStringLiteral("Letra"), letra, texto, false);
                sesion::AgregaCampo(QStringLiteral("Tipo_Reg"), tipoReg, texto, false);
                sesion::AgregaCampo(QStringLiteral("Detalle"), Campo(QStringLiteral("Observaciones")), texto, false);
                sesion::AgregaCampo(QStringLiteral("Moneda"), QStringLiteral("   1"), texto, false);
                sesion::AgregaCampo(QStringLiteral("IdCajas"), zz::gUtil().FormateaCodigo(sesion::session().gCaja, 4),
                                    texto, false);
                sesion::AgregaCampo(QStringLiteral("UNegocio"), uneg, texto, false);
                sesion::AgregaCampo(QStringLiteral("USUARIO_LOGEADO"), sesion::session().gUsuarioActual, texto, false);
                sesion::AgregaCampo(QStringLiteral("Fechahora_Grabacion"), Iso(QDateTime::currentDateTime()), texto,
                                    false);
                // Turns the fields gathered in the session's gCampos into the MV_ASIENTOS
                // statement for this line, placed in sentencias.
                sesion::ArmaSentenciaSQL(sesion::session().gCampos, sentencias, QStringLiteral("MV_ASIENTOS"), false,
                                         QString(), false);
            });
        }
        QString numeracion;
        Paso_([&] {
            // The voucher type's SISTEMA column, looked up by CODIGO in VT_TA_CPTE, is passed when
            // the number is registered.
            const QString sistema = base.DatosTabla(QStringLiteral("VT_TA_CPTE"), tc, QStringLiteral("SISTEMA"),
                                                    QStringLiteral("CODIGO"), rt::Variant(8), QString(), true, false)
                                        .text();
            QString tipo = tc;
            QString letraRegistro = letra;
            // Registers the typed number plus one; for example, "123" becomes 124. The statement
            // comes back in numeracion and joins the same batch, so the numbering advances only if
            // the entry commits.
            vouchers::RegistraNumeroComprobante(
                tipo, sistema, sucursal, (zz::gUtil().ConvierteAMoneda(numero) + rt::Currency::fromInt(1)).toString(),
                letraRegistro, true, numeracion, true, false);
        });
        sentencias.push_back(numeracion);
        sentencias.emplace_back();

        // Whatever was passed over while the lines were built, an entry that does not balance is never
        // committed.
        const ClaveAsiento clave{*periodo, fecha.date().month(), tipoReg, asiento};
        // The callback runs inside the batch. A reason from AsientoSinBalance means the entry does
        // not balance, and EjecutaLote then reports failure with that reason.
        const ResultadoLote resultado = EjecutaLote(base, sentencias, [&]() -> std::optional<QString> {
            std::optional<QString> motivo = AsientoSinBalance(base, clave);
            if (motivo) *motivo += QStringLiteral(" El asiento no se grabó.");
            return motivo;
        });
        if (resultado.ok) return;
        // The duplicate-key code is the only failure that is retried; Grabar takes the next number
        // and posts again.
        if (resultado.nativo == 2627) {
            NumeroDuplicado = true;
            return;
        }
        // Any other failure keeps the window open: nothing was stored.
        HayError = true;
        // A lost connection gets its own message; any other failure shows the description the
        // batch returned.
        ui::MsgBox(resultado.enlacePerdido
                       ? QStringLiteral("Se perdió la conexión con la base de datos. El asiento no se grabó; "
                                        "vuelva a intentarlo.")
                       : resultado.descripcion,
                   ui::vbCritical, QStringLiteral("VX - Aviso al Usuario"));
    } catch (const Abandona&) {
        // No message here: the step's error dialog was already shown.
        HayError = true;
    }
}

}  // namespace accounting
