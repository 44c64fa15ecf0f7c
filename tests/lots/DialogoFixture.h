#pragma once
// Driving the lot dialogs offscreen: keys typed on the grid and in its editor, clicks on cells, and
// the grid read back as rows of texts.
#include "LotsFixture.h"
#include "lots/DialogoGrilla.h"

#include <QStringList>
#include <QTest>

namespace lotstest {

class ConDialogo : public ConBase {
protected:
    // Types `texto` on the grid's current cell (the first key opens the editor) and confirms it.
    static void teclea(lots::DialogoGrilla& d, const QString& texto, Qt::Key confirma = Qt::Key_Return)
    {
        QTest::keyClick(d.MSFlexGrid1, texto.at(0).toLatin1());
        if (texto.size() > 1) QTest::keyClicks(d.TxtEdit, texto.mid(1));
        QTest::keyClick(d.TxtEdit, confirma);
    }
    static void vaA(lots::DialogoGrilla& d, int fila, int col)
    {
        d.MSFlexGrid1->setRow(fila);
        d.MSFlexGrid1->setCol(col);
    }
    // A click on another cell, as the user leaves the one being edited.
    static void clic(lots::DialogoGrilla& d, int fila, int col)
    {
        const QRect celda = d.MSFlexGrid1->CellRect(fila, col);
        QTest::mouseClick(d.MSFlexGrid1->viewport(), Qt::LeftButton, {},
                          d.MSFlexGrid1->viewport()->mapFrom(d.MSFlexGrid1, celda.center()));
    }
    static QStringList columna(const lots::DialogoGrilla& d, int col)
    {
        QStringList r;
        for (int f = 1; f < d.MSFlexGrid1->Rows(); ++f) r << d.MSFlexGrid1->TextMatrix(f, col);
        return r;
    }
    static QStringList fila(const lots::DialogoGrilla& d, int f)
    {
        QStringList r;
        for (int c = 0; c < d.MSFlexGrid1->Cols(); ++c) r << d.MSFlexGrid1->TextMatrix(f, c);
        return r;
    }
    // The texts of the message boxes shown so far.
    QStringList mensajes() const
    {
        QStringList r;
        for (const ui::ShownBox& b : dialogos->shown())
            if (b.kind == ui::ShownBox::Kind::Message) r << b.prompt;
        return r;
    }
};

inline QStringList L(std::initializer_list<const char*> textos)
{
    QStringList r;
    for (const char* t : textos) r << QString::fromUtf8(t);
    return r;
}

}  // namespace lotstest
