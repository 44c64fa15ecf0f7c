/*
 * Each voucher detail test is prepared in a fixed order: the base fixture's database, then a
 * session signed in as administrator ANA with two decimals, both families' common-class links, a
 * saved copy of the family program names, and a V_TA_CPTE reloaded with twelve voucher types (nine
 * Ventas, two Compras, one STOCK). TearDown writes the saved program names back before the base
 * teardown, so a test may change programasFamilia() freely. The static helpers send their SQL
 * straight through the shared connection.
 */
#pragma once
// The voucher detail tests' fixture: a signed-in session on a temporary database with the grid
// services installed, a text measure of 100 twips per character (so "nX" is n * 100), and helpers
// that write configuration keys, voucher types and articles.
#include "db/DbFixture.h"
#include "lots/EnlaceComprobantes.h"
#include "platform/controls/GrillaMemoria.h"
#include "platform/controls/MedidaTexto.h"
#include "session/SessionState.h"
#include "voucher_detail/EnlaceComprobantes.h"
#include "voucher_detail/ProgramasFamilia.h"

#include <QStringList>

namespace detalletest {

// Every character is 100 twips wide.
class MedidaFija final : public ctl::MedidaTexto {
public:
    // An empty text measures 0, and the length counts UTF-16 code units, not glyphs on screen.
    int TextWidth(const QString& texto) const override { return static_cast<int>(texto.size()) * 100; }
};

class ConBase : public dbtest::ConBase {
protected:
    void SetUp() override
    {
        dbtest::ConBase::SetUp();
        sesion::session().gUsuarioActual = QStringLiteral("ANA");
        sesion::session().gUsuarioAdministrador = true;
        sesion::session().gCantidadDecimales = QStringLiteral("2");
        db::gDB().gEsAdmin = true;
        lots::EnlazaClsCmnCptes();
        voucher_detail::EnlazaClsCmnCptes();
        // The copy that TearDown puts back.
        programas_ = voucher_detail::programasFamilia();
        // Emptied first, so the table holds exactly the twelve types below.
        ejecuta(QStringLiteral("DELETE FROM V_TA_CPTE"));
        for (const auto& [tc, sistema] : {std::pair{"FC", "Ventas"},
                                          {"FP", "Ventas"},
                                          {"NP", "Ventas"},
                                          {"RM", "Ventas"},
                                          {"NC", "Ventas"},
                                          {"OT", "Ventas"},
                                          {"OP", "Ventas"},
                                          {"PR", "Ventas"},
                                          {"NCFP", "Ventas"},
                                          {"FCC", "Compras"},
                                          {"RMC", "Compras"},
                                          {"AJ", "STOCK"}})
            tipo(QString::fromLatin1(tc), QString::fromLatin1(sistema));
    }
    void TearDown() override
    {
        voucher_detail::programasFamilia() = programas_;
        dbtest::ConBase::TearDown();
    }

    static void ejecuta(const QString& sql) { db::gDB().gCnn.Execute(sql); }
    static void cfg(const QString& clave, const QString& valor)
    {
        // Deleting before inserting leaves one row per key, in group DATOS, whatever was stored
        // there before.
        ejecuta(QStringLiteral("DELETE FROM TA_CONFIGURACION WHERE CLAVE = '%1'").arg(clave));
        ejecuta(QStringLiteral("INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR) VALUES ('DATOS', '%1', '%2')")
                    .arg(clave, valor));
    }
    static void tipo(const QString& tc, const QString& sistema)
    {
        ejecuta(QStringLiteral("INSERT INTO V_TA_CPTE (CODIGO, SISTEMA) VALUES ('%1', '%2')").arg(tc, sistema));
    }

    // The derived tests hand this to InicializaGrids as the text measure.
    MedidaFija medida;

private:
    voucher_detail::ProgramasFamilia programas_;
};

}  // namespace detalletest
