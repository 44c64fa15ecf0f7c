// A program of the family as the launching tests start it: it reads its command line and the
// password handed to it the way the program's own start does, and writes what it received to
// "recibido.txt" in its working folder (whole, through a rename, so the test never reads half).
#include "session/LineaComandos.h"
#include "session/SessionState.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList argumentos = QCoreApplication::arguments().mid(1);
    const sesion::ParametrosConexion p = sesion::InterpretaLineaComandos(argumentos.join(QLatin1Char(' ')));
    const sesion::SessionState& s = sesion::session();

    QByteArray salida;
    for (const QString& a : argumentos) salida += "argumento=" + a.toUtf8() + '\n';
    salida += "servidor=" + p.Servidor.toUtf8() + '\n';
    salida += "base=" + p.DBName.toUtf8() + '\n';
    salida += "usuario=" + s.gUsuarioActual.toUtf8() + '\n';
    salida += "clave=" + s.gClaveUsuario.toUtf8() + '\n';
    salida += "parametro=" + s.gParametroAdicional.toUtf8() + '\n';
    salida += "caja=" + s.gCaja.toUtf8() + '\n';
    salida += "carpeta=" + QDir::currentPath().toUtf8() + '\n';

    QFile parcial(QStringLiteral("recibido.tmp"));
    if (!parcial.open(QIODevice::WriteOnly)) return 1;
    parcial.write(salida);
    parcial.close();
    return QFile::rename(QStringLiteral("recibido.tmp"), QStringLiteral("recibido.txt")) ? 0 : 1;
}
