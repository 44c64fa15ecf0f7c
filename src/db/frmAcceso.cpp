#include "frmAcceso.h"

#include "session/SessionState.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace db {

namespace {

QLineEdit* cajaTexto(QWidget* padre, const QString& nombre, const QString& ayuda)
{
    auto* caja = new QLineEdit(padre);
    caja->setObjectName(nombre);
    caja->setToolTip(ayuda);
    return caja;
}

}  // namespace

frmAcceso::frmAcceso(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAcceso"));
    setWindowTitle(QStringLiteral("Control de Acceso"));

    TxtUserId = cajaTexto(this, QStringLiteral("TxtUserId"), QStringLiteral("Ingrese el nombre de usuario"));
    TxtUserPassword = cajaTexto(this, QStringLiteral("TxtUserPassword"), QStringLiteral("Ingrese la contraseña"));
    TxtUserPassword->setEchoMode(QLineEdit::Password);
    TxtDbName = cajaTexto(this, QStringLiteral("TxtDbName"), QStringLiteral("ingrese el nombre de la base de datos"));
    TxtServidor = cajaTexto(this, QStringLiteral("TxtServidor"),
                            QStringLiteral("ingrese el nombre del servidor e instancia"));
    CboPlataformaDB = new QComboBox(this);
    CboPlataformaDB->setObjectName(QStringLiteral("CboPlataformaDB"));
    CboPlataformaDB->addItems({QStringLiteral("SQL Server"), QStringLiteral("ORACLE")});
    CboPlataformaDB->setCurrentIndex(0);

    bcAceptar = new QPushButton(QStringLiteral("Conectar"), this);
    bcAceptar->setObjectName(QStringLiteral("bcAceptar"));
    bcCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    bcCancelar->setObjectName(QStringLiteral("bcCancelar"));

    auto* campos = new QFormLayout;
    campos->addRow(QStringLiteral("Usuario"), TxtUserId);
    campos->addRow(QStringLiteral("Contraseña"), TxtUserPassword);
    campos->addRow(QStringLiteral("Base de datos"), TxtDbName);
    campos->addRow(QStringLiteral("Servidor"), TxtServidor);
    campos->addRow(QStringLiteral("Plataforma"), CboPlataformaDB);
    auto* botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(bcAceptar);
    botones->addWidget(bcCancelar);
    auto* principal = new QVBoxLayout(this);
    principal->addLayout(campos);
    principal->addLayout(botones);

    connect(bcAceptar, &QPushButton::clicked, this, &frmAcceso::bcAceptar_Click);
    connect(bcCancelar, &QPushButton::clicked, this, &frmAcceso::bcCancelar_Click);
}

void frmAcceso::bcAceptar_Click()
{
    auto& s = sesion::session();
    s.gUsuarioActual = TxtUserId->text();
    s.gClaveUsuario = TxtUserPassword->text();
    Aceptar = true;
    accept();
}

void frmAcceso::bcCancelar_Click()
{
    Aceptar = false;
    reject();
}

}  // namespace db
