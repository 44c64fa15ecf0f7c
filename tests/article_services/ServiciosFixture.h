/*
 * FormularioPrueba implements the article window's interface by storing each call in public
 * fields, so a test reads back what a service wrote, asked for or showed. ConServicios builds on
 * the shared test environment: its SetUp runs the base set-up first, then points the program
 * folder and TEMP at two temporary folders and opens the shared database object on a temporary
 * database. Tests seed settings through configura, which replaces one TA_CONFIGURACION row of
 * group DATOS, and build expected file paths with enPrograma and enTemporal. Google Test builds a
 * new fixture for each test, so every record starts empty.
 */
#pragma once
// Shared set-up of the article services' tests: a clean session with scripted dialogs, the shared
// database object on a temporary embedded database, a program folder and TEMP of their own, and a
// stand-in for the article window that records what the services do to it.
#include "article_services/FormularioArticulo.h"
#include "db/DB_Dll.h"
#include "support/EntornoPrueba.h"
#include "support/TempDatabase.h"
#include "support/TextoLegible.h"

#include <QDir>
#include <QMap>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <vector>

namespace artsvctest {

class FormularioPrueba final : public artsvc::FormularioArticulo {
public:
    // One call to PaintListviewItem; the defaulted equality lets a test compare the whole list of
    // marks against one expected vector.
    struct Marca {
        int fila;
        long color;
        bool negrita;
        friend bool operator==(const Marca&, const Marca&) = default;
    };

    void Inicializa() override
    {
        // Counts resets and clears only the field texts; typed descriptions, labels, price rows,
        // marks and messages survive a reset.
        ++inicializaciones;
        campos.clear();
    }
    // Each request gets a code from its position in pedidosCodigo: the first returns C1, the
    // second C2. A test can then tell which table and description got which code.
    QString ElCodigo(const QString& tabla, const QString& descripcion) override
    {
        pedidosCodigo.push_back(tabla + u'|' + descripcion);
        return QStringLiteral("C") + QString::number(pedidosCodigo.size());
    }
    // Field names are lower-cased on both read and write, so a service may name a field in any
    // case and tests look it up in lower case.
    QString TextoCampo(const QString& campo) const override { return campos.value(campo.toLower()); }
    void FijaTextoCampo(const QString& campo, const QString& texto) override { campos[campo.toLower()] = texto; }
    void FijaDescripcionTecleada(const QString& campo, const QString& texto) override
    {
        tecleadas[campo.toLower()] = texto;
    }
    void FijaEtiquetaDescripcion(const QString& campo, const QString& texto) override
    {
        etiquetas[campo.toLower()] = texto;
    }
    void FijaCodigoConsultado(const QString& codigo) override { codigoConsultado = codigo; }
    void MuestraProceso(const QString& texto, const QColor& fondo) override
    {
        proceso = texto;
        // An invalid colour leaves the previous background, so fondoProceso holds the last valid
        // colour given.
        if (fondo.isValid()) fondoProceso = fondo;
    }
    void MuestraMensaje(const QString& texto) override { mensajes.push_back(texto); }
    // Tests set baseMaestra to choose the master base mode the services see; it starts at 1.
    int ValorBaseMaestra() const override { return baseMaestra; }
    void IndicaEspera(bool esperando) override { espera = esperando; }
    void MuestraImagenAjustada(const QImage& imagen) override { ajustada = imagen; }
    void MuestraImagenNatural(const QImage& imagen) override { natural = imagen; }
    void LimpiaPrecios() override
    {
        // Clearing the list also clears its marks, so after a new lookup marcas holds only that
        // list's rows.
        filas.clear();
        marcas.clear();
    }
    void AgregaFilaPrecio(const QStringList& columnas) override { filas.push_back(columnas); }
    void PaintListviewItem(int fila, long color, bool negrita) override { marcas.push_back({fila, color, negrita}); }

    int inicializaciones = 0;
    int baseMaestra = 1;
    bool espera = false;
    QMap<QString, QString> campos;  // data field in lower case -> text
    QMap<QString, QString> tecleadas;
    QMap<QString, QString> etiquetas;
    QString codigoConsultado;
    QString proceso;
    QColor fondoProceso;
    std::vector<QString> mensajes;
    std::vector<QString> pedidosCodigo;
    QImage ajustada;
    QImage natural;
    std::vector<QStringList> filas;
    std::vector<Marca> marcas;
};

class ConServicios : public testsupport::EntornoPrueba {
protected:
    void SetUp() override
    {
        // The base environment is set up first; the folder redirections and the database opening
        // are layered on top of it.
        EntornoPrueba::SetUp();
        usaCarpetaPrograma(programa.path());
        usaTemp(temporal.path());
        // Opens db::gDB() on this test's temporary database, so services that read configuration
        // through it see what configura wrote.
        abre(db::gDB(), base);
    }
    static void ejecuta(const QString& sql) { db::gDB().gCnn.Execute(sql); }
    static void configura(const QString& clave, const QString& valor, const QString& valorAux = {})
    {
        // Deleting first keeps one row per key, so calling configura again with the same key
        // replaces its value.
        ejecuta(QStringLiteral("DELETE FROM TA_CONFIGURACION WHERE CLAVE = '%1'").arg(clave));
        // Single quotes in the value and the auxiliary value are doubled so the SQL literal keeps
        // them.
        ejecuta(
            QStringLiteral("INSERT INTO TA_CONFIGURACION (GRUPO,CLAVE,VALOR,VALORAUX) VALUES ('DATOS','%1','%2','%3')")
                .arg(clave, QString(valor).replace(u'\'', QStringLiteral("''")),
                     QString(valorAux).replace(u'\'', QStringLiteral("''"))));
    }
    // Paths inside the test's own program folder and TEMP, where services are expected to create
    // files.
    QString enPrograma(const QString& nombre) const { return QDir(programa.path()).filePath(nombre); }
    QString enTemporal(const QString& nombre) const { return QDir(temporal.path()).filePath(nombre); }

    testsupport::TempDatabase base;
    QTemporaryDir programa;
    QTemporaryDir temporal;
    FormularioPrueba form;
};

}  // namespace artsvctest
