// The window at its design size in the fonts found here: no caption, header or status text is cut,
// and the account's name keeps clear of the date caption beside it.
#include "VentanaFixture.h"
#include "support/ConductorVentana.h"

#include "platform/controls/SSTab.h"
#include "platform/controls/StatusBar.h"
#include "platform/controls/Toolbar.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

namespace wbtest {
namespace {

// The notice the window once gave for a command not built yet.
const QString kNoDisponible = QStringLiteral("Función no disponible todavía");

class Diseno : public Ventana {
protected:
    // Every fixed caption of the window whose text is wider than its control.
    std::vector<std::string> cortados() const
    {
        std::vector<std::string> cortes;
        for (const QWidget* w : ventana->findChildren<QWidget*>()) {
            QString texto;
            int margen = 0;
            if (const auto* etiqueta = qobject_cast<const QLabel*>(w)) {
                // The account's name and the session's panels are data (the panels show it whole in
                // their tooltips); the message panel is checked on its own.
                if (etiqueta->wordWrap() || etiqueta == testsupport::Control<QLabel>(*ventana, "LblNombre") ||
                    testsupport::Control<ctl::StatusBar>(*ventana, "sbStatusBar")->isAncestorOf(etiqueta))
                    continue;
                texto = etiqueta->text();
                margen = 2 * etiqueta->margin() + 2 * etiqueta->frameWidth();
            } else if (const auto* herramienta = qobject_cast<const QToolButton*>(w);
                       herramienta && herramienta->toolButtonStyle() == Qt::ToolButtonIconOnly) {
                continue;  // the toolbar shows pictures; its texts are tooltips
            } else if (const auto* boton = qobject_cast<const QAbstractButton*>(w)) {
                texto = boton->text().remove(u'&');
                margen = qobject_cast<const QCheckBox*>(w) ? 20 : 8;
            }
            if (texto.isEmpty() || !w->isVisibleTo(ventana.get())) continue;
            const int necesita = w->fontMetrics().horizontalAdvance(texto) + margen;
            if (necesita > w->width())
                cortes.push_back(texto.toStdString() + " (" + std::to_string(necesita) + " > " +
                                 std::to_string(w->width()) + ")");
        }
        for (const ctl::ListView* lista : {testsupport::Control<ctl::ListView>(*ventana, "Lvw1"),
                                           testsupport::Control<ctl::ListView>(*ventana, "Lvw2")})
            for (int c = 1; c < lista->ColumnCount(); ++c) {
                const QString titulo = lista->ColumnText(c);
                if (titulo == QStringLiteral("Aplicado")) continue;  // one twip wide by design: it never shows
                if (lista->header()->fontMetrics().horizontalAdvance(titulo) + 8 > lista->ColumnWidthPixels(c))
                    cortes.push_back("columna " + titulo.toStdString());
            }
        return cortes;
    }
};

TEST_F(Diseno, NingunTextoFijoSeCortaNiConLosEstilosDelSistema)
{
    testsupport::Control<ctl::SSTab>(*ventana, "SSTab1")->setTab(1);
    EXPECT_EQ(cortados(), std::vector<std::string>{});
    // With the style engine's own fonts applied (the program's start does so).
    workbench::servicios().AplicaEstilo = workbench::serviciosPredeterminados().AplicaEstilo;
    ventana = nuevaVentana();
    testsupport::Control<ctl::SSTab>(*ventana, "SSTab1")->setTab(1);
    EXPECT_EQ(cortados(), std::vector<std::string>{});
    EXPECT_GE(ventana->EscalaHorizontal(), 1.0);
}

TEST_F(Diseno, ElNombreDeLaCuentaNoInvadeLaFechaNiLasColumnasSeCortan)
{
    testsupport::Control<ctl::SSTab>(*ventana, "SSTab1")->setTab(1);
    const QString cliente = primerValor(QStringLiteral(
        "SELECT Cuenta FROM VE_CPTES_SALDOS_TODOS_UNEG WHERE Cuenta LIKE 'CLI%' AND Saldo > 0 GROUP BY Cuenta "
        "ORDER BY COUNT(*) DESC LIMIT 1"));
    cargaCuenta(cliente);
    ASSERT_GT(testsupport::Control<ctl::ListView>(*ventana, "Lvw1")->Count(), 0);
    const QLabel* fechaDesde = nullptr;
    for (const QLabel* l : testsupport::Control<QGroupBox>(*ventana, "Frame1")->findChildren<QLabel*>())
        if (l->text() == QStringLiteral("Fecha Desde")) fechaDesde = l;
    ASSERT_NE(fechaDesde, nullptr);
    EXPECT_LT(testsupport::Control<QLabel>(*ventana, "LblNombre")->geometry().right(), fechaDesde->geometry().left());

    // The voucher number and the date of every item show whole.
    const ctl::ListView& lista = *testsupport::Control<ctl::ListView>(*ventana, "Lvw1");
    const QFontMetrics medidas(lista.font());
    for (int i = 1; i <= lista.Count(); ++i)
        for (const int c : {3, 5})
            ASSERT_LE(medidas.horizontalAdvance(lista.SubItem(i, c)) + 8, lista.ColumnWidthPixels(c))
                << lista.SubItem(i, c).toStdString();

    // The status panel shows a notice whole.
    testsupport::Control<ctl::StatusBar>(*ventana, "sbStatusBar")
        ->Panels(QStringLiteral("MENSAJE"))
        .setText(kNoDisponible);
    const QLabel* panel =
        testsupport::Control<ctl::StatusBar>(*ventana, "sbStatusBar")->Panels(QStringLiteral("MENSAJE")).label();
    EXPECT_LE(panel->fontMetrics().horizontalAdvance(panel->text()), panel->width()) << panel->text().toStdString();

    // A picture of the window as the clerk sees it, for a look by eye.
    const QString archivo = QDir::temp().filePath(QStringLiteral("ventana_aplicacion.png"));
    EXPECT_TRUE(ventana->grab().save(archivo));
}

}  // namespace
}  // namespace wbtest
