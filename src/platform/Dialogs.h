#pragma once
// Message boxes, input boxes and modal windows go through one dialog service, so that tests can
// script the answers: a scripted service answers from a queue and records every box; a box for which
// no answer was queued is an error of the test (the scripted service throws UnexpectedDialog).
#include <QString>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QDialog;
class QWidget;

namespace ui {

// Buttons, icons and default button, as the original's flags.
enum MsgBoxStyle : int {
    vbOKOnly = 0,
    vbOKCancel = 1,
    vbAbortRetryIgnore = 2,
    vbYesNoCancel = 3,
    vbYesNo = 4,
    vbRetryCancel = 5,
    vbCritical = 16,
    vbQuestion = 32,
    vbExclamation = 48,
    vbInformation = 64,
    vbDefaultButton1 = 0,
    vbDefaultButton2 = 256,
    vbDefaultButton3 = 512
};
// Answers.
enum MsgBoxResult : int { vbOK = 1, vbCancel = 2, vbAbort = 3, vbRetry = 4, vbIgnore = 5, vbYes = 6, vbNo = 7 };

struct ShownBox {
    enum class Kind { Message, Input, Modal } kind = Kind::Message;
    QString prompt;
    QString title;
    int buttons = 0;
    QString windowName;  // Modal: the dialog's objectName
};

class DialogService {
public:
    virtual ~DialogService() = default;
    virtual int messageBox(const QString& prompt, int buttons, const QString& title) = 0;
    // Returns nothing when cancelled (the original returns "").
    virtual std::optional<QString> inputBox(const QString& prompt, const QString& title,
                                            const QString& defaultText) = 0;
    // Shows a window modally (QDialog::exec) and returns its result code.
    virtual int showModal(QDialog& dialog) = 0;
};

// Real boxes on screen (QMessageBox, QInputDialog, exec()).
class ScreenDialogs final : public DialogService {
public:
    int messageBox(const QString& prompt, int buttons, const QString& title) override;
    std::optional<QString> inputBox(const QString& prompt, const QString& title, const QString& defaultText) override;
    int showModal(QDialog& dialog) override;
};

struct UnexpectedDialog {
    ShownBox box;
};

// Answers queued by a test. A modal window is handed to a queued handler that drives it (fills
// fields, presses buttons) and returns the result; with no handler queued it is unexpected.
class ScriptedDialogs final : public DialogService {
public:
    void answer(int messageBoxAnswer);
    void answerInput(std::optional<QString> text);
    void handleModal(std::function<int(QDialog&)> handler);

    int messageBox(const QString& prompt, int buttons, const QString& title) override;
    std::optional<QString> inputBox(const QString& prompt, const QString& title, const QString& defaultText) override;
    int showModal(QDialog& dialog) override;

    const std::vector<ShownBox>& shown() const { return shown_; }
    bool allAnswersUsed() const { return answers_.empty() && inputs_.empty() && modals_.empty(); }

private:
    std::deque<int> answers_;
    std::deque<std::optional<QString>> inputs_;
    std::deque<std::function<int(QDialog&)>> modals_;
    std::vector<ShownBox> shown_;
};

DialogService& dialogs();  // the installed service (ScreenDialogs by default)
void setDialogService(std::shared_ptr<DialogService> service);

// The original's MsgBox and InputBox. An empty title means the application's title.
int MsgBox(const QString& prompt, int buttons = vbOKOnly, const QString& title = {});
QString InputBox(const QString& prompt, const QString& title = {}, const QString& defaultText = {});
int ShowModal(QDialog& dialog);

}  // namespace ui
