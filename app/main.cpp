// The program: its one main window. Loading the window opens the session from the command line
// (connection, sign-in, session row); closing it ends the process.
#include "workbench/FrmRastreoImputes.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Imputaciones"));
    QApplication::setApplicationVersion(QStringLiteral(IMPUTACIONES_VERSION));
    workbench::FrmRastreoImputes ventana;
    ventana.Form_Load();
    ventana.show();
    return app.exec();
}
