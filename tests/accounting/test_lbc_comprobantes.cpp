// The entry rules about vouchers, subdiaries and accounts, and the subdiary listing's work table.
#include "vouchers/NumeracionFixture.h"

#include "accounting/Lbc_Asiento.h"
#include "platform/data/sqlite/SqliteDatabase.h"
#include "session/SessionState.h"

#include <sqlite3.h>

using namespace numeraciontest;

namespace {

// Fixture for the voucher, subdiary and account tests. It extends ConBase with the configured
// period 2024, which the inserted rows below also carry.
class Comprobantes : public ConBase {
protected:
    void SetUp() override
    {
        ConBase::SetUp();
        config(QStringLiteral("PERIODO"), QStringLiteral("2024"));
    }
};

// Booklet 2 is inserted first, yet every matching case expects booklet 1's figures: branch 0001
// and number 00000010, from the 10 in its data rather than the 20 of booklet 2.
TEST_F(Comprobantes, DatosDelPrimerTalonario)
{
    talonario(QStringLiteral("FC"), 2, QStringLiteral("A"), QStringLiteral("A"), {2, 1, 100, 20});
    talonario(QStringLiteral("FC"), 1, QStringLiteral("A"), QStringLiteral("A"), {1, 1, 100, 10},
              QStringLiteral("   1"));
    accounting::Lbc_Asiento a;
    struct Caso {
        const char* letra;
        const char* uneg;
        const char* esperado;  // Suc|Nro|L, or "" when nothing changes
        short talonario;
    };
    // The letter match ignores case, but the caller's letter comes back as typed ("a" stays "a").
    // Unit "2" changes nothing. An unknown letter, an empty one, a padded one (" A") or two
    // letters leave all three outputs untouched and the booklet global at 9.
    const Caso casos[] = {
        {"A", "", "0001|00000010|A", 1},
        {"a", "", "0001|00000010|a", 1},
        {"A", "2", "0001|00000010|A", 1},
        {"Q", "", "", 9},
        {"", "", "", 9},
        {" A", "", "", 9},
        {"AB", "", "", 9},
    };
    for (const Caso& c : casos) {
        // Resetting the global to 9 each pass makes an untouched value visible; a match sets it to
        // the booklet used (1).
        vouchers::gTalonarioActual() = 9;
        QString suc = QStringLiteral("s"), nro = QStringLiteral("n"), l = QString::fromUtf8(c.letra);
        a.DatosComprobante(QStringLiteral("FC"), suc, nro, l, QString::fromUtf8(c.uneg));
        // No-change cases expect the sentinels "s" and "n" plus the input letter, which were
        // passed in unchanged.
        const QString esperado =
            *c.esperado ? QString::fromUtf8(c.esperado) : QStringLiteral("s|n|") + QString::fromUtf8(c.letra);
        EXPECT_EQ(suc + u'|' + nro + u'|' + l, esperado) << c.letra;
        EXPECT_EQ(vouchers::gTalonarioActual(), c.talonario) << c.letra;
    }
    // An unknown voucher type behaves differently from a letter miss. It clears branch, number and
    // even the preset letter "B", and sets the booklet global to 0.
    QString suc, nro, l = QStringLiteral("B");
    a.DatosComprobante(QStringLiteral("ZZ"), suc, nro, l);
    EXPECT_EQ(suc + nro + l, QString());
    EXPECT_EQ(vouchers::gTalonarioActual(), 0);
    // None of the calls above, matching or not, opens a dialog.
    EXPECT_TRUE(dialogos->shown().empty());
}

TEST_F(Comprobantes, LetraEntradaYSubdiarios)
{
    // Without a CONDIVA setting, DeterminaLetra answers "Z" for argument "1".
    accounting::Lbc_Asiento sinCondicion;
    EXPECT_EQ(sinCondicion.DeterminaLetra(QStringLiteral("1")), QStringLiteral("Z"));
    // With CONDIVA set to 1, a newly built object maps "2" to A and "3" to B.
    config(QStringLiteral("CONDIVA"), QStringLiteral("1"));
    accounting::Lbc_Asiento a;
    EXPECT_EQ(a.DeterminaLetra(QStringLiteral("2")), QStringLiteral("A"));
    EXPECT_EQ(a.DeterminaLetra(QStringLiteral("3")), QStringLiteral("B"));

    // These two types differ only in the order of their Letras ("AB" vs "BA"), and only AB counts
    // as an entry voucher below.
    ejecuta(
        QStringLiteral("INSERT INTO TA_COMPROBANTES (CODIGO, SISTEMA, Letras, A_ULTIMO_NRO, A_NRO_DESDE, A_NRO_HASTA, "
                       "B_ULTIMO_NRO, B_NRO_DESDE, B_NRO_HASTA) VALUES ('AB', 'C', 'AB', 5, 1, 100, 0, 0, 0), "
                       "('BA', 'C', 'BA', 5, 1, 100, 0, 0, 0)"));
    EXPECT_TRUE(a.ComprobanteEntrada(QStringLiteral("fcc")));
    EXPECT_FALSE(a.ComprobanteEntrada(QStringLiteral("NCFP")));
    EXPECT_TRUE(a.ComprobanteEntrada(QStringLiteral("AB")));
    EXPECT_FALSE(a.ComprobanteEntrada(QStringLiteral("BA")));
    EXPECT_FALSE(a.ComprobanteEntrada(QStringLiteral("QQ")));

    // The stored type and subdiary carry padding, and lookups with differently padded arguments
    // still match, so both sides are compared trimmed.
    ejecuta(QStringLiteral("INSERT INTO MA_SUBDIARIOSCOMPROBANTES (TC, SUBDIARIO) VALUES ('FC ', ' VEN')"));
    EXPECT_TRUE(a.ValidaSubdiarioTC(QStringLiteral("VEN "), QStringLiteral(" FC")));
    EXPECT_FALSE(a.ValidaSubdiarioTC(QStringLiteral("VEN"), QStringLiteral("NC")));
    EXPECT_TRUE(a.ValidaTCRegistraciones(QStringLiteral(" FC ")));
    EXPECT_FALSE(a.ValidaTCRegistraciones(QStringLiteral("NC")));

    // March summary 42 is live and April summary 43 is annulled. A date inside the live summary's
    // range is refused. A date in the annulled range, or with no summary at all (01/05), is
    // accepted.
    ejecuta(QStringLiteral(
        "INSERT INTO MV_CONTROL_AS_RES (SUBDIARIO, PERIODO, ID, Fecha_Desde, Fecha_Hasta, Anulado) VALUES "
        "('VEN', 2024, 42, '2024-03-01', '2024-03-31', 0), ('VEN', 2024, 43, '2024-04-01', '2024-04-30', 1)"));
    EXPECT_FALSE(a.ValidaFechaSubdiario(QStringLiteral("31/03/2024"), QStringLiteral("VEN")));
    EXPECT_TRUE(a.ValidaFechaSubdiario(QStringLiteral("15/04/2024"), QStringLiteral("VEN")));
    EXPECT_TRUE(a.ValidaFechaSubdiario(QStringLiteral("01/05/2024"), QStringLiteral("VEN")));
    // The summary number is taken from the part after the dash ("03-0000042" reads as 42). A live
    // summary returns false without a dialog; the annulled one (43) returns true and shows a
    // message answered with OK.
    EXPECT_FALSE(a.AsientoResumenAnulado(QStringLiteral("VEN"), QStringLiteral("03-0000042")));
    dialogos->answer(ui::vbOK);
    EXPECT_TRUE(a.AsientoResumenAnulado(QStringLiteral("VEN"), QStringLiteral("04-0000043")));
    EXPECT_EQ(dialogos->shown().back().prompt, QStringLiteral("Este Asiento Resumen ya fue Contrasentado!!!"));
    // A summary number that is no number never reaches the statement; the error goes to the protocol.
    dialogos->answer(ui::vbAbort);
    EXPECT_FALSE(a.AsientoResumenAnulado(QStringLiteral("VEN"), QStringLiteral("04-1 OR 1=1")));
    // Every queued answer was consumed, so the Abort went to the error dialog of the malformed
    // number.
    EXPECT_TRUE(dialogos->allAnswersUsed());
}

TEST_F(Comprobantes, ComprobanteYaRegistrado)
{
    ejecuta(QStringLiteral("INSERT INTO MA_SUBDIARIOSCOMPROBANTES (TC, SUBDIARIO) VALUES ('FC', 'VEN')"));
    // Entry 125 of month 3 already holds FC 0001-00000042A in subdiary VEN.
    linea(2024, 3, 125, QStringLiteral("VEN"), QStringLiteral("FC"), QStringLiteral("00000042"), 1,
          QStringLiteral("A"));
    accounting::Lbc_Asiento a;
    QString numero = QStringLiteral("00000041");
    QString mensaje;
    // Number 41 is free. No DatosRegistrado pointer is passed, and the call accepts that.
    EXPECT_TRUE(
        a.ValidaComprobante(QStringLiteral("FC"), QStringLiteral("0001"), numero, QStringLiteral("A"), mensaje));

    numero = QStringLiteral("00000042");
    accounting::Lbc_Asiento::DatosRegistrado datos;
    // For the taken number the message names entry "month-number" (3-125) and the subdiary. The
    // optional DatosRegistrado gets month 3, entry 125 and period 2024.
    EXPECT_FALSE(a.ValidaComprobante(QStringLiteral("FC"), QStringLiteral("0001"), numero, QStringLiteral("A"), mensaje,
                                     &datos));
    EXPECT_EQ(mensaje, QStringLiteral("Comprobante registrado en el Asiento 3-125\r\n Para el subdiario: VEN"));
    EXPECT_EQ(datos.MesOP + u'/' + datos.NroAsiento + u'/' + datos.PeriodoModif, QStringLiteral("3/125/2024"));

    // The system numbers the type: No keeps the number and refuses; Yes moves to the next free one.
    ejecuta(QStringLiteral(
        "INSERT INTO TA_COMPROBANTES (CODIGO, SISTEMA, Modificanumeracion) VALUES ('FC', 'C', 'FALSO')"));
    // Entry 126 takes 43 as well, so the first proposed replacement is also taken.
    linea(2024, 3, 126, QStringLiteral("VEN"), QStringLiteral("FC"), QStringLiteral("00000043"), 1,
          QStringLiteral("A"));
    // With No, numero keeps 42 and the message becomes "Comprobante duplicado". The dialog still
    // showed the proposed 0001-00000043A.
    dialogos->answer(ui::vbNo);
    EXPECT_FALSE(
        a.ValidaComprobante(QStringLiteral("FC"), QStringLiteral("0001"), numero, QStringLiteral("A"), mensaje));
    EXPECT_EQ(numero, QStringLiteral("00000042"));
    EXPECT_EQ(mensaje, QStringLiteral("Comprobante duplicado"));
    EXPECT_EQ(dialogos->shown().back().prompt,
              QStringLiteral("El Comprobante Duplicado, el nuevo numero es: 0001-00000043A"));
    // Yes to 43 (taken too), then No to 44: the refusal of the repeated check stays a refusal.
    dialogos->answer(ui::vbYes);
    dialogos->answer(ui::vbNo);
    EXPECT_FALSE(
        a.ValidaComprobante(QStringLiteral("FC"), QStringLiteral("0001"), numero, QStringLiteral("A"), mensaje));
    EXPECT_EQ(mensaje, QStringLiteral("Comprobante duplicado"));
    // Yes, Yes: 44 is free, written with eight digits.
    dialogos->answer(ui::vbYes);
    dialogos->answer(ui::vbYes);
    // Reset to 42 so this run starts from the same duplicate. The two Yes answers walk past 43 to
    // 44.
    numero = QStringLiteral("00000042");
    EXPECT_TRUE(
        a.ValidaComprobante(QStringLiteral("FC"), QStringLiteral("0001"), numero, QStringLiteral("A"), mensaje));
    EXPECT_EQ(numero, QStringLiteral("00000044"));
    EXPECT_TRUE(dialogos->allAnswersUsed());
}

TEST_F(Comprobantes, CuentasYBienes)
{
    // The five accounts cover a postable one, a title, a retired one, a blocked one, and one whose
    // DADA_DE_BAJA and BLOQUEO are NULL.
    ejecuta(QStringLiteral("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, Titulo, DADA_DE_BAJA, BLOQUEO) VALUES "
                           "('1101', 'Caja', 0, 0, 0), ('11', 'Activo', 1, 0, 0), ('1102', 'Baja', 0, 1, 0), "
                           "('1103', 'Bloqueada', 0, 0, 1), ('1104', 'Sin estado', 0, NULL, NULL)"));
    ejecuta(QStringLiteral("INSERT INTO MA_CUENTASADIC (CODIGO) VALUES ('1101')"));
    accounting::Lbc_Asiento a;
    // The code is trimmed before lookup. Title, retired and blocked accounts are not postable.
    EXPECT_TRUE(a.CuentaImputable(QStringLiteral(" 1101 ")));
    EXPECT_FALSE(a.CuentaImputable(QStringLiteral("11")));
    EXPECT_FALSE(a.CuentaImputable(QStringLiteral("1102")));
    EXPECT_FALSE(a.CuentaImputable(QStringLiteral("1103")));
    // A code carrying quotes and extra text matches no account.
    EXPECT_FALSE(a.CuentaImputable(QStringLiteral("1101' OR '1'='1")));
    // tipo is preset so that a refused lookup can be seen to leave it untouched.
    rt::Variant tipo = QStringLiteral("sin tocar"), nombre;
    // A blocked account does not count as existing, and tipo keeps its preset text.
    EXPECT_FALSE(a.ExisteCuentas(QStringLiteral("1103"), &tipo));
    EXPECT_EQ(tipo.text(), QStringLiteral("sin tocar"));
    // NULL status flags count as neither retired nor blocked, so 1104 exists and the optional name
    // output is filled.
    EXPECT_TRUE(a.ExisteCuentas(QStringLiteral("1104"), &tipo, &nombre));
    EXPECT_EQ(nombre.text(), QStringLiteral("Sin estado"));
    ado::Recordset tmp;
    // The code is trimmed here too. The true result comes from the MA_CUENTASADIC row, and the
    // recordset passed in is left closed.
    EXPECT_TRUE(a.ExisteDatosAdicionales(QStringLiteral(" 1101 "), tmp));
    EXPECT_FALSE(tmp.isOpen());
    EXPECT_FALSE(a.ExisteDatosAdicionales(QStringLiteral("1102"), tmp));

    // With empty tables both ids start at "1".
    EXPECT_EQ(a.UltimoIDBienDeUso(), QStringLiteral("1"));
    EXPECT_EQ(a.UltimoIDNovedadBienDeUso(QStringLiteral("41")), QStringLiteral("1"));
    ejecuta(QStringLiteral("INSERT INTO MA_BIENES (CODIGO) VALUES (41)"));
    ejecuta(QStringLiteral("INSERT INTO MA_BIENES_novedades (CODIGO, ID) VALUES (41, 7), (41, 3), (40, 9)"));
    // The next asset id is the highest code plus one: 41 gives 42. The next change id looks only
    // at the trimmed code 41's rows (7 and 3) and gives 8, ignoring id 9 of asset 40.
    EXPECT_EQ(a.UltimoIDBienDeUso(), QStringLiteral("42"));
    EXPECT_EQ(a.UltimoIDNovedadBienDeUso(QStringLiteral(" 41 ")), QStringLiteral("8"));
}

// ---- Subdiary listing ------------------------------------------------------------------------------------

class Subdiarios : public Comprobantes {
protected:
    // Inserts one line of an entry. All lines share date 10/03/2024, month 3, period 2024 and
    // voucher FC 0001-00000001A. Secuencia is the row count plus one, so sequences follow
    // insertion order.
    static void lado(int asiento, const char* cuenta, char lado, int importe, const char* detalle)
    {
        // Tipo_Reg is stored as " VEN" with a leading space, and the runs with subdiary VEN still
        // pick these lines up.
        ejecuta(QStringLiteral(
                    "INSERT INTO MV_ASIENTOS (Fecha, MES_OPERATIVO, [NUMERO ASIENTO], CUENTA, Secuencia, [DEBE-HABER], "
                    "Importe, CabImporte, Periodo, TC, Sucursal, Numero, Letra, Tipo_Reg, Detalle) VALUES "
                    "('2024-03-10', 3, %1, '%2', (SELECT COUNT(*) + 1 FROM MV_ASIENTOS), '%3', %4, 100, 2024, 'FC', "
                    "'0001', '00000001', 'A', ' VEN', '%5')")
                    .arg(asiento)
                    .arg(QString::fromLatin1(cuenta), QString(QChar::fromLatin1(lado)))
                    .arg(importe)
                    .arg(QString::fromUtf8(detalle)));
    }
    void SetUp() override
    {
        Comprobantes::SetUp();
        // The work table is kept per user. Runs write and clear only ANA's rows.
        sesion::session().gUsuarioActual = QStringLiteral("ANA");
        ejecuta(QStringLiteral(
            "INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION) VALUES ('1', 'Uno'), ('2', 'Dos'), ('3', 'Tres')"));
        // One stale row for ANA and one for another user show what a run replaces and what it
        // leaves alone.
        ejecuta(QStringLiteral(
            "INSERT INTO AUX_SUBDIARIOS (Usuario, concepto) VALUES ('ANA', 'viejo'), ('LUIS', 'de otro')"));
        lado(1, "1", 'D', 60, "debe1");  // entry 1: two debit, two credit lines -> debit drives, two rows
        lado(1, "2", 'D', 40, "debe2");
        lado(1, "3", 'H', 70, "haber1");
        lado(1, "1", 'H', 30, "haber2");
        lado(2, "1", 'D', 100, "debe");  // entry 2: one debit, two credit lines -> credit drives
        lado(2, "2", 'H', 60, "credito a");
        lado(2, "3", 'H', 40, "credito b");
        lado(3, "3", 'D', 5, "solo debe");  // entry 3: no credit side
    }
};

TEST_F(Subdiarios, LadoMasLargoConduceYDebeEnEmpate)
{
    accounting::Lbc_Asiento a;
    // A blank start date is replaced by "01/01/1990" and written back through the reference.
    QString desde = QStringLiteral("  ");
    a.GeneraAuxiliarSubdiarios(desde, QStringLiteral("31/03/2024"), QStringLiteral("VEN"));
    EXPECT_EQ(desde, QStringLiteral("01/01/1990"));
    // The other user's row survives the run.
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM AUX_SUBDIARIOS WHERE Usuario = 'LUIS'")), 1);
    const ado::Recordset rs = consulta(QStringLiteral("SELECT [numero asiento], cuenta_D, descripcion_D, importe_D, "
                                                      "cuenta_H, importe_H, concepto, fecha FROM AUX_SUBDIARIOS "
                                                      "WHERE Usuario = 'ANA' ORDER BY ID"));
    QStringList filas;
    ado::Recordset r = rs;
    for (; !r.Eof(); r.MoveNext())
        filas << QStringList{r[0].text(), r[1].text(), r[2].text(), r[3].text(), r[4].text(), r[5].text(), r[6].text()}
                     .join(u'|');
    // In entry 1 the debit side drives (2 lines each, tie): rows pair D and H lines in order and
    // take the debit detail. In entry 2 credit drives (1 D vs 2 H): row 1 pairs the debit with
    // "credito a", and row 2 has empty debit columns. Entry 3 has only debit, so its credit
    // columns are empty.
    EXPECT_EQ(filas, (QStringList{
                         QStringLiteral("1|1|Uno|60|1|30|debe1"),
                         QStringLiteral("1|2|Dos|40|3|70|debe2"),
                         QStringLiteral("2|1|Uno|100|2|60|credito a"),
                         QStringLiteral("2||||3|40|credito b"),
                         QStringLiteral("3|3|Tres|5|||solo debe"),
                     }));
    // The credit-driven row carries the date as "dd/mm/yy" text (the embedded dialect stores it in its date form).
    EXPECT_EQ(vouchers::FechaDiaPrimero(
                  texto(QStringLiteral("SELECT fecha FROM AUX_SUBDIARIOS WHERE concepto = 'credito b'")))
                  ->date(),
              QDate(2024, 3, 10));
}

TEST_F(Subdiarios, FallaQueSeAbandonaDeshaceTodo)
{
    // The description lookup of the second entry fails: Abort rolls the whole run back.
    {
        // A second, direct connection to the company file installs the trigger outside the class
        // under test; the scope closes it before the run.
        ado::sqlite::Database directa(base.folder() + QStringLiteral("/EMPRESA.sqlite"), false);
        ASSERT_EQ(sqlite3_exec(directa.handle(),
                               "CREATE TRIGGER falla BEFORE INSERT ON AUX_SUBDIARIOS WHEN NEW.concepto = 'credito a' "
                               "BEGIN SELECT RAISE(ABORT, 'disco lleno'); END",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
    }
    // Abort answers the error dialog raised when the failing insert stops the run.
    dialogos->answer(ui::vbAbort);
    accounting::Lbc_Asiento a;
    QString desde = QStringLiteral("01/03/2024");
    a.GeneraAuxiliarSubdiarios(desde, QStringLiteral("31/03/2024"), QStringLiteral("VEN"));
    EXPECT_TRUE(dialogos->allAnswersUsed());
    // Both original rows remain, including ANA's "viejo", so the delete of her rows was undone
    // along with the inserts.
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM AUX_SUBDIARIOS")), 2);
    EXPECT_EQ(texto(QStringLiteral("SELECT concepto FROM AUX_SUBDIARIOS WHERE Usuario = 'ANA'")),
              QStringLiteral("viejo"));
    // The connection is usable afterwards (no transaction left open).
    a.GeneraAuxiliarSubdiarios(desde, QStringLiteral("31/03/2024"), QStringLiteral("SINUSO"));
    // A subdiary with no lines still clears ANA's rows. The earlier rollback left the connection
    // able to commit.
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM AUX_SUBDIARIOS WHERE Usuario = 'ANA'")), 0);
}

TEST_F(Subdiarios, RangoSinAsientosSoloBorraLasFilasDelUsuario)
{
    // No entry in the range: the user's rows are deleted, other users' rows stay.
    accounting::Lbc_Asiento a;
    QString desde = QStringLiteral("01/04/2024");
    a.GeneraAuxiliarSubdiarios(desde, QStringLiteral("30/04/2024"), QStringLiteral("VEN"));
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM AUX_SUBDIARIOS WHERE Usuario = 'ANA'")), 0);
    // Only the other user's row is left.
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM AUX_SUBDIARIOS")), 1);
}

}  // namespace
