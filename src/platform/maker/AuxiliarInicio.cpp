/*
 * One program folder for the whole process, held in a function-local static: it is trimmed when
 * set, and CarpetaPrograma returns rt::App().Path while it is empty.
 */
#include "platform/maker/AuxiliarInicio.h"

#include "platform/App.h"

namespace zz {

namespace {
QString& carpetaFijada()
{
    static QString carpeta;
    return carpeta;
}
}  // namespace

void AuxiliarInicio::FijaCarpetaPrograma(const QString& carpeta) { carpetaFijada() = carpeta.trimmed(); }

QString AuxiliarInicio::CarpetaPrograma() { return carpetaFijada().isEmpty() ? rt::App().Path : carpetaFijada(); }

void AuxiliarInicio::OlvidaCarpetaPrograma() { carpetaFijada().clear(); }

}  // namespace zz
