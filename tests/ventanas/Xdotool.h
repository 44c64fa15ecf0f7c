#pragma once
// xdotool, which types and strikes keys through the X server's keyboard (the XTEST extension) to
// whatever has the focus, as the clerk's keyboard does.
#include <QProcess>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

namespace ventanas {

// xdotool run with the arguments; false, with the failure, when it did not run them.
inline bool Xdotool(const QStringList& argumentos)
{
    QProcess xdotool;
    xdotool.start(QStringLiteral("xdotool"), argumentos);
    if (!xdotool.waitForFinished(10000) || xdotool.exitStatus() != QProcess::NormalExit || xdotool.exitCode() != 0) {
        ADD_FAILURE() << "xdotool " << argumentos.join(u' ').toStdString() << ": "
                      << xdotool.readAllStandardError().toStdString();
        return false;
    }
    return true;
}

}  // namespace ventanas
