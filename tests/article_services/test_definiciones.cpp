// Lookup definitions by table as a table of cases, and a lookup the user leaves without a pick.
#include "ServiciosFixture.h"
#include "article_services/Def_QConsulta.h"

#include <QDialog>

using artsvc::DefinicionConsulta;

namespace {

// Checks how DefinicionConsulta maps a table name to the description, key and additional column
// names it fills, and what happens when the user leaves the pick list without choosing. The first
// test runs a table of cases with the last argument false and needs no fixture. The second test
// uses the ConServicios fixture so that a modal dialog can be answered. It passes true and checks
// that the key comes back empty while the description is still filled.
TEST(DefinicionesDeConsulta, TheCatalogueAsATable)
{
    struct Caso {
        const char* tabla;
        const char* esperado;  // description|key|additional, or "-" when the table has none
    };
    const Caso casos[] = {
        {"V_TA_RETENCIONES", "Descripcion|IdRetencion|"},
        {"V_TA_Cpte", "Descripcion|CODIGO|"},
        {"v_ta_rubros", "DESCRIPCION|IDrubro|"},
        {"V_ta_unidad", "DESCRIPCION|IDunidad|"},
        {"V_TA_Tecnicos", "NOMBRE|IDTecnico|"},
        {"V_TA_TipoArticulo", "DESCRIPCION|IDTIPO|"},
        {"P_TA_Areas", "Descripcion|IDAreas|"},
        {"P_TA_Grupos", "Descripcion|IDGrupo|"},
        {"P_TA_Funciones", "DESCRIPCION|IDFunciones|"},
        {"P_MA_Empresas", "NombreEmpresa|IDEmpresa|"},
        {"TA_Cpte", "DESCRIPCION|CODIGO|DESCRIPCION"},
        {"V_MA_ARTICULOS", "DESCRIPCION|IDARTICULO|DESCRIPCION"},
        {"MA_CHOFERES", "APELLIDO|CODIGO|NOMBRES"},
        {"TA_USUARIOS", "NOMBRE|NOMBRE|"},
        {"TA_ESTADOS", "DESCRIPCION|CODIGO|DESCRIPCION"},
        {"MA_CUENTAS", "Descripcion|Codigo|Descripcion"},
        {"MA_PROVEEDORES", "Razon_Social|Codigo|Razon_Social"},
        {"MA_CONTACTOS", "Razon_Social|Codigo|Razon_Social"},
        {"MA_CLIENTES", "Razon_Social|Codigo|Codigo_sucursal"},
        {"[MA_CAMPOS]", "nombre|Codigo|nombre"},
        {"MV_PROYECTOS", "ASUNTO|ID|ASUNTO"},
        {"@admin_V_TA_Rubros", "-"},
        {"V_TA_Cajas", "-"},
        {"v_ta_familias", "-"},
        {"vt_proveedores", "-"},
        {"MV_OTRA", "-"},
    };
    for (const Caso& c : casos) {
        // Each output starts with a distinct sentinel. A table the function does not know leaves
        // all three untouched and reads as "-". A known table with no additional column reads
        // differently, because it gives an empty third field.
        QString descripcion = QStringLiteral("a"), clave = QStringLiteral("b"), adicional = QStringLiteral("c");
        DefinicionConsulta(QString::fromLatin1(c.tabla), descripcion, clave, adicional, false);
        // Known tables join as description|key|additional. For example, "MA_CHOFERES" gives
        // "APELLIDO|CODIGO|NOMBRES", and "V_TA_Cpte" ends in a bare '|' because it clears the
        // additional name.
        const QString obtenido = descripcion == u"a" && clave == u"b" && adicional == u"c"
                                     ? QStringLiteral("-")
                                     : descripcion + u'|' + clave + u'|' + adicional;
        EXPECT_EQ(obtenido, QString::fromLatin1(c.esperado)) << c.tabla;
    }
}

class ConsultaPorTabla : public artsvctest::ConServicios {};

TEST_F(ConsultaPorTabla, LeavingTheListWithoutAPickGivesAnEmptyKey)
{
    // Every modal dialog returns 0, which stands for the user closing the list without picking a
    // row.
    dialogos->handleModal([](QDialog&) { return 0; });
    QString descripcion, clave, adicional;
    DefinicionConsulta(QStringLiteral("V_ta_unidad"), descripcion, clave, adicional, true);
    EXPECT_EQ(descripcion, QStringLiteral("DESCRIPCION"));
    EXPECT_EQ(clave, QString());
    // The dialog must actually have been shown, so the empty key comes from the user leaving the
    // list and not from the list never opening.
    ASSERT_FALSE(dialogos->shown().empty());
}

}  // namespace
