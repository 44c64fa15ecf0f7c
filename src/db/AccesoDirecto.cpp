#include "AccesoDirecto.h"

namespace db {

namespace {

// One argument inside double quotes: '"', '`', '$' and '\' escaped with '\'; then the file's own
// string escape doubles every '\', and '%' is doubled so it is not read as a field code.
QString ArgumentoCitado(const QString& argumento)
{
    QString citado;
    for (const QChar c : argumento) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\') citado += u'\\';
        citado += c;
    }
    citado.replace(u'\\', QStringLiteral("\\\\"));
    citado.replace(u'%', QStringLiteral("%%"));
    return u'"' + citado + u'"';
}

// A value of the file's other keys: one line, '\' written as the format's escape.
QString ValorDeClave(QString valor)
{
    valor.replace(u'\\', QStringLiteral("\\\\"));
    valor.replace(u'\n', QStringLiteral("\\n"));
    valor.replace(u'\r', QStringLiteral("\\r"));
    return valor;
}

}  // namespace

QString LineaAccesoDirecto(const QString& servidor, const QString& dbName, const QString& usuario)
{
    return QStringLiteral(" ; @server=") + servidor + QStringLiteral("; @dbname=") + dbName +
           QStringLiteral("; @usuario=") + usuario +
           QStringLiteral("; @Password=; @ParametroAdicional=; mirk@ ; @UsuarioLogeado = ; @Caja=;");
}

bool TextoParaLineaDeSesion(const QString& texto)
{
    for (const QChar c : texto)
        if (c == u';' || c == u'=' || c == u'\n' || c == u'\r' || c.category() == QChar::Other_Control) return false;
    return true;
}

QString LineaExec(const QString& programa, const QStringList& argumentos)
{
    QString linea = ArgumentoCitado(programa);
    for (const QString& argumento : argumentos) linea += u' ' + ArgumentoCitado(argumento);
    return linea;
}

QString EntradaEscritorio(const QString& nombre, const QString& programa, const QStringList& argumentos,
                          const QString& icono)
{
    return QStringLiteral("[Desktop Entry]\nType=Application\nVersion=1.0\nName=") + ValorDeClave(nombre) +
           QStringLiteral("\nExec=") + LineaExec(programa, argumentos) + QStringLiteral("\nIcon=") +
           ValorDeClave(icono) + QStringLiteral("\nTerminal=false\n");
}

}  // namespace db
