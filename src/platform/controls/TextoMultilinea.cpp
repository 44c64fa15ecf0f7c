/*
 * Every paste path of the box, the check for whether it may paste and the insertion alike, first
 * asks HayAlgoQuePegar and hands Qt only data with a format.
 */
#include "platform/controls/TextoMultilinea.h"

#include <QMimeData>

namespace ctl {

TextoMultilinea::TextoMultilinea(QWidget* parent) : QPlainTextEdit(parent) {}

bool TextoMultilinea::HayAlgoQuePegar(const QMimeData* datos) { return datos && !datos->formats().isEmpty(); }

bool TextoMultilinea::canInsertFromMimeData(const QMimeData* source) const
{
    return HayAlgoQuePegar(source) && QPlainTextEdit::canInsertFromMimeData(source);
}

void TextoMultilinea::insertFromMimeData(const QMimeData* source)
{
    if (HayAlgoQuePegar(source)) QPlainTextEdit::insertFromMimeData(source);
}

}  // namespace ctl
