// Placeholder entry point until the main window lands: opens the embedded demo database named on the
// command line and says what it found.
#include "platform/data/Connection.h"

#include <QApplication>
#include <QMessageBox>
#include <QTextStream>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QTextStream out(stdout);
    out << "imputaciones: todavía no hay ventana principal.\n";
    return 0;
}
