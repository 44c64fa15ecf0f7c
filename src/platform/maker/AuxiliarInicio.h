#pragma once
// The maker library's start-up helper: the start-up tells it the program folder once, and the
// library's other objects look bare file names up there.
#include <QString>

namespace zz {

class AuxiliarInicio {
public:
    void FijaCarpetaPrograma(const QString& carpeta);
    // The folder given at start-up, else the executable's folder.
    static QString CarpetaPrograma();
    static void OlvidaCarpetaPrograma();  // back to the executable's folder
};

}  // namespace zz
