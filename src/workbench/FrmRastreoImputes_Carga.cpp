// Loading an account's open items into the two check lists: the load command, the column set-up,
// the account filter and the two loaders (balances, and open work orders and delivery notes).
#include "workbench/FrmRastreoImputes.h"

#include "db/DB_Dll.h"
#include "platform/App.h"
#include "platform/VbText.h"
#include "session/Textos.h"
#include "platform/controls/Toolbar.h"
#include "platform/maker/SharedObjects.h"
#include "session/Dll_Display.h"
#include "session/CamposSQL.h"
#include "session/SessionState.h"
#include "workbench/Twips.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <optional>

namespace workbench {

using sesion::MismoTexto;

namespace {

constexpr int kRespuestaReintentar = 4;
constexpr int kRespuestaIgnorar = 5;


bool EmpiezaCon(const QString& texto, const QString& prefijo)
{
    return MismoTexto(rt::Left(texto, prefijo.size()), prefijo);
}

// The loaders' trap: an error goes to the error dialog; retry runs the step again, ignore goes on
// with the next step, anything else leaves the loader (false).
template <class Paso>
bool Ejecuta(Paso&& paso)
{
    for (;;) {
        try {
            paso();
            return true;
        } catch (const rt::RuntimeError& error) {
            const int respuesta = zz::gUtil().InformaError(error);
            if (respuesta == kRespuestaReintentar)
                continue;
            return respuesta == kRespuestaIgnorar;
        }
    }
}

struct Columna {
    const char* titulo;
    int ancho;  // twips
    Qt::Alignment alineacion;
};
constexpr std::array<Columna, 8> kColumnas = {{
    {"", 350, Qt::AlignLeft},
    {"CUENTA", 1300, Qt::AlignLeft},
    {"TC", 700, Qt::AlignLeft},
    {"Nro Cpte", 1400, Qt::AlignLeft},
    {"Importe", 1100, Qt::AlignRight},
    {"Fecha", 1100, Qt::AlignRight},
    {"Grabado", 700, Qt::AlignLeft},
    {"Aplicado", 1, Qt::AlignLeft},
}};

rt::Currency Absoluto(rt::Currency valor) { return valor < rt::Currency() ? -valor : valor; }

}  // namespace

// ---- The load command ----------------------------------------------------------------------------

void FrmRastreoImputes::EstadoCarga(bool cargando)
{
    cargando_ = cargando;
    cmdCargar->setEnabled(!cargando);
    for (const char* clave : {"Guardar", "Refresh", "Salir"})
        Toolbar1->Buttons(QString::fromLatin1(clave))->setEnabled(!cargando);
}

void FrmRastreoImputes::cmdCargar_Click()
{
    if (cargando_)
        return;  // the running load is not entered again from its own yields
    if (!ValidaCampos())
        return;
    // Everything that would re-enter the load or drop the lists under it waits until it ends.
    struct Guarda {
        FrmRastreoImputes& ventana;
        ~Guarda() { ventana.EstadoCarga(false); }
    } guarda{*this};
    EstadoCarga(true);

    InicializaListas();
    const QString cuenta = Campo(QStringLiteral("Cuenta"))->text();
    LadoCompras = EsLadoCompras(cuenta);
    if (chkOtRM->isChecked()) {
        if (LadoCompras) {
            CargaCptesAbiertos(*Lvw1, QStringLiteral("FCC"));
            CargaCptesAbiertos(*Lvw2, QStringLiteral("RMC"));
        } else {
            CargaCptesAbiertos(*Lvw1, QStringLiteral("OT"));
            CargaCptesAbiertos(*Lvw2, QStringLiteral("RM"));
        }
    } else if (LadoCompras) {
        CargaSaldosPendientes(*Lvw2, QStringLiteral("D"));
        CargaSaldosPendientes(*Lvw1, QStringLiteral("H"));
    } else {
        CargaSaldosPendientes(*Lvw1, QStringLiteral("D"));
        CargaSaldosPendientes(*Lvw2, QStringLiteral("H"));
    }
    EstadoCarga(false);
    CalculaTotales();
    Toolbar1->Buttons(QStringLiteral("AutoAplicacion"))->setEnabled(true);
}

void FrmRastreoImputes::InicializaListas()
{
    for (ctl::ListView* lista : {Lvw1, Lvw2}) {
        lista->ClearColumns();
        lista->Clear();
        for (const Columna& c : kColumnas)
            lista->AddColumn(QString::fromLatin1(c.titulo), Px(c.ancho), c.alineacion);
    }
}

bool FrmRastreoImputes::EsLadoCompras(const QString& cuenta) const
{
    const QString proveedores = rt::Trim(sesion::session().gTituloProveedores);
    if (EmpiezaCon(cuenta, proveedores))
        return true;
    return !prefijoPersonal_.isEmpty() && EmpiezaCon(cuenta, prefijoPersonal_);
}

// ---- The account filter ----------------------------------------------------------------------------

QString FrmRastreoImputes::FiltroCuenta(bool grupoHaber) const
{
    const QString cuenta = Campo(QStringLiteral("Cuenta"))->text();
    const QString desde = rt::Trim(Campo(QStringLiteral("FechaD"))->text());
    const QString hasta = rt::Trim(Campo(QStringLiteral("Fechah"))->text());
    const QString grupo = grupoHaber ? QStringLiteral("H") : QStringLiteral("D");
    const QString tc = Campo(QStringLiteral("TC") + grupo)->text();
    const QString sucursal = Campo(QStringLiteral("SUCURSAL") + grupo)->text();
    const QString numero = Campo(QStringLiteral("NUMERO") + grupo)->text();
    const QString letra = Campo(QStringLiteral("LETRA") + grupo)->text();

    QString filtro = QStringLiteral(" WHERE CUENTA =") + sesion::LiteralTexto(cuenta) + QStringLiteral(" ");
    if (!rt::Trim(tc).isEmpty())
        filtro += QStringLiteral(" AND TC=") + sesion::LiteralTexto(tc) + QStringLiteral(" ");
    if (!rt::Trim(sucursal).isEmpty()) {
        bool esNumero = false;
        const qlonglong valor = rt::Trim(sucursal).toLongLong(&esNumero);
        const QString formateada = esNumero && valor >= 0 ? QString::number(valor).rightJustified(4, u'0') : sucursal;
        filtro += QStringLiteral(" AND SUCURSAL=") + sesion::LiteralTexto(formateada);
    }
    if (!rt::Trim(numero).isEmpty())
        filtro += QStringLiteral(" AND NUMERO=") + sesion::LiteralTexto(numero);
    if (!rt::Trim(letra).isEmpty())
        filtro += QStringLiteral(" AND LETRA=") + sesion::LiteralTexto(letra);
    if (!rt::Trim(cmbUnegocio->currentText()).isEmpty()) {
        const QString unidad = zz::gUtil().FormateaCodigo(rt::Trim(rt::Right(cmbUnegocio->currentText(), 10)), 4);
        filtro += QStringLiteral(" AND (UNEGOCIO=") + sesion::LiteralTexto(unidad) + QStringLiteral(")");
    }
    if (!desde.isEmpty() || !hasta.isEmpty()) {
        // Dates reach the statement as ISO literals, whatever the regional order they were typed in.
        const auto literalFecha = [](const QString& texto) {
            const std::optional<QDate> fecha = LeeFecha(texto);
            if (!fecha)
                throw rt::RuntimeError(rt::err::TypeMismatch, QStringLiteral("No coinciden los tipos: ") + texto);
            return db::gDB().SQLValue(rt::Variant(*fecha), QString());
        };
        filtro += QStringLiteral(" AND (");
        if (!desde.isEmpty())
            filtro += QStringLiteral(" FECHA>=") + literalFecha(desde);
        if (!hasta.isEmpty())
            filtro += (desde.isEmpty() ? QStringLiteral(" FECHA <=") : QStringLiteral(" AND FECHA <=")) +
                      literalFecha(hasta);
        filtro += QStringLiteral(")");
    }
    return filtro;
}

// ---- The loaders -------------------------------------------------------------------------------------

void FrmRastreoImputes::CargaCptesAbiertos(ctl::ListView& lista, const QString& TC)
{
    QString sentencia;
    const bool ok = Ejecuta([&] {
        const bool compras = MismoTexto(TC, "FCC") || MismoTexto(TC, "RMC");
        sentencia = (compras ? QStringLiteral("SELECT * FROM C_MV_CPTE ") : QStringLiteral("SELECT * FROM V_MV_CPTE ")) +
                    FiltroCuenta(false) +
                    (compras ? QStringLiteral(" and finalizado=0 and anulada=0 and tc=")
                             : QStringLiteral(" and finalizada=0 and anulada=0 and tc=")) +
                    sesion::LiteralTexto(TC) + QStringLiteral(" Order by Fecha ");
    });
    LadoCompras = false;
    if (ok)
        LlenaLista(lista, sentencia, true, TC, false);
}

void FrmRastreoImputes::CargaSaldosPendientes(ctl::ListView& lista, const QString& tipo)
{
    QString sentencia;
    bool proveedor = false;
    const bool ok = Ejecuta([&] {
        const bool haber = MismoTexto(tipo, "H");
        proveedor = EsLadoCompras(Campo(QStringLiteral("Cuenta"))->text());
        LadoCompras = proveedor;
        QString fuente;
        QString cierre;
        if (!proveedor) {
            fuente = QStringLiteral("SELECT * FROM VE_CPTES_SALDOS_TODOS_UNEG ");
            cierre = haber ? QStringLiteral(" and Saldo < 0 ") : QStringLiteral(" and Saldo > 0 ");
        } else {
            fuente = haber ? QStringLiteral("SELECT * FROM CO_CPTES_CREDITOS_PENDIENTES ")
                           : QStringLiteral("SELECT * FROM CO_CPTES_IMPAGOS ");
        }
        sentencia = fuente + FiltroCuenta(haber) + cierre + QStringLiteral(" Order by Fecha ");
    });
    if (ok)
        LlenaLista(lista, sentencia, false, tipo, proveedor);
}

void FrmRastreoImputes::LlenaLista(ctl::ListView& lista, const QString& sentencia, bool ordenTrabajo,
                                   const QString& tipo, bool ladoProveedor)
{
    sesion::Dll_Display& cartel = sesion::gDisplay();
    zz::Utilidades& util = zz::gUtil();
    db::DB_Dll& base = db::gDB();
    const QString titulo = QStringLiteral("Cargando Datos");
    const bool haber = MismoTexto(tipo, "H");
    ado::Recordset filas;

    if (!Ejecuta([&] { cartel.CartelInicio(titulo, true); }))
        return;
    if (!Ejecuta([&] { base.AbrirRecordset(sentencia, filas); }))
        return;
    bool hayFilas = false;
    if (!Ejecuta([&] { hayFilas = !(filas.Bof() && filas.Eof()); }))
        return;
    if (hayFilas) {
        if (!Ejecuta([&] { filas.MoveFirst(); }))
            return;
        long total = 0;
        if (!Ejecuta([&] { total = filas.RecordCount(); }))
            return;
        // Columns are found by name once; each row then reads them by position.
        const auto campo = [&filas](const char* nombre) -> std::optional<ado::Field> {
            const QString n = QString::fromLatin1(nombre);
            if (!filas.hasField(n))
                return std::nullopt;
            return filas.Fields(n);
        };
        const auto valor = [&filas](const std::optional<ado::Field>& f, const char* nombre) -> const rt::Variant& {
            return f ? f->Value() : filas[QString::fromLatin1(nombre)];  // the missing column raises its error
        };
        const std::optional<ado::Field> fTC = campo("TC"), fSucursal = campo("Sucursal"), fNumero = campo("Numero"),
                                        fLetra = campo("Letra"), fCuenta = campo("Cuenta"), fId = campo("IdComprobante"),
                                        fImporte = campo("importe"), fPago = campo("PAGO"), fSaldo = campo("Saldo"),
                                        fFecha = campo("fecha");
        for (;;) {
            bool fin = false;
            if (!Ejecuta([&] { fin = filas.Eof(); }))
                return;
            if (fin)
                break;
            rt::DoEvents();
            bool cancelado = false;
            if (!Ejecuta([&] {
                    const QString tc = valor(fTC, "TC").text();
                    const QString voucher = ordenTrabajo ? valor(fId, "IdComprobante").text()
                                                         : valor(fSucursal, "Sucursal").text() +
                                                               valor(fNumero, "Numero").text() +
                                                               valor(fLetra, "Letra").text();
                    const long posicion = filas.AbsolutePosition();
                    const long porcentaje = total > 0 ? posicion * 100 / total : 0;
                    cartel.CartelMostrar(cancelado, titulo, tc + u' ' + voucher,
                                         QString::number(porcentaje) + u'%');
                }))
                return;
            if (cancelado)
                break;
            int indice = 0;
            if (!Ejecuta([&] {
                    indice = lista.Add(QStringLiteral("A") + valor(fSucursal, "Sucursal").text() +
                                       valor(fNumero, "Numero").text() + valor(fLetra, "Letra").text() +
                                       QString::number(filas.AbsolutePosition()));
                }))
                return;
            // One step per column: a value that cannot become text leaves its column empty on ignore.
            const auto columna = [&](int numero, auto&& texto) {
                return indice == 0 || Ejecuta([&] { lista.setSubItem(indice, numero, texto()); });
            };
            const bool seguir =
                columna(1, [&] { return valor(fCuenta, "Cuenta").toString(); }) &&
                columna(2, [&] { return valor(fTC, "TC").toString(); }) &&
                columna(3, [&] {
                    if (ordenTrabajo)
                        return valor(fId, "IdComprobante").toString();
                    return util.RellenaTexto(valor(fSucursal, "Sucursal").toString(), 4) +
                           valor(fNumero, "Numero").toString() + valor(fLetra, "Letra").toString();
                }) &&
                columna(4, [&] {
                    if (ordenTrabajo)
                        return Absoluto(valor(fImporte, "importe").toCurrency()).toRegionalString();
                    rt::Currency importe;
                    if (!ladoProveedor)
                        importe = Absoluto(valor(fSaldo, "Saldo").toCurrency());
                    else if (!haber)
                        importe = valor(fImporte, "importe").toCurrency() -
                                  valor(fPago, "PAGO").toCurrency();
                    else
                        importe = valor(fSaldo, "Saldo").toCurrency();
                    return util.RellenaTexto(importe.toRegionalString(), 15);
                }) &&
                columna(5, [&] { return valor(fFecha, "fecha").toString(); }) &&
                columna(6, [] { return QStringLiteral("No"); }) && columna(7, [] { return QStringLiteral("0"); });
            if (!seguir)
                return;
            if (!Ejecuta([&] { filas.MoveNext(); }))
                return;
        }
        if (!Ejecuta([&] { cartel.CartelCerrar(); }))
            return;
    }
    if (!Ejecuta([&] { base.CierraRecordset(filas); }))
        return;
    Ejecuta([&] { cartel.CartelCerrar(); });
    lista.Refresh();
}

}  // namespace workbench
