// The host's own Qt test program, built beside the checkout with the checkout's tests on: Qt's test
// library keeps its test case folders for the host's programs, so QFINDTESTDATA finds data named from
// the host project's folder. Neither the program's folder nor the folder it runs in, nor this source's
// own folder (propio/) holds the file: only the source folder Qt's test library defines leads there.
#include <QObject>
#include <QTest>

class PruebaDelAnfitrion : public QObject {
    Q_OBJECT

private slots:
    void encuentraSusDatosDesdeLaCarpetaDelProyecto()
    {
        const QString datos = QFINDTESTDATA("propio/datos/dato_de_prueba.txt");
        QVERIFY2(!datos.isEmpty(), "QFINDTESTDATA no encuentra propio/datos/dato_de_prueba.txt");
    }
};

QTEST_APPLESS_MAIN(PruebaDelAnfitrion)
#include "prueba_del_anfitrion.moc"
