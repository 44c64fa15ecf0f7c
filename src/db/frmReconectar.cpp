#include "frmReconectar.h"

#include "platform/controls/CommandButton.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace db {

frmReconectar::frmReconectar(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmReconectar"));
    setWindowTitle(QStringLiteral("Intentando reconectar con el servidor") + QChar(0x2026));
    setModal(false);

    lblMensaje = new QLabel(this);
    lblMensaje->setObjectName(QStringLiteral("lblMensaje"));
    prgIntentos = new QProgressBar(this);
    prgIntentos->setObjectName(QStringLiteral("prgIntentos"));
    prgIntentos->setRange(0, 100);
    CmdReintentar = new ctl::CommandButton(QStringLiteral("Reintentar"), this);
    CmdReintentar->setObjectName(QStringLiteral("CmdReintentar"));
    cmdCancelar = new ctl::CommandButton(QStringLiteral("Cerrar Sistema"), this);
    cmdCancelar->setObjectName(QStringLiteral("cmdCancelar"));
    // No button is the default, and none takes the focus when the window appears: it comes unasked
    // while the clerk types, and an Enter meant for a field must not close the program or cut the
    // attempts short. A button is pressed only once the clerk moves to it (Tab) or clicks it.
    CmdReintentar->setAutoDefault(false);
    cmdCancelar->setAutoDefault(false);
    // The window holds the focus itself, as no control: Tab never stops on it, only on its buttons.
    setFocusPolicy(Qt::ClickFocus);
    setFocus();

    auto* botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(CmdReintentar);
    botones->addWidget(cmdCancelar);
    auto* principal = new QVBoxLayout(this);
    principal->addWidget(lblMensaje);
    principal->addWidget(prgIntentos);
    principal->addLayout(botones);

    connect(CmdReintentar, &QPushButton::clicked, this, &frmReconectar::CmdReintentar_Click);
    connect(cmdCancelar, &QPushButton::clicked, this, &frmReconectar::cmdCancelar_Click);
    Form_Load();
}

void frmReconectar::Form_Load()
{
    adjustSize();
    if (const QScreen* pantalla = QGuiApplication::primaryScreen()) {
        const QRect area = pantalla->geometry();
        move((area.width() - width()) / 2, (area.height() - height()) / 2);
    }
    Cancelar = false;
    prgIntentos->setValue(0);
}

bool frmReconectar::focusNextPrevChild(bool next)
{
    // Each series disables "Reintentar" until its last attempt, perhaps while the clerk has it
    // focused to press it again; Qt would pass the focus on to "Cerrar Sistema", where the clerk's
    // next Enter would end the program. The window keeps the focus itself instead.
    if (focusWidget() == CmdReintentar && !CmdReintentar->isEnabled()) {
        setFocus(Qt::OtherFocusReason);
        return true;
    }
    return QDialog::focusNextPrevChild(next);
}

void frmReconectar::reject()
{
    // The window has no cancel: Esc (or closing it) must not hide it while its attempts go on, for
    // then the clerk could neither retry nor close the program. The reconnect loop closes it.
}

void frmReconectar::CmdReintentar_Click() { Reintentar = true; }

void frmReconectar::cmdCancelar_Click() { Cancelar = true; }

}  // namespace db
