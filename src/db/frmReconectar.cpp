#include "frmReconectar.h"

#include "platform/controls/CommandButton.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPalette>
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

    CmdReintentar->installEventFilter(this);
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

void frmReconectar::HabilitaReintentar(bool habilitado)
{
    if (habilitado == reintentarHabilitado_) return;
    reintentarHabilitado_ = habilitado;
    QPalette colores;  // the window's own, when on
    if (!habilitado) {
        colores = CmdReintentar->palette();
        for (const QPalette::ColorGroup grupo : {QPalette::Active, QPalette::Inactive})
            for (const QPalette::ColorRole papel : {QPalette::ButtonText, QPalette::WindowText, QPalette::Text})
                colores.setColor(grupo, papel, colores.color(QPalette::Disabled, papel));
    }
    CmdReintentar->setPalette(colores);
    CmdReintentar->setAttribute(Qt::WA_TransparentForMouseEvents, !habilitado);
    // Turned off under a held Space or mouse button, it comes up at once, as a disabled button does: the
    // release that would have pressed it is swallowed below, and a button left down would stay drawn
    // pressed for good. The stroke is lost; the next one presses it as any other once it is on again.
    if (!habilitado && CmdReintentar->isDown()) CmdReintentar->setDown(false);
    if (habilitado || !CmdReintentar->hasFocus())
        CmdReintentar->setFocusPolicy(habilitado ? Qt::StrongFocus : Qt::NoFocus);
}

bool frmReconectar::eventFilter(QObject* objeto, QEvent* evento)
{
    if (objeto != CmdReintentar || reintentarHabilitado_) return QDialog::eventFilter(objeto, evento);
    switch (evento->type()) {
    case QEvent::FocusOut: CmdReintentar->setFocusPolicy(Qt::NoFocus); break;
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        switch (static_cast<QKeyEvent*>(evento)->key()) {
        case Qt::Key_Space:
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Select: return true;  // off: the key presses nothing
        default: break;
        }
        break;
    // A mouse button held since before it went off still reaches it: its moves would put it down again
    // and its release would press it.
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove: return true;
    default: break;
    }
    return QDialog::eventFilter(objeto, evento);
}

void frmReconectar::reject()
{
    // The window has no cancel: Esc (or closing it) must not hide it while its attempts go on, for
    // then the clerk could neither retry nor close the program. The reconnect loop closes it.
}

void frmReconectar::CmdReintentar_Click() { Reintentar = true; }

void frmReconectar::cmdCancelar_Click() { Cancelar = true; }

}  // namespace db
