// Builds an embedded database with the program's schema and, unless --schema-only, the demo company.
//   demo_db --folder DIR --database NAME [--vouchers N] [--seed S] [--schema-only]
// Demo users: DEMO / demo (administrator) and OPERADOR / operador (ordinary user).
#include "SchemaLoader.h"
#include "platform/RuntimeError.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>

namespace {

// Holds the parsed command line. The demo field starts from the DemoOptions defaults, which also
// serve as the defaults shown in the help text.
struct Arguments {
    QString folder;
    QString database;
    schema::DemoOptions demo;
    bool schemaOnly = false;
};

bool parseArguments(const QCoreApplication& app, Arguments& out)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Crea la base embebida con el esquema y la empresa de demostración."));
    parser.addHelpOption();
    const QCommandLineOption folder(QStringLiteral("folder"), QStringLiteral("Carpeta de la base."),
                                    QStringLiteral("DIR"));
    const QCommandLineOption database(QStringLiteral("database"), QStringLiteral("Nombre de la base."),
                                      QStringLiteral("NAME"));
    // The default comes from out.demo, so leaving --vouchers out keeps DemoOptions' value, 3000.
    const QCommandLineOption vouchers(QStringLiteral("vouchers"), QStringLiteral("Cantidad de comprobantes."),
                                      QStringLiteral("N"), QString::number(out.demo.vouchers));
    const QCommandLineOption seed(QStringLiteral("seed"), QStringLiteral("Semilla de los datos."), QStringLiteral("S"),
                                  QString::number(out.demo.seed));
    const QCommandLineOption schemaOnly(QStringLiteral("schema-only"), QStringLiteral("Solo el esquema, sin datos."));
    parser.addOptions({folder, database, vouchers, seed, schemaOnly});
    // process exits the program on its own for --help or for an unknown option.
    parser.process(app);

    bool vouchersOk = false;
    bool seedOk = false;
    out.folder = parser.value(folder);
    out.database = parser.value(database);
    // toInt fails on text that is not a whole number, for example "3k", which leaves vouchersOk
    // false.
    out.demo.vouchers = parser.value(vouchers).toInt(&vouchersOk);
    out.demo.seed = parser.value(seed).toUInt(&seedOk);
    out.schemaOnly = parser.isSet(schemaOnly);
    // Folder and database have no defaults, so both are required. A negative voucher count is
    // rejected, but 0 is accepted, and the seed must fit in an unsigned int.
    if (out.folder.isEmpty() || out.database.isEmpty() || !vouchersOk || out.demo.vouchers < 0 || !seedOk) {
        std::fputs(qPrintable(parser.helpText()), stderr);
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    Arguments arguments;
    // Exit codes: 2 for bad arguments, 1 for a runtime error, 0 for success.
    if (!parseArguments(app, arguments)) return 2;
    try {
        QElapsedTimer timer;
        timer.start();
        schema::createDatabase(arguments.folder, arguments.database);
        // With --schema-only, the file keeps its tables and views but no rows.
        if (!arguments.schemaOnly) schema::fillDemoData(arguments.folder, arguments.database, arguments.demo);
        // The elapsed time covers schema creation and, when it runs, the demo data together.
        std::printf("%s (%lld ms)\n", qPrintable(schema::databasePath(arguments.folder, arguments.database)),
                    static_cast<long long>(timer.elapsed()));
        return 0;
    } catch (const rt::RuntimeError& e) {
        std::fprintf(stderr, "demo_db: %s\n", qPrintable(e.Description));
        return 1;
    }
}
