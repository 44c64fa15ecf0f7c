// The history tab's statement paged by the grid, set up as the tab sets it, over both roads (the
// embedded provider, and ODBC through FreeTDS to the SQL Server peer): audit rows spanning months and
// years, and several of one day, written in an order that is neither their key's nor their moments',
// come out in the order of the moment on every page, in the statement's own order and sorted by the
// date column's header both ways, each with its date and time.
#include "DosCaminos.h"

#include "db/DB_Dll.h"
#include "grid/VxDbGridUDB.h"
#include "platform/Dialogs.h"
#include "platform/controls/FlexGrid.h"
#include "session/EnlacesCapas.h"
#include "session/SessionState.h"
#include "support/EntornoPrueba.h"
#include "workbench/FrmRastreoImputes.h"

#include <QDateTime>
#include <QTemporaryDir>
#include <QToolButton>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Day-first text sorts these differently from the calendar, and neither order is the order written;
// three actions of one day differ only in their time.
const std::vector<QDateTime> kFechas = {
    {{2024, 3, 10}, {10, 0}}, {{2023, 12, 31}, {10, 0}}, {{2025, 1, 15}, {19, 54, 48}}, {{2022, 6, 30}, {10, 0}},
    {{2024, 2, 1}, {10, 0}},  {{2024, 11, 2}, {10, 0}},  {{2025, 1, 15}, {9, 5, 7}},    {{2021, 7, 7}, {10, 0}},
    {{2024, 1, 5}, {10, 0}},  {{2025, 12, 1}, {10, 0}},  {{2023, 1, 1}, {10, 0}},       {{2025, 1, 15}, {0, 0}},
    {{2024, 5, 5}, {10, 0}},  {{2024, 2, 28}, {10, 0}},  {{2020, 10, 31}, {10, 0}},
};

class HistorialDosCaminos : public tdstest::SobreDosCaminos<testsupport::EntornoPrueba> {
protected:
    void SetUp() override
    {
        SobreDosCaminos::SetUp();
        if (detenido()) return;
        sesion::EnlazaCapasInferiores();
        usaTemp(carpetaLog.path());
        abreObjeto(db::gDB());
        ASSERT_TRUE(db::gDB().gOpenFlag);
        for (std::size_t i = 0; i < kFechas.size(); ++i)
            for (const char* cuenta : {"H001", "H002"})
                db::gDB().gCnn.Execute(
                    QStringLiteral("INSERT INTO MV_APLICACION_CTROL (CUENTA, TC, IDCOMPROBANTE, TC_ORIGEN, "
                                   "IDCOMPROBANTE_ORIGEN, IMPORTE, USUARIO, FECHAHORA, TIPO_ACCION) VALUES ('%1', "
                                   "'FC', '0001%2A', 'RC', '0001%2B', %3, 'ANA', '%4', 'A')")
                        .arg(QLatin1String(cuenta))
                        .arg(static_cast<int>(i), 8, 10, QLatin1Char('0'))
                        .arg(i + 1)
                        .arg(kFechas[i].toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"))));
    }
    void TearDown() override
    {
        grilla.reset();
        EntornoPrueba::TearDown();
    }

    void carga()
    {
        grilla = std::make_unique<grid::VxDbGridUDB>();
        workbench::FrmRastreoImputes::PreparaGrillaHistorial(*grilla);
        if (peer) {
            grilla->pConnString = cadenaConexion();
        } else {
            const db::DB_Dll& s = db::gDB();
            grilla->FijaParametrosConexion({s.gServidor, s.gDBName, s.gUsuario, s.gUserPassWord, s.gProveedor});
        }
        grilla->setSql(workbench::FrmRastreoImputes::SentenciaHistorial(QStringLiteral("H001")));
        grilla->LoadVxDBGrid();
    }
    int columnaFecha() const
    {
        for (int c = 1; c < grilla->MSFlexGrid1->Cols(); ++c)
            if (grilla->MSFlexGrid1->TextMatrix(0, c) == u"FECHAHORA") return c;
        return -1;
    }
    // The dates of every page, page after page, from the first.
    std::vector<QStringList> paginas()
    {
        std::vector<QStringList> todas;
        grilla->cmdPrimero->click();
        for (qint64 p = 1; p <= grilla->UltimaPagina(); ++p) {
            if (p > 1) grilla->cmdSiguiente->click();
            EXPECT_EQ(grilla->PaginaActual(), p);
            QStringList fechas;
            const int c = columnaFecha();
            for (int r = 1; r < grilla->MSFlexGrid1->Rows(); ++r) fechas << grilla->MSFlexGrid1->TextMatrix(r, c);
            todas.push_back(fechas);
        }
        return todas;
    }
    static std::vector<QStringList> esperadas(bool ascendente)
    {
        std::vector<QDateTime> orden = kFechas;
        std::sort(orden.begin(), orden.end());
        if (!ascendente) std::reverse(orden.begin(), orden.end());
        std::vector<QStringList> todas;
        for (std::size_t i = 0; i < orden.size(); ++i) {
            if (i % 5 == 0) todas.emplace_back();
            todas.back() << orden[i].toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
        }
        return todas;
    }

    QTemporaryDir carpetaLog;
    std::unique_ptr<grid::VxDbGridUDB> grilla;
};

TEST_P(HistorialDosCaminos, CadaPaginaEnOrdenDeCalendarioPorDefectoYPorEncabezadoEnAmbosSentidos)
{
    carga();
    ASSERT_EQ(grilla->TotalRegistros(), static_cast<qint64>(kFechas.size()));
    ASSERT_EQ(grilla->UltimaPagina(), 3);
    ASSERT_GT(columnaFecha(), 0);
    EXPECT_EQ(paginas(), esperadas(true)) << "the statement's own order";

    grilla->MSFlexGrid1->setCol(columnaFecha());
    grilla->ImgOrdenDesc_Click();
    EXPECT_EQ(paginas(), esperadas(false)) << "header sort, descending";

    grilla->MSFlexGrid1->setCol(columnaFecha());
    grilla->ImgOrdenAsc_Click();
    EXPECT_EQ(paginas(), esperadas(true)) << "header sort, ascending";
}

INSTANTIATE_TEST_SUITE_P(Caminos, HistorialDosCaminos, tdstest::ambosCaminos(), tdstest::nombreCamino);

}  // namespace
