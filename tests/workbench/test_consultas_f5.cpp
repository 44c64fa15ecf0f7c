// F5 on the main window's fields: the voucher picker fills branch, number and letter of the field's
// group and, for the "Consulta" voucher, checks it at once; the account, collection and type fields
// open the lookup list; fields without a lookup do nothing.
#include "VentanaFixture.h"
#include "support/ConductorVentana.h"

#include "lookup/Lib_ClsCons3.h"
#include "lookup/Lib_FrmCons3.h"
#include "platform/controls/ListView.h"
#include "platform/controls/SSTab.h"
#include "platform/controls/StatusBar.h"
#include "platform/maker/AuxiliarInicio.h"
#include "vouchers/FrmConsComprobantes.h"

#include <QComboBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

using vouchers::FrmConsComprobantes;
using workbench::FrmRastreoImputes;

class ConsultasF5 : public wbtest::Ventana {
protected:
    // The identifier of some voucher of the type in the demo data.
    QString unComprobante(const QString& tc) const
    {
        return primerValor(QStringLiteral("SELECT IdComprobante FROM V_MV_CPTE WHERE TC = '%1' ORDER BY Fecha DESC, "
                                          "IdComprobante DESC LIMIT 1")
                               .arg(tc));
    }
    // The picker answers with its first row, or is cancelled.
    void responde(bool acepta)
    {
        dialogos->handleModal([acepta](QDialog& d) {
            auto& v = dynamic_cast<FrmConsComprobantes&>(d);
            if (acepta && v.ListView1->Count() > 0) v.ListView1->SelectItem(1);
            QTest::mouseClick(acepta ? v.CmdAceptar : v.cmdCancelar, Qt::LeftButton);
            return 0;
        });
    }
    void f5En(const char* dataField)
    {
        QLineEdit* c = campo(dataField);
        c->setFocus();
        QTest::keyClick(c, Qt::Key_F5);
    }
};

TEST_F(ConsultasF5, ComprobanteDeLaConsultaSeLlenaYSeValida)
{
    const QString id = unComprobante(QStringLiteral("FC"));
    ASSERT_EQ(id.size(), 13);
    teclea(campo("TC"), QStringLiteral("FC"));
    responde(true);
    f5En("Numero");
    EXPECT_EQ(campo("Sucursal")->text(), id.left(4));
    EXPECT_EQ(campo("Numero")->text(), id.mid(4, 8));
    EXPECT_EQ(campo("Letra")->text(), id.right(1));
    // The picker and nothing else: the voucher it filled passes the check without a word.
    ASSERT_EQ(dialogos->shown().size(), 1u);
    EXPECT_EQ(dialogos->shown()[0].kind, ui::ShownBox::Kind::Modal);
}

TEST_F(ConsultasF5, FiltrosDeLasListasLlenanSoloSuGrupo)
{
    const QString id = unComprobante(QStringLiteral("FC"));
    campo("TCD")->setText(QStringLiteral("FC"));
    responde(true);
    f5En("LetraD");
    EXPECT_EQ(campo("SucursalD")->text() + campo("NumeroD")->text() + campo("LetraD")->text(), id);
    EXPECT_EQ(campo("TCD")->text(), QStringLiteral("FC"));
    EXPECT_EQ(campo("Sucursal")->text(), QString());
    // Cancelled: the fields keep what they had.
    campo("TCH")->setText(QStringLiteral("FC"));
    campo("NumeroH")->setText(QStringLiteral("123"));
    responde(false);
    f5En("NumeroH");
    EXPECT_EQ(campo("NumeroH")->text(), QStringLiteral("123"));
    EXPECT_EQ(dialogos->shown().size(), 2u);
}

TEST_F(ConsultasF5, TipoDesconocidoAbreUnaListaVacia)
{
    campo("TCD")->setText(QStringLiteral("Z'9"));
    responde(true);
    f5En("SucursalD");
    EXPECT_EQ(campo("SucursalD")->text(), QString());
    EXPECT_EQ(dialogos->shown().size(), 1u);
}

TEST_F(ConsultasF5, CamposSinConsultaNoHacenNada)
{
    for (const char* dataField : {"FECHAD", "FECHAH", "CBNUMERO", "APETC"}) {
        testsupport::Control<ctl::StatusBar>(*ventana, "sbStatusBar")
            ->Panels(QStringLiteral("MENSAJE"))
            .setText(QString());
        f5En(dataField);
        EXPECT_EQ(ventana->MensajeBarra(), QString()) << dataField;
    }
    EXPECT_TRUE(dialogos->shown().empty());
}

// The account, collection and type fields open the lookup list window; `elige` picks the row whose
// first column is the given code (or cancels with an empty code).
class ListasF5 : public ConsultasF5 {
protected:
    void SetUp() override
    {
        ConsultasF5::SetUp();
        // The lookup list keeps its width file in the program folder: one of the test's own.
        zz::AuxiliarInicio().FijaCarpetaPrograma(programa.path());
        cliente = primerValor(QStringLiteral("SELECT c.CODIGO FROM MA_CUENTAS c JOIN MA_CUENTASADIC a ON a.CODIGO = "
                                             "c.CODIGO WHERE c.CODIGO LIKE 'CLI%' AND c.Titulo = 0 ORDER BY c.CODIGO "
                                             "LIMIT 1"));
        ASSERT_FALSE(cliente.isEmpty());
    }
    void TearDown() override
    {
        zz::AuxiliarInicio::OlvidaCarpetaPrograma();
        ConsultasF5::TearDown();
    }
    void elige(const QString& codigo)
    {
        dialogos->handleModal([this, codigo](QDialog& d) {
            auto& v = dynamic_cast<lookup::Lib_FrmCons3&>(d);
            filasListadas = v.ListView1->Count();
            encabezados.clear();
            for (int c = 0; c < v.ListView1->ColumnCount(); ++c) encabezados << v.ListView1->ColumnText(c);
            if (codigo.isEmpty()) {
                QTest::keyClick(v.ListView1, Qt::Key_Escape);
                return 0;
            }
            for (int i = 1; i <= v.ListView1->Count(); ++i)
                if (v.ListView1->Text(i) == codigo) v.ListView1->SelectItem(i);
            QTest::keyClick(v.ListView1, Qt::Key_Return);
            return 0;
        });
    }
    QString duenio(const QString& cuenta) const
    {
        return primerValor(QStringLiteral("SELECT USUARIO FROM V_MV_CTROL_CPTE WHERE TC = 'APLI' AND SUCURSAL = '%1' "
                                          "AND NUMERO = '%2'")
                               .arg(cuenta.left(4), cuenta.mid(4, 8)));
    }

    QTemporaryDir programa;
    QString cliente;
    int filasListadas = -1;
    QStringList encabezados;
};

TEST_F(ListasF5, CuentaSeLlenaYSeValida)
{
    elige(cliente);
    f5En("CUENTA");

    EXPECT_EQ(encabezados, (QStringList{"CODIGO", "DESCRIPCION", "ZONA", "CALLE", "LOCALIDAD"}));
    EXPECT_EQ(filasListadas, cuenta(QStringLiteral("SELECT COUNT(*) FROM MA_CUENTASADIC")));
    EXPECT_EQ(campo("CUENTA")->text(), cliente);
    EXPECT_FALSE(ventana->ErrorValidacion);
    EXPECT_EQ(testsupport::Control<QLabel>(*ventana, "LblNombre")->text(),
              primerValor(QStringLiteral("SELECT DESCRIPCION FROM MA_CUENTAS WHERE CODIGO = '%1'").arg(cliente)));
    // The lock is taken as for a typed account, and the focus has moved on.
    EXPECT_EQ(duenio(cliente), zz::gEquipo().ObtieneNombreEquipo() + QStringLiteral("|ANA"));
    EXPECT_NE(QApplication::focusWidget(), campo("CUENTA"));
    EXPECT_EQ(dialogos->shown().size(), 1u);
}

// The account list narrowed by code in its first search box (F5 there): the joined statement finds
// the accounts of that code, with their headers, and the pick goes into the field as before.
TEST_F(ListasF5, CuentaAcotadaPorCodigoEnLaLista)
{
    QStringList codigos;
    dialogos->handleModal([this, &codigos](QDialog& d) {
        auto& v = dynamic_cast<lookup::Lib_FrmCons3&>(d);
        QLineEdit* caja = v.CmbSearch[0]->lineEdit();
        caja->setFocus();
        QTest::keyClicks(caja, cliente);
        QTest::keyClick(caja, Qt::Key_F5);
        encabezados.clear();
        for (int c = 0; c < v.ListView1->ColumnCount(); ++c) encabezados << v.ListView1->ColumnText(c);
        for (int i = 1; i <= v.ListView1->Count(); ++i) codigos << v.ListView1->Text(i);
        if (!codigos.isEmpty()) v.ListView1->SelectItem(1);
        QTest::keyClick(v.ListView1, Qt::Key_Return);
        return 0;
    });
    f5En("CUENTA");
    EXPECT_EQ(encabezados, (QStringList{"CODIGO", "DESCRIPCION", "ZONA", "CALLE", "LOCALIDAD"}));
    ASSERT_FALSE(codigos.isEmpty());
    EXPECT_EQ(codigos.front(), cliente);
    for (const QString& codigo : codigos)
        EXPECT_TRUE(codigo.startsWith(cliente, Qt::CaseInsensitive)) << codigo.toStdString();
    EXPECT_EQ(campo("CUENTA")->text(), cliente);
    // The list and nothing else: no error about the statement, none about its rows.
    EXPECT_EQ(dialogos->shown().size(), 1u);
}

TEST_F(ListasF5, CuentaDespuesDeDejarElCampoSigueSiendoLaCuenta)
{
    campo("CUENTA")->setFocus();
    ventana->setFocus();  // the focus goes elsewhere; the last field stays the one F5 acts on
    elige(cliente);
    ventana->CmdConsultar();
    EXPECT_EQ(campo("CUENTA")->text(), cliente);
    EXPECT_EQ(duenio(cliente), zz::gEquipo().ObtieneNombreEquipo() + QStringLiteral("|ANA"));
}

TEST_F(ListasF5, CuentaConLaListaCerradaQuedaComoEstaba)
{
    campo("CUENTA")->setText(QStringLiteral("ABC"));
    elige(QString());
    f5En("CUENTA");
    EXPECT_EQ(campo("CUENTA")->text(), QStringLiteral("ABC"));
    EXPECT_EQ(duenio(cliente), QString());
    EXPECT_EQ(dialogos->shown().size(), 1u);
}

// The lock cannot be taken: the picked account is refused and the field left empty.
TEST_F(ListasF5, CuentaSinBloqueoQuedaVacia)
{
    db::gDB().gCnn.setFaultHook([](const QString& texto) -> std::optional<ado::Error> {
        if (texto.contains(QStringLiteral("INSERT INTO V_MV_CTROL_CPTE"), Qt::CaseInsensitive))
            return ado::Error{rt::err::CommandError, QStringLiteral("database is locked"), QStringLiteral("SQLite"),
                              QStringLiteral("HY000"), 5};
        return std::nullopt;
    });
    elige(cliente);
    dialogos->answer(ui::vbOK);
    f5En("CUENTA");
    db::gDB().gCnn.setFaultHook({});

    ASSERT_EQ(dialogos->shown().size(), 2u);
    EXPECT_TRUE(dialogos->shown()[1].prompt.startsWith(QStringLiteral("No se pudo tomar el bloqueo de la cuenta: ")))
        << dialogos->shown()[1].prompt.toStdString();
    EXPECT_TRUE(ventana->ErrorValidacion);
    EXPECT_EQ(campo("CUENTA")->text(), QString());
    EXPECT_EQ(testsupport::Control<QLabel>(*ventana, "LblNombre")->text(), QString());
    EXPECT_EQ(duenio(cliente), QString());
}

// Another user holds the account: the picked account is refused as a typed one is.
TEST_F(ListasF5, CuentaDeOtroUsuarioQuedaVacia)
{
    ado::Connection otra;
    otra.Open(base.connectionString());
    otra.Execute(QStringLiteral("INSERT INTO V_MV_CTROL_CPTE (TC, SUCURSAL, NUMERO, LETRA, USUARIO, FECHAHORA) "
                                "VALUES ('APLI', '%1', '%2', '', 'OTRA|PEDRO', '2026-01-01T10:00:00')")
                     .arg(cliente.left(4), cliente.mid(4, 8)));
    elige(cliente);
    dialogos->answer(ui::vbOK);
    f5En("CUENTA");
    ASSERT_EQ(dialogos->shown().size(), 2u);
    EXPECT_EQ(dialogos->shown()[1].prompt,
              QStringLiteral("El usuario: OTRA|PEDRO, esta modificando esta Cuenta!\r\nNo puede modificarlo!"));
    EXPECT_EQ(campo("CUENTA")->text(), QString());
    EXPECT_EQ(duenio(cliente), QStringLiteral("OTRA|PEDRO"));
}

TEST_F(ListasF5, CuentaDelHistorialSoloSeLlena)
{
    elige(cliente);
    f5En("CUENTAhistorial");
    EXPECT_EQ(campo("CUENTAhistorial")->text(), cliente);
    EXPECT_EQ(duenio(cliente), QString());
    EXPECT_EQ(dialogos->shown().size(), 1u);
}

TEST_F(ListasF5, TipoSeEscribeSinValidarse)
{
    const QString tipo = primerValor(QStringLiteral("SELECT CODIGO FROM VT_TA_CPTE ORDER BY SISTEMA, CODIGO LIMIT 1"));
    const QString leyenda = testsupport::Control<QLabel>(*ventana, "lblTC")->text();
    for (const char* dataField : {"TC", "TCD", "TCH"}) {
        campo(dataField)->setText(QStringLiteral("ZZ"));
        elige(tipo);
        f5En(dataField);
        EXPECT_EQ(campo(dataField)->text(), tipo) << dataField;
        EXPECT_EQ(encabezados, (QStringList{"CODIGO", "DESCRIPCION", "SISTEMA"}));
        EXPECT_EQ(filasListadas, cuenta(QStringLiteral("SELECT COUNT(*) FROM VT_TA_CPTE")));
    }
    EXPECT_EQ(testsupport::Control<QLabel>(*ventana, "lblTC")->text(), leyenda);
    EXPECT_EQ(dialogos->shown().size(), 3u);
}

// The type field reached with the mouse after the account field had the focus: F5 lists the voucher
// types, not the accounts.
TEST_F(ListasF5, TipoElegidoConElRatonAbreLaListaDeTipos)
{
    testsupport::Control<ctl::SSTab>(*ventana, "SSTab1")->setTab(1);
    campo("CUENTA")->setFocus();
    QLineEdit* tipo = campo("TCD");
    QTest::mouseClick(tipo, Qt::LeftButton);
    ASSERT_TRUE(tipo->hasFocus());
    elige(QString());
    QTest::keyClick(tipo, Qt::Key_F5);
    EXPECT_EQ(encabezados, (QStringList{"CODIGO", "DESCRIPCION", "SISTEMA"}));
    EXPECT_EQ(filasListadas, cuenta(QStringLiteral("SELECT COUNT(*) FROM VT_TA_CPTE")));
}

// With a collection kind chosen, the "Consulta" voucher fields list the vouchers of the TC field's
// type from the accounting entries; a pick fills branch, number and letter and checks the voucher.
TEST_F(ListasF5, CobranzaLlenaElComprobanteYLoValida)
{
    const ado::Recordset asiento =
        consulta(QStringLiteral("SELECT Sucursal, Numero, Letra FROM MV_ASIENTOS WHERE TC = 'CB' ORDER BY ID LIMIT 1"));
    ASSERT_FALSE(asiento.Eof());
    const QString sucursal = asiento[0].text(), numero = asiento[1].text(), letra = asiento[2].text();
    for (int i = 0; i < testsupport::Control<QComboBox>(*ventana, "CmbCpte")->count(); ++i)
        if (testsupport::Control<QComboBox>(*ventana, "CmbCpte")->itemText(i).startsWith(QStringLiteral("COBRANZAS ")))
            testsupport::Control<QComboBox>(*ventana, "CmbCpte")->setCurrentIndex(i);
    ventana->Inicializa(true);
    ASSERT_EQ(campo("Numero")->property("Tag").toString(), QStringLiteral("COBRANZAS"));
    teclea(campo("TC"), QStringLiteral("CB"));

    dialogos->handleModal([&](QDialog& d) {
        auto& v = dynamic_cast<lookup::Lib_FrmCons3&>(d);
        filasListadas = v.ListView1->Count();
        for (int i = 1; i <= v.ListView1->Count(); ++i)
            if (v.ListView1->SubItem(i, 1) == sucursal && v.ListView1->SubItem(i, 2) == numero &&
                v.ListView1->SubItem(i, 3) == letra)
                v.ListView1->SelectItem(i);
        QTest::mouseClick(v.CmdAceptar, Qt::LeftButton);
        return 0;
    });
    f5En("Sucursal");

    EXPECT_EQ(filasListadas,
              cuenta(QStringLiteral("SELECT COUNT(*) FROM (SELECT DISTINCT TC,SUCURSAL,NUMERO,LETRA,DETALLE FROM "
                                    "MV_ASIENTOS WHERE TC = 'CB')")));
    EXPECT_EQ(campo("Sucursal")->text(), sucursal);
    EXPECT_EQ(campo("Numero")->text(), numero);
    EXPECT_EQ(campo("Letra")->text(), letra);
    EXPECT_TRUE(lookup::gCons().CmpsDevueltos && lookup::gCons().CmpsDevueltos->empty());
    // The list and nothing else: the voucher it filled passes the check without a word.
    EXPECT_EQ(dialogos->shown().size(), 1u);
}

// A type typed with a quote reaches the statement as a literal: an empty list, no failing statement.
TEST_F(ListasF5, CobranzaConTipoConComillaListaNada)
{
    for (int i = 0; i < testsupport::Control<QComboBox>(*ventana, "CmbCpte")->count(); ++i)
        if (testsupport::Control<QComboBox>(*ventana, "CmbCpte")->itemText(i).startsWith(QStringLiteral("COBRANZAS ")))
            testsupport::Control<QComboBox>(*ventana, "CmbCpte")->setCurrentIndex(i);
    ventana->Inicializa(true);
    campo("TC")->setText(QStringLiteral("C'B"));
    elige(QString());
    f5En("Letra");
    EXPECT_EQ(filasListadas, 0);
    EXPECT_EQ(campo("Letra")->text(), QString());
    EXPECT_EQ(dialogos->shown().size(), 1u);
}

}  // namespace
