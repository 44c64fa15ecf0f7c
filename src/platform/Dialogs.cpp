#include "Dialogs.h"

#include "App.h"
#include "controls/ListaDesplegable.h"
#include "controls/PegadoVacio.h"
#include "controls/TeclasSostenidas.h"

#include <QApplication>
#include <QDebug>
#include <QDialog>
#include <QFontMetrics>
#include <QGridLayout>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSpacerItem>

#include <utility>

namespace {

// Every program that shows windows shows them through this service: its drop-down lists are
// prepared from the start, whatever window holds them, no box or window takes anything from a key
// that was held down before it opened, and a paste of nothing changes no one-line box.
void VigilaVentanas()
{
    ctl::VigilaListasDesplegables();
    ctl::VigilaTeclasSostenidas();
    ctl::VigilaPegadosVacios();
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(VigilaVentanas)

namespace ui {

namespace {

constexpr int kButtonsMask = 0x0F;
constexpr int kIconMask = 0x70;
constexpr int kDefaultMask = 0x300;

struct ButtonSpec {
    const char16_t* text;
    QMessageBox::ButtonRole role;
    int answer;
};

std::vector<ButtonSpec> buttonsFor(int style)
{
    const auto ok = ButtonSpec{u"Aceptar", QMessageBox::AcceptRole, vbOK};
    const auto cancel = ButtonSpec{u"Cancelar", QMessageBox::RejectRole, vbCancel};
    const auto abort = ButtonSpec{u"Anular", QMessageBox::RejectRole, vbAbort};
    const auto retry = ButtonSpec{u"Reintentar", QMessageBox::AcceptRole, vbRetry};
    const auto ignore = ButtonSpec{u"Omitir", QMessageBox::AcceptRole, vbIgnore};
    const auto yes = ButtonSpec{u"Sí", QMessageBox::YesRole, vbYes};
    const auto no = ButtonSpec{u"No", QMessageBox::NoRole, vbNo};
    switch (style & kButtonsMask) {
    case vbOKCancel: return {ok, cancel};
    case vbAbortRetryIgnore: return {abort, retry, ignore};
    case vbYesNoCancel: return {yes, no, cancel};
    case vbYesNo: return {yes, no};
    case vbRetryCancel: return {retry, cancel};
    default: return {ok};
    }
}

QMessageBox::Icon iconFor(int style)
{
    switch (style & kIconMask) {
    case vbCritical: return QMessageBox::Critical;
    case vbQuestion: return QMessageBox::Question;
    case vbExclamation: return QMessageBox::Warning;
    case vbInformation: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

std::size_t defaultIndexFor(int style)
{
    switch (style & kDefaultMask) {
    case vbDefaultButton2: return 1;
    case vbDefaultButton3: return 2;
    default: return 0;
    }
}

std::shared_ptr<DialogService>& installedService()
{
    static std::shared_ptr<DialogService> service;
    return service;
}

// A short message under a long title ("Finalizado" under the program's name) makes a box narrower
// than its caption, which the window manager then cuts: the box is kept as wide as its title needs,
// the caption's icon and window buttons included.
void KeepTitleWhole(QMessageBox& box)
{
    constexpr int kCaptionButtons = 120;
    const int needed = QFontMetrics(QApplication::font("QMdiSubWindowTitleBar")).horizontalAdvance(box.windowTitle()) +
                       kCaptionButtons;
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addItem(new QSpacerItem(needed, 0, QSizePolicy::Minimum, QSizePolicy::Minimum), grid->rowCount(), 0, 1,
                      grid->columnCount());
}

template <typename Queue>
auto takeFront(Queue& queue, ShownBox box)
{
    if (queue.empty()) {
        // Said on the error stream too: a test that does not catch it sees only an exception of unknown type.
        qWarning().noquote() << "No answer queued for the box" << box.windowName << "titled" << box.title << ":"
                             << box.prompt;
        throw UnexpectedDialog{std::move(box)};
    }
    auto value = std::move(queue.front());
    queue.pop_front();
    return value;
}

}  // namespace

int ScreenDialogs::messageBox(const QString& prompt, int buttons, const QString& title)
{
    QMessageBox box(iconFor(buttons), title, prompt, QMessageBox::NoButton, QApplication::activeWindow());
    // A message shows its text as it stands: a file name or a stored value that looks like markup
    // ("<b>…</b>") is shown whole, not formatted away.
    box.setTextFormat(Qt::PlainText);
    const auto choices = buttonsFor(buttons);
    std::vector<std::pair<QAbstractButton*, int>> answers;
    for (const auto& choice : choices) {
        QPushButton* button = box.addButton(QString::fromUtf16(choice.text), choice.role);
        answers.emplace_back(button, choice.answer);
    }
    const std::size_t defaultIndex = std::min(defaultIndexFor(buttons), answers.size() - 1);
    box.setDefaultButton(qobject_cast<QPushButton*>(answers[defaultIndex].first));
    // Escape answers Cancel when there is one, OK on a single-button box, and nothing otherwise.
    for (const auto& [button, answer] : answers) {
        if (answer == vbCancel || (answers.size() == 1 && answer == vbOK)) box.setEscapeButton(button);
    }
    KeepTitleWhole(box);
    box.exec();
    for (const auto& [button, answer] : answers) {
        if (box.clickedButton() == button) return answer;
    }
    return answers.size() == 1 ? vbOK : vbCancel;
}

std::optional<QString> ScreenDialogs::inputBox(const QString& prompt, const QString& title, const QString& defaultText)
{
    QInputDialog dialog(QApplication::activeWindow());
    dialog.setWindowTitle(title);
    // The prompt as it stands, as in the message box: no markup, and an "&" is shown, not taken for the
    // field's mnemonic (the dialog makes its label the field's buddy).
    dialog.setLabelText(QString(prompt).replace(u'&', QStringLiteral("&&")));
    if (auto* label = dialog.findChild<QLabel*>()) label->setTextFormat(Qt::PlainText);
    dialog.setTextValue(defaultText);
    dialog.setOkButtonText(QStringLiteral("Aceptar"));
    dialog.setCancelButtonText(QStringLiteral("Cancelar"));
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.textValue();
}

int ScreenDialogs::showModal(QDialog& dialog) { return dialog.exec(); }

void ScriptedDialogs::answer(int messageBoxAnswer) { answers_.push_back(messageBoxAnswer); }

void ScriptedDialogs::answerInput(std::optional<QString> text) { inputs_.push_back(std::move(text)); }

void ScriptedDialogs::handleModal(std::function<int(QDialog&)> handler) { modals_.push_back(std::move(handler)); }

int ScriptedDialogs::messageBox(const QString& prompt, int buttons, const QString& title)
{
    ShownBox box{ShownBox::Kind::Message, prompt, title, buttons, {}};
    shown_.push_back(box);
    return takeFront(answers_, std::move(box));
}

std::optional<QString> ScriptedDialogs::inputBox(const QString& prompt, const QString& title,
                                                 const QString& defaultText)
{
    Q_UNUSED(defaultText);
    ShownBox box{ShownBox::Kind::Input, prompt, title, 0, {}};
    shown_.push_back(box);
    return takeFront(inputs_, std::move(box));
}

int ScriptedDialogs::showModal(QDialog& dialog)
{
    ShownBox box{ShownBox::Kind::Modal, {}, dialog.windowTitle(), 0, dialog.objectName()};
    shown_.push_back(box);
    const auto handler = takeFront(modals_, std::move(box));
    return handler(dialog);
}

DialogService& dialogs()
{
    auto& service = installedService();
    if (!service) service = std::make_shared<ScreenDialogs>();
    return *service;
}

void setDialogService(std::shared_ptr<DialogService> service) { installedService() = std::move(service); }

int MsgBox(const QString& prompt, int buttons, const QString& title)
{
    return dialogs().messageBox(prompt, buttons, title.isEmpty() ? rt::App().Title : title);
}

QString InputBox(const QString& prompt, const QString& title, const QString& defaultText)
{
    return dialogs().inputBox(prompt, title.isEmpty() ? rt::App().Title : title, defaultText).value_or(QString());
}

int ShowModal(QDialog& dialog) { return dialogs().showModal(dialog); }

}  // namespace ui
