// The maker library's form-fields object: advance keys, the focus move, the key filter, finding a
// control array element by DataField, filling from a row and emptying a window.
#include "platform/data/Recordset.h"
#include "platform/maker/CamposFormulario.h"
#include "platform/maker/Utilidades.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSpinBox>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

namespace {

using zz::CamposFormulario;

// Each key is given twice, as a bare number and as a Qt key constant, and both forms must give the
// same answer. Of the bare numbers, 13, 27, 38 and 40 advance, while 9, 37, 39, 65, 116 and 120 do
// not; Tab and F5 are rejected in their Qt form.
TEST(CamposFormulario, AdvanceKeysAreEnterEscapeUpAndDown)
{
    // A const instance is enough, so EsTeclaAvance can be called on a const object.
    const CamposFormulario campos;
    const struct {
        int tecla;
        bool avanza;
    } casos[] = {{13, true},
                 {27, true},
                 {38, true},
                 {40, true},
                 {Qt::Key_Return, true},
                 {Qt::Key_Enter, true},
                 {Qt::Key_Down, true},
                 {Qt::Key_Up, true},
                 {Qt::Key_Escape, true},
                 {9, false},
                 {37, false},
                 {39, false},
                 {65, false},
                 {116, false},
                 {120, false},
                 {Qt::Key_Tab, false},
                 {Qt::Key_F5, false}};
    // Streaming the key number names the failing row in the gtest message.
    for (const auto& c : casos) EXPECT_EQ(campos.EsTeclaAvance(c.tecla), c.avanza) << c.tecla;
}

// CodigoTecla turns a QKeyEvent into the numeric code that EsTeclaAvance expects. Per the table,
// Return and Enter both give 13, Down gives 40, F9 gives 120, F5 gives 116 and A gives 65; a key
// with no such code gives 0.
TEST(CamposFormulario, KeyEventsAreReadAsVirtualKeyCodes)
{
    const CamposFormulario campos;
    const struct {
        int teclaQt;
        int codigo;
        bool avanza;
    } casos[] = {{Qt::Key_Return, 13, true},    {Qt::Key_Enter, 13, true}, {Qt::Key_Down, 40, true},
                 {Qt::Key_F9, 120, false},      {Qt::Key_F5, 116, false},  {Qt::Key_A, 65, false},
                 {Qt::Key_ParenLeft, 0, false},  // "(" has the number of the Down key code: never an arrow
                 {Qt::Key_Ampersand, 0, false}};
    for (const auto& c : casos) {
        // The event carries no modifiers, so only the Qt key decides the code.
        const QKeyEvent evento(QEvent::KeyPress, c.teclaQt, Qt::NoModifier);
        EXPECT_EQ(CamposFormulario::CodigoTecla(evento), c.codigo) << c.teclaQt;
        // The overload that takes the event must agree with the code that CodigoTecla produced for
        // it.
        EXPECT_EQ(campos.EsTeclaAvance(evento), c.avanza) << c.teclaQt;
    }
}

// Builds a line edit carrying the DataField and Tag dynamic properties that CamposFormulario reads
// by name. The parent must already have a layout, because layout() is dereferenced without a
// check. The Tag defaults to empty.
QLineEdit* campoCon(QWidget& padre, const char* dataField, const char* tag = "")
{
    auto* campo = new QLineEdit(&padre);  // owned by its parent window
    campo->setProperty("DataField", QString::fromUtf8(dataField));
    campo->setProperty("Tag", QString::fromUtf8(tag));
    padre.layout()->addWidget(campo);
    return campo;
}

// IndiceCampo accepts any container of pointer-like elements: raw pointers in a std::array,
// unique_ptr in a vector, and QPointer in a vector.
TEST(CamposFormulario, IndiceCampoFindsTheElementByDataFieldIgnoringCase)
{
    QWidget ventana;
    ventana.setLayout(new QVBoxLayout);
    // The nullptr at index 2 must be stepped over, because the search still has to reach and
    // return index 3.
    const std::array<QLineEdit*, 4> txtFields{campoCon(ventana, "Sucursal"), campoCon(ventana, "Numero"), nullptr,
                                              campoCon(ventana, "CUENTAhistorial")};
    const CamposFormulario campos;
    // The match ignores case on both sides: "SUCURSAL" finds "Sucursal" and "numero" finds
    // "Numero".
    EXPECT_EQ(campos.IndiceCampo(QStringLiteral("SUCURSAL"), txtFields), 0);
    EXPECT_EQ(campos.IndiceCampo(QStringLiteral("numero"), txtFields), 1);
    EXPECT_EQ(campos.IndiceCampo(QStringLiteral("cuentahistorial"), txtFields), 3);
    // A name that no element carries raises rt::RuntimeError with SubscriptOutOfRange, and the
    // description includes the missing name, rather than returning an index.
    try {
        campos.IndiceCampo(QStringLiteral("Letra"), txtFields);
        FAIL() << "a missing DataField must raise";
    } catch (const rt::RuntimeError& e) {
        EXPECT_EQ(e.Number, rt::err::SubscriptOutOfRange);
        EXPECT_TRUE(e.Description.contains(QStringLiteral("Letra")));
    }

    std::vector<std::unique_ptr<QCheckBox>> chkFields;
    // The first check box has no DataField property at all, so the search must pass over it and
    // return 1.
    chkFields.push_back(std::make_unique<QCheckBox>());
    chkFields.push_back(std::make_unique<QCheckBox>());
    chkFields[1]->setProperty("DataField", QStringLiteral("Pesable"));
    EXPECT_EQ(campos.IndiceCampo(QStringLiteral("PESABLE"), chkFields), 1);

    // This vector holds only the fourth line edit, so the result is its position here, 0, not its
    // position 3 in the array.
    const std::vector<QPointer<QLineEdit>> punteros{txtFields[3]};
    EXPECT_EQ(campos.IndiceCampo(QStringLiteral("CuentaHistorial"), punteros), 0);
}

TEST(CamposFormulario, AsignaCamposRegistroFillsElementsFromTheCurrentRow)
{
    // Builds a one-row result set by hand: column definitions first, then buildIndex, then the
    // row's values in column order, then the row count.
    auto datos = std::make_shared<ado::ResultSet>();
    for (const char* nombre : {"IdArticulo", "Descripcion", "Exento"}) {
        ado::FieldInfo columna;
        columna.Name = QString::fromUtf8(nombre);
        datos->fields.push_back(columna);
    }
    datos->buildIndex();
    // Values are appended flat, in column order: "A1" for IdArticulo, Null for Descripcion and
    // true for Exento.
    for (const rt::Variant& valor : {rt::Variant(QStringLiteral("A1")), rt::Variant(rt::Null), rt::Variant(true)})
        datos->appendValue(valor);
    // The row count is set by hand, so the three appended values form a single row.
    datos->rowCount = 1;
    ado::Recordset registro;
    registro.attach(datos);

    QWidget ventana;
    ventana.setLayout(new QVBoxLayout);
    // The third element's DataField names no column; it shows that such elements are left
    // untouched.
    const std::array<QLineEdit*, 3> txtFields{campoCon(ventana, "idarticulo"), campoCon(ventana, "DESCRIPCION"),
                                              campoCon(ventana, "NoEsColumna")};
    // The pre-filled texts make the outcome visible: "antes" is overwritten by the Null column,
    // and "queda" survives because it has no column.
    txtFields[1]->setText(QStringLiteral("antes"));
    txtFields[2]->setText(QStringLiteral("queda"));
    QCheckBox exento;
    exento.setProperty("DataField", QStringLiteral("Exento"));
    const std::array<QCheckBox*, 1> chkFields{&exento};

    const CamposFormulario campos;
    campos.AsignaCamposRegistro(txtFields, registro);
    // The same call fills check boxes, taking the boolean column as the checked state.
    campos.AsignaCamposRegistro(chkFields, registro);
    EXPECT_EQ(txtFields[0]->text(), QStringLiteral("A1"));
    EXPECT_EQ(txtFields[1]->text(), QString());  // Null reads as empty
    EXPECT_EQ(txtFields[2]->text(), QStringLiteral("queda"));
    EXPECT_TRUE(exento.isChecked());
    // The usual reading of one field through the utility object: Null reads as empty.
    EXPECT_EQ(zz::Utilidades().ObtieneTextoCampo(registro.Fields(QStringLiteral("descripcion"))), QString());
    // Fields finds a column by name ignoring case, and ObtieneValorCampo gives a Variant whose
    // text() is the stored value.
    EXPECT_EQ(zz::Utilidades().ObtieneValorCampo(registro.Fields(QStringLiteral("IDARTICULO"))).text(),
              QStringLiteral("A1"));
}

// LimpiaFormulario clears the window's child controls by kind. Line edits, check boxes, an
// editable combo's text and plain text edits are emptied; a non-editable combo keeps its selection
// and a spin box keeps its value.
TEST(CamposFormulario, LimpiaFormularioEmptiesEntryFieldsOnly)
{
    QWidget ventana;
    ventana.setLayout(new QVBoxLayout);
    QLineEdit* texto = campoCon(ventana, "Cuenta");
    texto->setText(QStringLiteral("1.1.01"));
    auto* casilla = new QCheckBox(&ventana);
    casilla->setChecked(true);
    auto* editable = new QComboBox(&ventana);
    editable->setEditable(true);
    editable->addItems({QStringLiteral("DEBE"), QStringLiteral("HABER")});
    editable->setCurrentIndex(1);
    auto* lista = new QComboBox(&ventana);
    lista->addItems({QStringLiteral("Unidad 1"), QStringLiteral("Unidad 2")});
    lista->setCurrentIndex(1);
    auto* numero = new QSpinBox(&ventana);
    numero->setValue(5);
    auto* notas = new QPlainTextEdit(QStringLiteral("concepto"), &ventana);

    CamposFormulario().LimpiaFormulario(ventana);
    EXPECT_EQ(texto->text(), QString());
    EXPECT_FALSE(casilla->isChecked());
    EXPECT_EQ(editable->currentText(), QString());
    // Clearing an editable combo empties only its edit text; both items remain in the list.
    EXPECT_EQ(editable->count(), 2);
    // The combo is not editable, so its selection at index 1 stays.
    EXPECT_EQ(lista->currentIndex(), 1);
    EXPECT_EQ(numero->value(), 5);
    EXPECT_EQ(notas->toPlainText(), QString());
}

// Focus moves along the tab order, which follows creation order here: primero, apagado (disabled),
// segundo, tercero.
TEST(CamposFormulario, PasaSiguienteCampoFollowsTheTabOrder)
{
    QWidget ventana;
    ventana.setLayout(new QVBoxLayout);
    QLineEdit* primero = campoCon(ventana, "A");
    QLineEdit* apagado = campoCon(ventana, "B");
    apagado->setEnabled(false);
    QLineEdit* segundo = campoCon(ventana, "C");
    QLineEdit* tercero = campoCon(ventana, "D");
    // The window is shown and made active so that the focus changes take effect and focusWidget
    // reports them.
    ventana.show();
    QApplication::setActiveWindow(&ventana);
    primero->setFocus();

    const CamposFormulario campos;
    campos.PasaSiguienteCampo(13, primero);
    EXPECT_EQ(ventana.focusWidget(), segundo);  // the disabled field is passed over
    campos.PasaSiguienteCampo(40, segundo);
    EXPECT_EQ(ventana.focusWidget(), tercero);
    // 38 moves one step back, from tercero to segundo.
    campos.PasaSiguienteCampo(38, tercero);
    EXPECT_EQ(ventana.focusWidget(), segundo);
    // 27 leaves focus where it is, even though EsTeclaAvance counts it as an advance key.
    campos.PasaSiguienteCampo(27, segundo);
    EXPECT_EQ(ventana.focusWidget(), segundo);
    // The Qt Return constant moves forward like 13, and going forward from the last field wraps to
    // the first.
    campos.PasaSiguienteCampo(Qt::Key_Return, tercero);
    EXPECT_EQ(ventana.focusWidget(), primero);  // the chain wraps round
}

// FiltraTecla takes the key by reference and sets it to 0 to drop it. Every QLineEdit case here
// drops 13; the date field also drops letters and '-' but keeps digits, '/' and 8; the plain text
// edit keeps both 13 and letters.
TEST(CamposFormulario, FiltraTeclaDropsEnterAndKeepsDateFieldsToDateCharacters)
{
    QWidget ventana;
    ventana.setLayout(new QVBoxLayout);
    // The date field carries "FECHA" as its Tag; cuenta has another Tag and accepts letters and
    // dots.
    QLineEdit* fecha = campoCon(ventana, "FECHAD", "FECHA");
    QLineEdit* cuenta = campoCon(ventana, "CUENTA", "MA_CUENTAS");
    // notas is not a QLineEdit and has neither property, and Enter passes through unchanged for
    // it.
    QPlainTextEdit notas;
    const struct {
        const QObject* control;
        int tecla;
        int queda;
    } casos[] = {{fecha, '5', '5'}, {fecha, '/', '/'}, {fecha, 'a', 0},    {fecha, '-', 0},
                 {fecha, 8, 8},     {fecha, 13, 0},    {cuenta, 'a', 'a'}, {cuenta, '.', '.'},
                 {cuenta, 13, 0},   {&notas, 13, 13},  {&notas, 'x', 'x'}};
    const CamposFormulario campos;
    for (const auto& c : casos) {
        // The key is copied first because FiltraTecla rewrites its argument.
        int tecla = c.tecla;
        campos.FiltraTecla(c.control, tecla);
        EXPECT_EQ(tecla, c.queda) << c.tecla;
    }
}

}  // namespace
