#pragma once
// A box of several lines of plain text. Qt 6.4's text control reads the first format of what it
// pastes without looking whether there is one, so Ctrl+V, Shift+Insert or a middle click while the
// clipboard (or the selection) has no owner would end the program. Here a paste with nothing to
// paste does nothing; any other paste goes on as Qt's. Every plain-text box of ours is one of these.
#include <QPlainTextEdit>

class QMimeData;

namespace ctl {

class TextoMultilinea : public QPlainTextEdit {
public:
    explicit TextoMultilinea(QWidget* parent = nullptr);

    // True when `datos` offers something to paste: it exists and holds at least one format.
    static bool HayAlgoQuePegar(const QMimeData* datos);

protected:
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
};

}  // namespace ctl
