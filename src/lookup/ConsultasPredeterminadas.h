#pragma once
// The query-definition file: fixed records of 1202 bytes (title, table, field list, default
// condition, CR LF), one byte per character in Windows-1252, each text blank-padded to its width.
#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

namespace lookup {

struct MascaraConsulta {
    static constexpr int AnchoTitulo = 100;
    static constexpr int AnchoTabla = 100;
    static constexpr int AnchoCampos = 500;
    static constexpr int AnchoCondicion = 500;
    static constexpr int LargoRegistro = AnchoTitulo + AnchoTabla + AnchoCampos + AnchoCondicion + 2;

    QString Titulo;
    QString Tabla;
    QString Campos;     // "|COLUMNA1|COLUMNA2|"
    QString Condicion;  // SQL condition without WHERE

    // The record's bytes: each text left-aligned, blank-padded or cut to its width, then CR LF.
    QByteArray Registro() const;
    static MascaraConsulta DesdeRegistro(const QByteArray& registro);
};

// Appends the eleven default definitions to the file named by gCons().gRutaMascaraConsultas
// (created when missing). No trap: raises 75 when the file cannot be opened or written.
void InicializaConsultasPredeterminadas();
// The same, but only when the file is still missing once this instance holds it: two instances
// starting at once on a fresh folder write the defaults once.
void CreaConsultasPredeterminadasSiFaltan();

// For the two troop views, appends the view's definition and stores its default column widths;
// any other name writes nothing. Every failure is passed over (the widths only follow a stored
// definition).
void RegistraConsultaPredeterminada(const QString& Tabla);

// The definition of `Tabla` as a SELECT list in `Campos` ("*" when there is none) and its first
// column in `CampoFiltro`. A list of one column is its own first column. Raises 75 when the file
// exists and cannot be read.
void ArmaCamposArticulos(const QString& Tabla, QString& Campos, QString& CampoFiltro);
// The same from definitions already read (nothing: no file).
void ArmaCamposArticulos(const QString& Tabla, QString& Campos, QString& CampoFiltro,
                         const std::optional<std::vector<MascaraConsulta>>& registros);

// Replaces the line of `Tabla` in the column-width file by one holding `Anchos`. Errors are passed
// over.
void GrabaAnchosConsulta(const QString& Tabla, const QString& Anchos);

}  // namespace lookup
