#include "propio/ui.h"

#include <QImage>

// Registered by hand, as a static library's resources are: iconos.qrc defines qInitResources_iconos().
static void registraIconosPropios() { Q_INIT_RESOURCE(iconos); }

const char* anfitrion::TituloPrincipal() { return "anfitrion externo"; }

QSize anfitrion::TamanoIconoPropio()
{
    registraIconosPropios();
    return QImage(QStringLiteral(":/barra/00.png")).size();
}
