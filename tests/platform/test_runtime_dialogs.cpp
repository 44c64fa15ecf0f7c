// The scripted dialog service: queued answers, recorded boxes, unexpected boxes fail.
#include "platform/App.h"
#include "platform/Dialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

class ScriptedDialogsTest : public ::testing::Test {
protected:
    // Every box in these tests goes to the scripted service. The application title is set to a
    // known text so a box given an empty title can be checked against it.
    void SetUp() override
    {
        script = std::make_shared<ui::ScriptedDialogs>();
        ui::setDialogService(script);
        savedTitle = rt::App().Title;
        rt::App().Title = QStringLiteral("Imputaciones");
    }
    // Restores the service slot and the title, so no other test sees this fixture's settings.
    void TearDown() override
    {
        ui::setDialogService(nullptr);
        rt::App().Title = savedTitle;
    }

    // Shared with the service, so the test can queue answers and read what was recorded.
    std::shared_ptr<ui::ScriptedDialogs> script;
    QString savedTitle;
};

}  // namespace

TEST_F(ScriptedDialogsTest, AnswersInOrderAndRecordsEveryBox)
{
    // Answers are taken in the order queued, one per box.
    script->answer(ui::vbYes);
    script->answer(ui::vbCancel);
    // Style flags combine by addition, and the recorded buttons value is that sum unchanged.
    EXPECT_EQ(ui::MsgBox(QStringLiteral("¿Grabar?"), ui::vbYesNo + ui::vbQuestion), ui::vbYes);
    EXPECT_EQ(ui::MsgBox(QStringLiteral("Otra"), ui::vbOKCancel, QStringLiteral("Atención")), ui::vbCancel);
    ASSERT_EQ(script->shown().size(), 2u);
    EXPECT_EQ(script->shown()[0].prompt, QStringLiteral("¿Grabar?"));
    EXPECT_EQ(script->shown()[0].title, QStringLiteral("Imputaciones"));  // empty title: the application's
    EXPECT_EQ(script->shown()[0].buttons, ui::vbYesNo + ui::vbQuestion);
    EXPECT_EQ(script->shown()[1].title, QStringLiteral("Atención"));
    // Both queued answers were consumed by the two boxes.
    EXPECT_TRUE(script->allAnswersUsed());
}

TEST_F(ScriptedDialogsTest, UnexpectedBoxThrowsWithTheBox)
{
    // With no answer queued, the box raises UnexpectedDialog carrying what it would have shown, so
    // a failure names the box.
    try {
        ui::MsgBox(QStringLiteral("Sin respuesta"), ui::vbCritical);
        FAIL() << "no exception";
    } catch (const ui::UnexpectedDialog& e) {
        EXPECT_EQ(e.box.prompt, QStringLiteral("Sin respuesta"));
        EXPECT_EQ(e.box.kind, ui::ShownBox::Kind::Message);
    }
    // An input box or a modal window with nothing queued for it fails the same way.
    EXPECT_THROW(ui::InputBox(QStringLiteral("Código")), ui::UnexpectedDialog);
    QDialog dialog;
    EXPECT_THROW(ui::ShowModal(dialog), ui::UnexpectedDialog);
}

TEST_F(ScriptedDialogsTest, InputBoxCancelGivesEmptyText)
{
    script->answerInput(QStringLiteral("0001"));
    // nullopt stands for the user cancelling. InputBox then returns an empty QString.
    script->answerInput(std::nullopt);
    EXPECT_EQ(ui::InputBox(QStringLiteral("Código"), QStringLiteral("Buscar"), QStringLiteral("x")),
              QStringLiteral("0001"));
    EXPECT_EQ(ui::InputBox(QStringLiteral("Código")), QString());
    ASSERT_EQ(script->shown().size(), 2u);
    EXPECT_EQ(script->shown()[0].kind, ui::ShownBox::Kind::Input);
    // The recorded title is the one passed in.
    EXPECT_EQ(script->shown()[0].title, QStringLiteral("Buscar"));
}

TEST_F(ScriptedDialogsTest, ModalWindowGoesToTheQueuedHandler)
{
    QDialog dialog;
    dialog.setObjectName(QStringLiteral("frmAcceso"));
    // The queued handler receives the dialog itself, so it can drive it, and its return value
    // becomes ShowModal's result.
    script->handleModal([](QDialog& d) {
        d.setProperty("driven", true);
        return int{QDialog::Accepted};
    });
    EXPECT_EQ(ui::ShowModal(dialog), QDialog::Accepted);
    EXPECT_TRUE(dialog.property("driven").toBool());
    ASSERT_EQ(script->shown().size(), 1u);
    // A modal window is recorded by its objectName.
    EXPECT_EQ(script->shown()[0].windowName, QStringLiteral("frmAcceso"));
}

namespace {

// One real box per case: its style flags, the button texts it must show, the default button's
// text, its icon, the button to click, and the answer code that click must give.
struct ScreenCase {
    int style;
    QStringList texts;
    QString defaultText;
    QMessageBox::Icon icon;
    QString press;
    int expected;
};

}  // namespace

// The real box on screen: Spanish buttons, the flags' icon and default button, the answer code.
TEST(ScreenDialogs, ShowsTheButtonsOfTheFlagsAndAnswersTheirCodes)
{
    // The cases also check flag mappings. For example, vbDefaultButton2 makes "No", the second
    // button, the default, and vbExclamation shows the Warning icon.
    const ScreenCase cases[] = {
        {ui::vbOKOnly, {"Aceptar"}, "Aceptar", QMessageBox::NoIcon, "Aceptar", ui::vbOK},
        {ui::vbYesNoCancel + ui::vbQuestion + ui::vbDefaultButton2,
         {"Sí", "No", "Cancelar"},
         "No",
         QMessageBox::Question,
         "Cancelar",
         ui::vbCancel},
        {ui::vbAbortRetryIgnore + ui::vbCritical + ui::vbDefaultButton3,
         {"Anular", "Reintentar", "Omitir"},
         "Omitir",
         QMessageBox::Critical,
         "Reintentar",
         ui::vbRetry},
        {ui::vbYesNo + ui::vbExclamation, {"Sí", "No"}, "Sí", QMessageBox::Warning, "Sí", ui::vbYes},
        {ui::vbRetryCancel + ui::vbInformation,
         {"Reintentar", "Cancelar"},
         "Reintentar",
         QMessageBox::Information,
         "Cancelar",
         ui::vbCancel},
    };
    ui::ScreenDialogs screen;
    for (const auto& c : cases) {
        QStringList seenTexts;
        QString seenDefault;
        QString seenTitle;
        QMessageBox::Icon seenIcon = QMessageBox::NoIcon;
        // messageBox blocks in the box's own event loop, so this zero-delay timer fires once the
        // box is up and finds it as the active modal widget. Capturing c by reference holds
        // because the box is closed before the loop moves on.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            QAbstractButton* toPress = nullptr;
            for (QAbstractButton* b : box->buttons()) {
                seenTexts << b->text();
                if (b->text() == c.press) toPress = b;
            }
            seenDefault = box->defaultButton() ? box->defaultButton()->text() : QString();
            seenTitle = box->windowTitle();
            seenIcon = box->icon();
            // If the button to press is not found, the box is rejected, and the answer check then
            // reports the case.
            if (toPress)
                toPress->click();
            else
                box->reject();
        });
        const int answer = screen.messageBox(QStringLiteral("Texto"), c.style, QStringLiteral("Título"));
        // Both lists are sorted, so only the set of texts is compared, not their order on screen.
        seenTexts.sort();
        QStringList expectedTexts = c.texts;
        expectedTexts.sort();
        EXPECT_EQ(seenTexts, expectedTexts) << c.style;
        EXPECT_EQ(seenDefault, c.defaultText) << c.style;
        EXPECT_EQ(seenIcon, c.icon) << c.style;
        EXPECT_EQ(seenTitle, QStringLiteral("Título"));
        EXPECT_EQ(answer, c.expected) << c.style;
    }
}

// A one-word message under a long title: the box is as wide as its caption needs, so the window
// manager shows the title whole.
TEST(ScreenDialogs, ABoxIsAsWideAsItsTitle)
{
    ui::ScreenDialogs screen;
    const QString title = QStringLiteral("Rastreo de Imputaciones - Aplicación de comprobantes");
    int width = 0;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        width = box->width();
        box->buttons().front()->click();
    });
    EXPECT_EQ(screen.messageBox(QStringLiteral("Finalizado"), ui::vbOKOnly, title), ui::vbOK);
    // The box must be at least the caption's width in the MDI title bar font, plus 100 pixels.
    EXPECT_GE(width, QFontMetrics(QApplication::font("QMdiSubWindowTitleBar")).horizontalAdvance(title) + 100);
}

// Enter on a button that has the focus answers that button, not the box's default one; in the input
// box, Enter on the focused Cancelar cancels.
TEST(ScreenDialogs, EnterPressesTheFocusedButtonNotTheDefault)
{
    ui::ScreenDialogs screen;
    // Both the main Return key and the keypad Enter are tried.
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            for (QAbstractButton* b : box->buttons()) {
                // Only "No" gets the focus and the key. A yes-no box's default is "Sí", so getting
                // vbNo shows that the focused button answered.
                if (b->text() != u"No") continue;
                b->setFocus();
                QTest::keyClick(b, key);
            }
            // If the key left the box open, rejecting it gives another answer, and the check below
            // fails.
            if (box->isVisible()) box->reject();  // no "No" button: the answer then tells
        });
        EXPECT_EQ(screen.messageBox(QStringLiteral("¿Borrar?"), ui::vbYesNo + ui::vbQuestion, QStringLiteral("T")),
                  ui::vbNo);

        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            // The input dialog's Cancel button is found through its button box.
            QPushButton* cancel = dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel);
            cancel->setFocus();
            QTest::keyClick(cancel, key);
            // Accepting returns a text instead of nullopt, so the expectation below fails.
            if (dialog->isVisible()) dialog->accept();  // Enter left it open: the answer then tells
        });
        EXPECT_EQ(screen.inputBox(QStringLiteral("Cantidad"), QStringLiteral("T"), QStringLiteral("3")), std::nullopt);
    }
}

// A message or a prompt that names a file or a stored value shows it as it stands: text that looks
// like markup keeps its tags, and an "&" in a prompt is shown, not taken for a mnemonic.
TEST(ScreenDialogs, TextThatLooksLikeMarkupIsShownWhole)
{
    ui::ScreenDialogs screen;
    // Texts holding tags, an entity, a bare "&", a "%1" placeholder and a non-ASCII letter.
    const QString textos[] = {
        QStringLiteral("No se toma la contraseña de /tmp/<b>clave</b>: está vacío."),
        QStringLiteral("El artículo <i>A&amp;B</i> & Cía no existe"),
        QStringLiteral("<html>%1 ñ</html>"),
    };
    // What the box's label shows of the text, as the label draws it.
    const auto mostrado = [](const QWidget& caja) {
        for (const QLabel* label : caja.findChildren<QLabel*>()) {
            if (label->text().isEmpty() || !label->isVisible()) continue;
            // A label draws its text plainly when its format is PlainText, or when it is AutoText
            // that Qt does not guess to be rich text.
            const bool comoTexto = label->textFormat() == Qt::PlainText ||
                                   (label->textFormat() == Qt::AutoText && !Qt::mightBeRichText(label->text()));
            // Rich text gets a prefix, so the comparison fails and shows why.
            if (!comoTexto) return QStringLiteral("(con formato) ") + label->text();
            // Only a label with a buddy treats "&" as a mnemonic marker.
            if (!label->buddy()) return label->text();
            // A buddy's label takes "&" for a mnemonic and shows "&&" as one "&".
            QString visto;
            const QString t = label->text();
            for (qsizetype i = 0; i < t.size(); ++i) {
                // Each "&" hides itself and shows the next character: "A&&B" shows "A&B" and "&C"
                // shows "C"; a final "&" is kept.
                if (t[i] == u'&' && i + 1 < t.size()) ++i;
                visto += t[i];
            }
            return visto;
        }
        return QString();
    };
    // Each text is shown twice, first as a message and then as an input prompt.
    for (const QString& texto : textos) {
        QString enCaja;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            enCaja = mostrado(*box);
            box->buttons().front()->click();
        });
        screen.messageBox(texto, ui::vbOKOnly, QStringLiteral("T"));
        // Compared as std::string so that a failure prints both texts.
        EXPECT_EQ(enCaja.toStdString(), texto.toStdString());

        QString enPregunta;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            enPregunta = mostrado(*dialog);
            // Rejecting closes the prompt; its answer is not checked here.
            dialog->reject();
        });
        screen.inputBox(texto, QStringLiteral("T"), QString());
        EXPECT_EQ(enPregunta.toStdString(), texto.toStdString());
    }
}
