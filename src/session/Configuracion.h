#pragma once
// The configuration store: one key of the configuration table at a time (Cfg, GrabaDfg), the twins
// for the statistics database (CfgVX, GrabaCfgVX) and the in-memory cache that only the family's
// sales programs use.
#include "platform/Variant.h"

#include <QString>

namespace db {
class DB_Dll;
}

namespace sesion {

// The value of `Clave` ("" when the shared database is closed or the read failed, " " when the key is
// missing); `ValorAux` receives the second value. Every caller of this program passes "DATOS".
QString Cfg(const QString& Clave, QString& ValorAux, const QString& Grupo);
// The same when the second value is not wanted.
QString Cfg(const QString& Clave, const QString& Grupo = QStringLiteral("DATOS"));

// Writes (adds or updates) the row of `Clave`; a write that fails is reported through MuestraError.
void GrabaDfg(const QString& Clave, const rt::Variant& Valor, const QString& ValorAux, bool PoliticaNegocio,
              const QString& Grupo, bool Recortar);

// Cfg and GrabaDfg on the statistics database's configuration table. The statistics database object
// is handed in by its owner.
QString CfgVX(const QString& Clave, QString& ValorAux, db::DB_Dll& gDBEstadisticas);
void GrabaCfgVX(const QString& Clave, const rt::Variant& Valor, const QString& ValorAux, bool PoliticaNegocio,
                const QString& Grupo, bool Recortar, db::DB_Dll& gDBEstadisticas);

// Cache of the sales programs (never active in this program).
bool EsProgramaVentas();
QString CfgCacheClave(const QString& Clave, const QString& Grupo);
void CfgCacheInicializa();
void CfgCachePrecargarConfiguracion(bool Forzar);
bool CfgCacheObtiene(const QString& Clave, QString& Valor, QString& ValorAux, const QString& Grupo);
void CfgCacheGuarda(const QString& Clave, const QString& Valor, const QString& ValorAux, const QString& Grupo);
void CfgCacheInvalida(const QString& Clave, const QString& Grupo);

}  // namespace sesion
