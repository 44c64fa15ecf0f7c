// The company's database folder moved away while the window is open: the history load, which opens a
// connection of its own, tells the clerk in Spanish that the folder is gone, with the server's number.
#include "VentanaFixture.h"
#include "grid/VxDbGridUDB.h"
#include "support/ConductorVentana.h"

#include <QDir>
#include <QPushButton>

namespace wbtest {
namespace {

class CarpetaDeLaBaseMovida : public Ventana {
protected:
    void SetUp() override
    {
        Ventana::SetUp();
        grid::VxDbGridUDB::FijaLineaComandos(QStringLiteral("; @server=S; @dbname=EMPRESA; @usuario=ANA;"));
    }
    void TearDown() override
    {
        grid::VxDbGridUDB::FijaLineaComandos(std::nullopt);
        Ventana::TearDown();
    }
};

TEST_F(CarpetaDeLaBaseMovida, LaCargaDelHistorialLoDiceEnCastellano)
{
    const QString carpeta = base.folder();
    const QString movida = carpeta + QStringLiteral("-movida");
    ASSERT_TRUE(QDir().rename(carpeta, movida));
    dialogos->answer(ui::vbNo);  // the connection's error: do not try again
    testsupport::Control<ctl::SSTab>(*ventana, "SSTab1")->setCurrentIndex(2);
    ventana->Campo(QStringLiteral("CUENTAhistorial"))->setText(QStringLiteral("CLI0015"));
    testsupport::Control<QPushButton>(*ventana, "CmdCargarHistorial")->click();
    ASSERT_TRUE(QDir().rename(movida, carpeta));

    ASSERT_GE(dialogos->shown().size(), 1u);
    const QString caja = dialogos->shown()[0].prompt;
    EXPECT_TRUE(caja.contains(QStringLiteral("Descripcion: No se puede abrir la base de datos EMPRESA: no existe la "
                                             "carpeta %1.\r")
                                  .arg(carpeta)))
        << caja.toStdString();
    EXPECT_TRUE(caja.contains(QStringLiteral("Codigo Nativo: 4060\r"))) << caja.toStdString();
    EXPECT_TRUE(caja.contains(QStringLiteral("Estado de Sql: 42000\r"))) << caja.toStdString();
}

}  // namespace
}  // namespace wbtest
