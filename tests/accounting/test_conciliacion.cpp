// The reconciliation entry window driven offscreen, and its posting against the embedded database.
#include "ConciliacionFixture.h"

#include "accounting/LoteSentencias.h"
#include "lookup/Lib_FrmCons3.h"
#include "platform/NumberText.h"
#include "platform/Regional.h"
#include "platform/controls/ListView.h"
#include "platform/controls/Toolbar.h"
#include "platform/data/sqlite/SqliteDatabase.h"
#include "platform/maker/AuxiliarInicio.h"

#include <sqlite3.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

using namespace conciliaciontest;

namespace {

class Dialogo : public ConEmpresa {};

TEST_F(Dialogo, DefaultsSignoYNumeroPropuesto)
{
    struct Caso {
        const char* importe;
        const char* lado;
        const char* monto;
    };
    const Caso casos[] = {{"-1500,00", "DEBE", "1500"}, {"1500,00", "HABER", "1500"}, {"0", "HABER", "0"}};
    for (const Caso& c : casos) {
        auto d = abreDialogo(QString::fromUtf8(c.importe));
        EXPECT_EQ(d->CmbDebe->currentText(), QString::fromUtf8(c.lado)) << c.importe;
        EXPECT_EQ(d->Campo(QStringLiteral("Importe")), QString::fromUtf8(c.monto)) << c.importe;
        EXPECT_EQ(d->Campo(QStringLiteral("TC")), QStringLiteral("AJ"));
        EXPECT_EQ(d->lblTC->text(), QStringLiteral("Ajuste contable"));
        EXPECT_EQ(d->lblcuenta->text(), QStringLiteral("Cliente uno"));
        EXPECT_EQ(d->Campo(QStringLiteral("Observaciones")), QStringLiteral("Conciliacion manual"));
        EXPECT_EQ(d->Campo(QStringLiteral("SUCURSAL")) + d->Campo(QStringLiteral("NUMERO")) +
                      d->Campo(QStringLiteral("LETRA")),
                  QStringLiteral("000100002627A"));
        EXPECT_TRUE(d->txtFields(d->IndiceCampo(QStringLiteral("NUMERO")))->isEnabled());
        EXPECT_EQ(d->cboUNegocio->currentText(), QStringLiteral("   1 Central"));
    }
    EXPECT_TRUE(dialogos->shown().empty());
}

TEST_F(Dialogo, TecleoDeFechaYRellenoDeSucursal)
{
    auto d = abreDialogo();
    d->show();
    QApplication::setActiveWindow(d.get());
    auto* fecha = static_cast<QLineEdit*>(d->txtFields(d->IndiceCampo(QStringLiteral("Fecha"))));
    fecha->clear();
    fecha->setFocus();
    QTest::keyClicks(fecha, QStringLiteral("311224"));
    EXPECT_EQ(fecha->text(), QStringLiteral("31/12/24"));
    auto* sucursal = static_cast<QLineEdit*>(d->txtFields(d->IndiceCampo(QStringLiteral("SUCURSAL"))));
    sucursal->setFocus();
    sucursal->clear();
    QTest::keyClicks(sucursal, QStringLiteral("7"));
    QTest::keyClick(sucursal, Qt::Key_Return);
    EXPECT_EQ(sucursal->text(), QStringLiteral("0007"));
    auto* numero = static_cast<QLineEdit*>(d->txtFields(d->IndiceCampo(QStringLiteral("NUMERO"))));
    EXPECT_TRUE(numero->hasFocus());
    numero->setText(QStringLiteral("123"));
    QTest::keyClick(numero, Qt::Key_Return);
    EXPECT_EQ(numero->text(), QStringLiteral("00000123"));
    EXPECT_TRUE(dialogos->shown().empty());
}

TEST_F(Dialogo, MensajesDeCadaCampo)
{
    struct Caso {
        const char* campo;
        QString valor;
        const char* mensaje;  // nullptr: accepted
        const char* queda;    // the field's text afterwards (accepted cases)
    };
    const QString manana = QDate::currentDate().addDays(1).toString(QStringLiteral("dd/MM/yyyy"));
    const Caso casos[] = {
        {"Fecha", QStringLiteral("31/02/2024"), "Debe ingresar un formato de fecha válido.", nullptr},
        {"Fecha", QStringLiteral("31/12/2023"),
         "La fecha ingresada no respeta los rangos informados en la configuración", nullptr},
        {"Fecha", manana, "La fecha puede ser superior a la fecha de conciliacion", nullptr},
        {"Cuenta", QStringLiteral(" "), "Debe ingresar una cuenta", nullptr},
        {"Cuenta", QStringLiteral("9999"), "La cuenta ingresada es incorrecta.", nullptr},
        {"Cuenta", QStringLiteral("1101"),
         "La cuenta ingresada es incorrecta. NO Debe ser una cuenta utilizada como medio de pago", nullptr},
        {"Cuenta", QStringLiteral("DIF"), nullptr, "5101"},
        {"Cuenta", QStringLiteral("C001' OR '1'='1"), "La cuenta ingresada es incorrecta.", nullptr},
        {"Importe", QStringLiteral("doce"), "Debe ingresar un valor numerico", nullptr},
        {"Importe", QStringLiteral("12,5"), nullptr, "12,500"},
        {"TC", QStringLiteral(""), "Debe ingresar un tipo de comprobante", nullptr},
        {"TC", QStringLiteral("ZZ"), "El TC ingresado no es válido", nullptr},
        {"SUCURSAL", QStringLiteral(""), "Debe ingresar un número de comprobante", nullptr},
        {"SUCURSAL", QStringLiteral("1a"), "Debe ingresar un número de comprobante", nullptr},
        {"NUMERO", QStringLiteral("123"), nullptr, "00000123"},
        {"LETRA", QStringLiteral(""), "Debe ingresar un número de comprobante", nullptr},
        {"LETRA", QStringLiteral("Q"), " La letra Informada no es Valida, la misma debe ser A,B,C,E,R,X,M", nullptr},
        {"LETRA", QStringLiteral("b"), nullptr, "B"},
        {"CuentaContra", QStringLiteral(""), "Debe ingresar una cuenta de contra partida", nullptr},
        {"CuentaContra", QStringLiteral("9999"), "La cuenta ingresada no es válida", nullptr},
        {"CuentaContra", QStringLiteral("C001"),
         "La cuenta ingresada no es válida, no se permite utilizar cuentas de medio de pago o Clientes/proveedores",
         nullptr},
        {"CuentaContra", QStringLiteral("51"),
         "La cuenta ingresada no es válida, no se permite utilizar cuentas de medio de pago o Clientes/proveedores",
         nullptr},
        {"CuentaContra", QStringLiteral("1101"),
         "La cuenta ingresada no es válida, no se permite utilizar cuentas de medio de pago o Clientes/proveedores",
         nullptr},
        {"CuentaContra", QStringLiteral("dif"), nullptr, "5101"},
    };
    auto d = abreDialogo();
    for (const Caso& c : casos) {
        const int i = d->IndiceCampo(QString::fromLatin1(c.campo));
        d->FijaCampo(QString::fromLatin1(c.campo), c.valor);
        if (c.mensaje) dialogos->answer(ui::vbOK);
        const std::size_t antes = dialogos->shown().size();
        d->CampoValida(i);
        EXPECT_EQ(d->HayError, c.mensaje != nullptr) << c.campo << " " << c.valor.toStdString();
        if (c.mensaje) {
            ASSERT_EQ(dialogos->shown().size(), antes + 1) << c.campo;
            EXPECT_EQ(dialogos->shown().back().prompt, QString::fromUtf8(c.mensaje))
                << c.campo << " " << c.valor.toStdString();
            EXPECT_EQ(dialogos->shown().back().title, QStringLiteral("VX - Aviso al Usuario"));
        } else {
            EXPECT_EQ(d->Campo(QString::fromLatin1(c.campo)), QString::fromUtf8(c.queda)) << c.campo;
        }
    }
}

TEST_F(Dialogo, TeclasDeLaVentana)
{
    auto d = abreDialogo();
    d->show();
    QApplication::setActiveWindow(d.get());
    // F5 in a field without lookup checks it and moves on.
    auto* monto = d->txtFields(d->IndiceCampo(QStringLiteral("Importe")));
    monto->setFocus();
    QTest::keyClick(monto, Qt::Key_F5);
    EXPECT_EQ(d->Campo(QStringLiteral("Importe")), QStringLiteral("200,000"));
    EXPECT_FALSE(monto->hasFocus());
    // Esc leaves without posting.
    QTest::keyClick(d->txtFields(0), Qt::Key_Escape);
    EXPECT_FALSE(d->isVisible());
    EXPECT_FALSE(d->Aceptar);
    EXPECT_EQ(lineas(), 0);
    // F2 posts.
    d->show();
    QTest::keyClick(d->txtFields(0), Qt::Key_F2);
    EXPECT_TRUE(d->Aceptar);
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(lineas(), 2);
    EXPECT_TRUE(dialogos->shown().empty());
}

// F5 on the account, counter-account and voucher-type fields opens the lookup list (accounts only those
// that may take an entry line); the pick is checked as Enter checks it and the focus moves on; a list
// closed without a pick leaves the field as it was.
TEST_F(Dialogo, ConsultasDeCuentasYTipos)
{
    QTemporaryDir programa;
    zz::AuxiliarInicio().FijaCarpetaPrograma(programa.path());
    auto d = abreDialogo();
    d->show();
    QApplication::setActiveWindow(d.get());
    struct Caso {
        const char* campo;
        const char* elegido;  // "": the list is closed without a pick
        const char* texto;
        QLabel* accounting::FrmConciliacion::*etiqueta;
        const char* descripcion;
        bool avanza;
    };
    const Caso casos[] = {
        {"CuentaContra", "5101", "5101", &accounting::FrmConciliacion::lblCuentaContra, "Diferencias", true},
        {"Cuenta", "5101", "5101", &accounting::FrmConciliacion::lblcuenta, "Diferencias", true},
        // Left with Esc: the account stays as it was, and so does the focus.
        {"Cuenta", "", "5101", &accounting::FrmConciliacion::lblcuenta, "Diferencias", false},
        {"TC", "AJ", "AJ", &accounting::FrmConciliacion::lblTC, "Ajuste contable", true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.campo);
        QStringList listadas;
        const QString elegido = QString::fromLatin1(c.elegido);
        dialogos->handleModal([&listadas, elegido](QDialog& ventana) {
            auto& lista = dynamic_cast<lookup::Lib_FrmCons3&>(ventana);
            // The codes, wherever the statement puts their column.
            int columna = 0;
            while (columna < lista.ListView1->ColumnCount() && lista.ListView1->ColumnText(columna) != u"CODIGO")
                ++columna;
            const auto codigo = [&](int fila) {
                return columna == 0 ? lista.ListView1->Text(fila) : lista.ListView1->SubItem(fila, columna).trimmed();
            };
            for (int i = 1; i <= lista.ListView1->Count(); ++i) listadas << codigo(i);
            if (elegido.isEmpty()) {
                QTest::keyClick(lista.ListView1, Qt::Key_Escape);
                return 0;
            }
            for (int i = 1; i <= lista.ListView1->Count(); ++i)
                if (codigo(i) == elegido) lista.ListView1->SelectItem(i);
            QTest::keyClick(lista.ListView1, Qt::Key_Return);
            return 0;
        });
        QWidget* campo = d->txtFields(d->IndiceCampo(QString::fromLatin1(c.campo)));
        campo->setFocus();
        QTest::keyClick(campo, Qt::Key_F5);
        EXPECT_EQ(d->Campo(QString::fromLatin1(c.campo)), QString::fromLatin1(c.texto));
        EXPECT_EQ(((*d).*c.etiqueta)->text(), QString::fromLatin1(c.descripcion));
        EXPECT_EQ(campo->hasFocus(), !c.avanza);
        if (QString::fromLatin1(c.campo) == u"TC") {
            EXPECT_TRUE(listadas.contains(QStringLiteral("AJ")));
        } else {
            // Payment methods, customers and title accounts are not offered.
            EXPECT_TRUE(listadas.contains(QStringLiteral("5101")));
            for (const char* fuera : {"C001", "1101", "51"}) EXPECT_FALSE(listadas.contains(QLatin1StringView(fuera)));
        }
    }
    // The lists and nothing else: every pick passed its check without a word.
    EXPECT_EQ(dialogos->shown().size(), std::size(casos));
    zz::AuxiliarInicio::OlvidaCarpetaPrograma();
}

// The entry's own account is no counter-account of it, whatever its kind and however either field names
// it (code, optional code, letter case): the counter-account's check refuses it, GRABAR refuses it
// again before anything is sent, the focus goes back to the counter-account and every typed value stays.
TEST_F(Dialogo, LaCuentaDelAsientoNoEsSuPropiaContrapartida)
{
    const QString propia = QStringLiteral(
        "La cuenta ingresada no es válida, no se permite utilizar la misma cuenta del asiento como contra partida");
    struct Caso {
        const char* cuenta;
        const char* contra;
    };
    const Caso casos[] = {
        {"5101", "5101"},  // an account of no party kind
        {"5101", "dif"},   // the counter-account by its optional code
        {"DIF", "5101"},   // the account by its optional code, not yet checked when GRABAR checks the counter
        {"c001", "C001"},  // a customer: the own account is the reason given, before its kind
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.cuenta) + " / " + c.contra);
        auto d = abreDialogo(QStringLiteral("-200,00"), QString::fromLatin1(c.cuenta));
        d->show();
        QApplication::setActiveWindow(d.get());
        const int contra = d->IndiceCampo(QStringLiteral("CuentaContra"));
        d->FijaCampo(QStringLiteral("CuentaContra"), QString::fromLatin1(c.contra));
        d->FijaCampo(QStringLiteral("Observaciones"), QStringLiteral("Diferencia de cambio"));

        const std::size_t vistos = dialogos->shown().size();
        dialogos->answer(ui::vbOK);
        d->CampoValida(contra);
        EXPECT_TRUE(d->HayError);
        ASSERT_EQ(dialogos->shown().size(), vistos + 1);
        EXPECT_EQ(dialogos->shown().back().prompt, propia);
        EXPECT_EQ(dialogos->shown().back().title, QStringLiteral("VX - Aviso al Usuario"));
        EXPECT_EQ(d->lblCuentaContra->text(), QStringLiteral("..."));

        dialogos->answer(ui::vbOK);
        d->EjecutarAccion(QStringLiteral("GRABAR"));
        EXPECT_FALSE(d->Aceptar);
        EXPECT_TRUE(d->isVisible());
        ASSERT_EQ(dialogos->shown().size(), vistos + 2);
        EXPECT_EQ(dialogos->shown().back().prompt, propia);
        EXPECT_TRUE(d->txtFields(contra)->hasFocus());
        esperaNadaGrabado();
        EXPECT_EQ(d->Campo(QStringLiteral("Cuenta")), QString::fromLatin1(c.cuenta));
        EXPECT_EQ(d->Campo(QStringLiteral("CuentaContra")), QString::fromLatin1(c.contra));
        EXPECT_EQ(d->Campo(QStringLiteral("Importe")), QStringLiteral("200"));
        EXPECT_EQ(d->CmbDebe->currentText(), QStringLiteral("DEBE"));
        EXPECT_EQ(d->Campo(QStringLiteral("Observaciones")), QStringLiteral("Diferencia de cambio"));
    }
}

// ---- Posting -----------------------------------------------------------------------------------------------

class Posteo : public ConEmpresa {};

TEST_F(Posteo, DosLineasBalanceadasConSusColumnas)
{
    ejecuta(QStringLiteral("INSERT INTO MA_SUBDIARIOS (CODIGO) VALUES ('AJU')"));
    ejecuta(QStringLiteral("INSERT INTO MA_SUBDIARIOSCOMPROBANTES (TC, SUBDIARIO) VALUES ('AJ', 'AJU')"));
    auto d = abreDialogo(QStringLiteral("-200,00"));
    d->FijaCampo(QStringLiteral("Observaciones"), QStringLiteral("Diferencia\r\nde 'redondeo'"));
    d->EjecutarAccion(QStringLiteral("grabar"));
    EXPECT_TRUE(d->Aceptar);
    const ado::Recordset rs =
        consulta(QStringLiteral("SELECT Secuencia, CUENTA, [DEBE-HABER], Importe, CabImporte, TC, Sucursal, Numero, "
                                "Letra, Tipo_Reg, Detalle, Moneda, IdCajas, "
                                "UNegocio, USUARIO_LOGEADO, [NUMERO ASIENTO], MES_OPERATIVO, Periodo, Fecha FROM "
                                "MV_ASIENTOS ORDER BY Secuencia"));
    QStringList filas;
    for (ado::Recordset r = rs; !r.Eof(); r.MoveNext()) {
        QStringList celdas;
        for (int i = 0; i < 18; ++i) celdas << r[i].text();
        // The concept keeps its line break (the dialect may store it as LF alone).
        filas << celdas.join(u'|').replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        EXPECT_EQ(vouchers::FechaCampo(r[18])->date(), QDate::currentDate());
    }
    const QString mes = QString::number(QDate::currentDate().month());
    const QString anio = QString::number(QDate::currentDate().year());
    const QString comun =
        QStringLiteral("|AJ|0001|00002627|A|AJU|Diferencia\nde redondeo|   1|   3|   1|ANA|1|") + mes + u'|' + anio;
    // The amount field holds the difference without its sign, which the side carries.
    EXPECT_EQ(filas,
              (QStringList{QStringLiteral("1|C001|D|200|200") + comun, QStringLiteral("2|5101|H|200|200") + comun}))
        << filas.join(u'\n').toStdString();
    EXPECT_EQ(posicion(), 2628);
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM V_MV_CTROL_CPTE WHERE TC = 'AJ' AND NUMERO = '00002627'")),
              1);
}

// An amount whose group separator stands out of place (another locale's writing, a typo) is refused
// with its message and posts nothing; the same amount written in the user's format posts its value.
TEST_F(Posteo, ImporteConSeparadorFueraDeLugarNoSeGraba)
{
    const rt::Regional fijada = rt::regional();
    const QLocale ar(QLocale::Spanish, QLocale::Argentina);
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    struct Caso {
        QLocale local;
        const char* importe;
        std::int64_t guardado;  // ten-thousandths; 0: refused
    };
    const Caso casos[] = {
        {QLocale::c(), "150,50", 1505000},
        {ar, "1.234,56", 12345600},
        {ar, "1,234.56", 0},
        {ar, "1.2.3", 0},
        {ar, "100.50", 0},
        {us, "150,50", 0},
        {us, "1,234.56", 12345600},
        {us, "4,5", 0},
    };
    for (const Caso& c : casos) {
        rt::setRegional(rt::Regional::fromSystem(c.local));
        const QString texto = QString::fromLatin1(c.importe);
        SCOPED_TRACE(c.local.name().toStdString() + " " + c.importe);
        auto d = abreDialogo();
        d->FijaCampo(QStringLiteral("Importe"), texto);
        if (c.guardado == 0) dialogos->answer(ui::vbOK);
        d->EjecutarAccion(QStringLiteral("GRABAR"));
        if (c.guardado == 0) {
            EXPECT_FALSE(d->Aceptar);
            ASSERT_FALSE(dialogos->shown().empty());
            EXPECT_EQ(dialogos->shown().back().prompt, rt::groupingRefusal(texto));
            esperaNadaGrabado();
        } else {
            EXPECT_TRUE(d->Aceptar);
            const ado::Recordset rs = consulta(QStringLiteral("SELECT Importe FROM MV_ASIENTOS ORDER BY Secuencia"));
            ASSERT_FALSE(rs.Eof());
            EXPECT_EQ(rs[0].toCurrency().raw(), c.guardado);
        }
        borraAsientos();
    }
    rt::setRegional(fijada);
}

TEST_F(Posteo, CualquierTextoQueNoSeaDebeEsHaber)
{
    auto d = abreDialogo(QStringLiteral("200"));
    d->CmbDebe->setCurrentText(QStringLiteral("debe"));
    d->EjecutarAccion(QStringLiteral("GRABAR"));
    EXPECT_EQ(texto(QStringLiteral("SELECT [DEBE-HABER] FROM MV_ASIENTOS WHERE Secuencia = 1")), QStringLiteral("D"));
    auto e = abreDialogo(QStringLiteral("200"));
    e->CmbDebe->setCurrentText(QStringLiteral("Debito"));
    e->EjecutarAccion(QStringLiteral("GRABAR"));
    EXPECT_TRUE(e->Aceptar);
    EXPECT_EQ(texto(QStringLiteral("SELECT [DEBE-HABER] FROM MV_ASIENTOS WHERE Secuencia = 1 AND Numero = '00002628'")),
              QStringLiteral("H"));
}

TEST_F(Posteo, NumeroDuplicadoTomaElSiguienteYAvisa)
{
    auto d = abreDialogo();
    EXPECT_EQ(d->Campo(QStringLiteral("NUMERO")), QStringLiteral("00002627"));
    otraEstacionPosta(QStringLiteral("00002627"));
    dialogos->answer(ui::vbOK);
    d->EjecutarAccion(QStringLiteral("GRABAR"));
    EXPECT_TRUE(d->Aceptar);
    ASSERT_EQ(dialogos->shown().size(), 1u);
    EXPECT_EQ(dialogos->shown()[0].prompt, QStringLiteral("El numero asignado es: 0001 00002628A"));
    EXPECT_EQ(d->Campo(QStringLiteral("NUMERO")), QStringLiteral("00002628"));
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM MV_ASIENTOS WHERE Numero = '00002628'")), 2);
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM MV_ASIENTOS WHERE Numero = '00002627'")), 1);
    EXPECT_EQ(posicion(), 2629);
}

TEST_F(Posteo, CincoDuplicadosTerminanSinGuardarNada)
{
    {
        // Every control row of AJ collides with one already there.
        ado::sqlite::Database directa(base.folder() + QStringLiteral("/EMPRESA.sqlite"), false);
        ASSERT_EQ(sqlite3_exec(directa.handle(), "CREATE UNIQUE INDEX UX_PRUEBA ON V_MV_CTROL_CPTE (TC)", nullptr,
                               nullptr, nullptr),
                  SQLITE_OK);
    }
    ejecuta(QStringLiteral(
        "INSERT INTO V_MV_CTROL_CPTE (TC, SUCURSAL, NUMERO, LETRA) VALUES ('AJ', '0009', '00000001', 'A')"));
    auto d = abreDialogo();
    dialogos->answer(ui::vbOK);
    d->EjecutarAccion(QStringLiteral("GRABAR"));
    EXPECT_FALSE(d->Aceptar);
    ASSERT_EQ(dialogos->shown().size(), 1u);
    EXPECT_EQ(dialogos->shown()[0].prompt,
              QStringLiteral("Se ha detectado la numeracion duplicada!\r\nCambie la misma y vuelva a intentarlo!"));
    EXPECT_EQ(lineas(), 0);
    EXPECT_EQ(posicion(), 2627);
}

// A fault at any statement of a posting, answered Abort, Retry or Ignore: both balanced lines with
// the number's control row, or nothing at all; stored means accepted.
TEST_F(Posteo, FallaEnCadaSentenciaNoDejaNadaAMedias)
{
    ado::Connection& conexion = db::gDB().gCnn;
    const long sentencias = sentenciasDeUnaGrabacion();
    ASSERT_GE(sentencias, 8);
    for (const int respuesta : {ui::vbAbort, ui::vbRetry, ui::vbIgnore}) {
        for (long k = 1; k <= sentencias; ++k) {
            SCOPED_TRACE(testing::Message() << "respuesta " << respuesta << ", sentencia " << k);
            dialogos = std::make_shared<ui::ScriptedDialogs>();
            ui::setDialogService(dialogos);
            auto d = abreDialogo();
            dialogos->answer(respuesta);
            for (int i = 0; i < 8; ++i) dialogos->answer(ui::vbAbort);
            numeraciontest::FallaEnSentencia(conexion, static_cast<int>(k));
            d->EjecutarAccion(QStringLiteral("GRABAR"));
            numeraciontest::Desarma();
            const long n = lineas();
            if (n == 0) {
                EXPECT_FALSE(d->Aceptar);
                esperaNadaGrabado();
                EXPECT_FALSE(dialogos->shown().empty());
            } else {
                EXPECT_EQ(n, 2);
                EXPECT_TRUE(d->Aceptar);
                EXPECT_EQ(cuenta(QStringLiteral("SELECT SUM(CASE WHEN [DEBE-HABER] = 'D' THEN Importe ELSE -Importe "
                                                "END) FROM MV_ASIENTOS")),
                          0);
                // The number is guarded by its control row even when the booklet's reads were passed over.
                EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM V_MV_CTROL_CPTE c JOIN MV_ASIENTOS a ON "
                                                "c.TC = a.TC AND c.SUCURSAL = a.Sucursal AND c.NUMERO = a.Numero AND "
                                                "c.LETRA = a.Letra WHERE a.Secuencia = 1")),
                          1);
            }
            borraAsientos();
        }
    }
}

// A posting whose lines would not balance is refused: nothing is committed and the window says why.
TEST_F(Posteo, AsientoDesbalanceadoNoSeGraba)
{
    DesbalanceaLineas(base, 2);
    auto d = abreDialogo();
    dialogos->answer(ui::vbOK);
    d->EjecutarAccion(QStringLiteral("GRABAR"));
    EXPECT_FALSE(d->Aceptar);
    esperaNadaGrabado();
    ASSERT_EQ(dialogos->shown().size(), 1u);
    const QString aviso = dialogos->shown()[0].prompt;
    EXPECT_TRUE(aviso.contains(QStringLiteral(" no balancea: Debe "))) << aviso.toStdString();
    EXPECT_TRUE(aviso.endsWith(QStringLiteral(" El asiento no se grabó."))) << aviso.toStdString();
}

// A commit that fails stores nothing and keeps the window open; the next posting goes through.
TEST_F(Posteo, ConfirmacionQueFallaNoGraba)
{
    FallaAlConfirmar(base);
    auto d = abreDialogo();
    dialogos->answer(ui::vbOK);
    d->EjecutarAccion(QStringLiteral("GRABAR"));
    EXPECT_FALSE(d->Aceptar);
    QuitaFallaAlConfirmar(base);
    esperaNadaGrabado();
    d->EjecutarAccion(QStringLiteral("GRABAR"));
    EXPECT_TRUE(d->Aceptar);
    EXPECT_EQ(lineas(), 2);
}

TEST_F(Posteo, ConexionPerdidaAMitadDelLote)
{
    ado::Connection& conexion = db::gDB().gCnn;
    // Count one posting's statements; the batch is its last five (two lines, position, control row,
    // balance check).
    const long total = sentenciasDeUnaGrabacion();
    auto d = abreDialogo();
    // The link breaks at the batch's second line.
    numeraciontest::FallaEnSentencia(conexion, static_cast<int>(total - 3),
                                     {rt::err::Unspecified, QStringLiteral("Communication link failure"),
                                      QStringLiteral("SQLite"), QStringLiteral("08S01"), 11});
    dialogos->answer(ui::vbOK);
    d->EjecutarAccion(QStringLiteral("GRABAR"));
    EXPECT_FALSE(d->Aceptar);
    EXPECT_EQ(lineas(), 0);
    EXPECT_EQ(controles(), 0);
    EXPECT_EQ(posicion(), 2627);
    ASSERT_FALSE(dialogos->shown().empty());
    EXPECT_EQ(
        dialogos->shown().back().prompt,
        QStringLiteral("Se perdió la conexión con la base de datos. El asiento no se grabó; vuelva a intentarlo."));
}

// A link that breaks at any statement of the posting's transaction (or right before its commit)
// stores nothing, says so plainly, and the next posting goes through on a new link.
TEST_F(Posteo, EnlacePerdidoEnCadaSentenciaDelLoteNoDejaNadaYLaSiguienteGraba)
{
    ado::Connection& conexion = db::gDB().gCnn;
    const long total = sentenciasDeUnaGrabacion();
    // The batch is the posting's last five statements: two lines, the position, the control row and
    // the balance check before the commit.
    struct Corte {
        long sentencia;
        bool despues;
    };
    const Corte cortes[] = {{total - 4, false}, {total - 3, false}, {total - 2, false},
                            {total - 1, false}, {total, false},     {total, true}};
    for (const Corte& corte : cortes) {
        SCOPED_TRACE(testing::Message() << "sentencia " << corte.sentencia << (corte.despues ? " (despues)" : ""));
        dialogos = std::make_shared<ui::ScriptedDialogs>();
        ui::setDialogService(dialogos);
        auto d = abreDialogo();
        CortaEnlaceEn(conexion, corte.sentencia, corte.despues);
        dialogos->answer(ui::vbOK);
        d->EjecutarAccion(QStringLiteral("GRABAR"));
        conexion.setFaultHook({});
        EXPECT_FALSE(d->Aceptar);
        ASSERT_EQ(dialogos->shown().size(), 1u);
        EXPECT_EQ(
            dialogos->shown()[0].prompt,
            QStringLiteral("Se perdió la conexión con la base de datos. El asiento no se grabó; vuelva a intentarlo."));
        // The next posting reopens the link first; until then nothing of the failed one is stored.
        auto siguiente = abreDialogo();
        EXPECT_EQ(lineas(), 0);
        EXPECT_EQ(controles(), 0);
        EXPECT_EQ(posicion(), 2627);
        siguiente->EjecutarAccion(QStringLiteral("GRABAR"));
        EXPECT_TRUE(siguiente->Aceptar);
        EXPECT_EQ(lineas(), 2);
        EXPECT_EQ(posicion(), 2628);
        borraAsientos();
    }
}

// A value of the numbering key that cannot be read (the fiscal year of the date, the register of the
// type, the entry number: its statement fails and the user gives up on it or passes it over) is never
// guessed: nothing is stored and the window says why. A retry that reads it posts in the right period.
TEST_F(Posteo, ClaveDeNumeracionNoLeidaNoSeGraba)
{
    struct Lectura {
        const char* sentencia;
        const char* aviso;
    };
    const Lectura lecturas[] = {
        {"MV_EJERCICIOS", "No se pudo leer el ejercicio de la fecha. El asiento no se grabó."},
        {"MA_SUBDIARIOSCOMPROBANTES", "No se pudo leer el subdiario del comprobante. El asiento no se grabó."},
        {"SELECT MAX([NUMERO ASIENTO])", "No se pudo leer el próximo número de asiento. El asiento no se grabó."},
    };
    struct Caso {
        int respuesta;
        bool grabado;
    };
    const Caso casos[] = {{ui::vbAbort, false}, {ui::vbIgnore, false}, {ui::vbRetry, true}};
    for (const Lectura& l : lecturas) {
        for (const Caso& c : casos) {
            SCOPED_TRACE(testing::Message() << l.sentencia << " " << c.respuesta);
            dialogos = std::make_shared<ui::ScriptedDialogs>();
            ui::setDialogService(dialogos);
            auto d = abreDialogo();
            FallaUnaVezEn(db::gDB().gCnn, QString::fromUtf8(l.sentencia));
            dialogos->answer(c.respuesta);
            if (!c.grabado) dialogos->answer(ui::vbOK);
            d->EjecutarAccion(QStringLiteral("GRABAR"));
            db::gDB().gCnn.setFaultHook({});
            EXPECT_EQ(d->Aceptar, c.grabado);
            EXPECT_EQ(lineas(), c.grabado ? 2 : 0);
            EXPECT_EQ(controles(), c.grabado ? 1 : 0);
            EXPECT_EQ(posicion(), c.grabado ? 2628 : 2627);
            if (c.grabado) {
                EXPECT_EQ(cuenta(QStringLiteral("SELECT MIN([NUMERO ASIENTO]) FROM MV_ASIENTOS")), 1);
                EXPECT_EQ(cuenta(QStringLiteral("SELECT MIN(Periodo) FROM MV_ASIENTOS")), QDate::currentDate().year());
            } else {
                EXPECT_EQ(dialogos->shown().back().prompt, QString::fromUtf8(l.aviso));
            }
            EXPECT_TRUE(dialogos->allAnswersUsed());
            borraAsientos();
        }
    }
}

TEST(SeparaSentencias, SoloFueraDeLiterales)
{
    EXPECT_EQ(accounting::SeparaSentencias(QStringLiteral("A 'x\r\ny'\r\n\r\nB 'it''s'\nC")),
              (QStringList{QStringLiteral("A 'x\r\ny'"), QStringLiteral("B 'it''s'"), QStringLiteral("C")}));
}

}  // namespace
