#pragma once
// The shared lookup service: turns a table name or a statement into a modal list (or tree) window,
// hands the window the caller's choices, waits until the window hides itself and keeps the window's
// results in its own public members, where the caller reads them.
#include "lookup/Coleccion.h"
#include "platform/Variant.h"

#include <QString>
#include <QStringList>

namespace lookup {

class Lib_ClsCons3 {
public:
    // Reads the configuration keys once ("Stk_Nivel1" to "Stk_Nivel4", "MostrarStockenConsultas",
    // "UsaConsultaLike"); a key that cannot be read leaves its member empty.
    Lib_ClsCons3();
    ~Lib_ClsCons3();
    Lib_ClsCons3(const Lib_ClsCons3&) = delete;
    Lib_ClsCons3& operator=(const Lib_ClsCons3&) = delete;

    // ---- Public members, in the order of the interface ---------------------------------------
    rt::Variant StkNivel1;
    rt::Variant StkNivel2;
    rt::Variant StkNivel3;
    rt::Variant StkNivel4;
    QString MuestraStock;
    Coleccion CmpsDevueltos;
    Coleccion Valores;
    Coleccion Cantidades;
    bool Checks = false;
    rt::Variant ValorDevuelto;
    // Connection string from which the lookup windows may open a database object of their own.
    QString gConnString;
    // Full path of the query-definition file.
    QString gRutaMascaraConsultas;
    // True: lookups are built from the stored query definitions of gRutaMascaraConsultas.
    bool gUsarMascarasConsultas = false;
    bool UsaCantidades = false;
    QString CampoDevuelto;

    // ---- Methods -----------------------------------------------------------------------------
    // Options with check boxes, each a flag character ("1" checked) and its caption; the checked
    // captions land in Valores. Always returns "".
    QString CheckOpciones(const QString& Titulo, const Coleccion& CmpsDevueltos, const QStringList& Opc);
    // Options without check boxes; the chosen option or "".
    QString MenuOpciones(const QString& Titulo, const QStringList& Opc);
    // Opens the lookup over a table, view or statement and waits for the user. `CampoBusqueda` and
    // `Where` come back changed; `CmpsDevueltos` is emptied and set to nothing. Never raises.
    void ConsultaSearch(const QString& sql, Coleccion& CmpsDevueltos, QString& Clave, QString& CampoBusqueda,
                        QString& Where, QString& SentenciaOpcional, bool& TreeView, QString& ValoresDefault);
    // The common call: a table or statement and, optionally, the names of the returned columns.
    void ConsultaSearch(const QString& sql, Coleccion CmpsDevueltos = nullptr);
    void GrabaConsultaDefault() {}
    // The lines of a text file; the chosen line or "".
    QString ConsultaDesdeArchivo(const QString& Titulo, const QString& QueArchivo, const QString& Separador);

    bool UsaConsultaLike() const { return usaConsultaLike_; }

private:
    bool usaConsultaLike_ = false;
};

// The session's shared lookup service, made on first use; the session reset drops it.
Lib_ClsCons3& gCons();
bool ExisteCons();
void LiberaCons();

// Hands the session's start-up the lookup preparation: the service takes the main connection and
// the query-definition file, whose defaults are written when it is missing. The program runs it
// once before the start-up.
void EnlazaConSesion();

}  // namespace lookup
