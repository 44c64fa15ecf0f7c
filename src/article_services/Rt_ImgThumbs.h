#pragma once
// The article picture and its five thumbnails: the chosen picture is copied into the pictures folder
// under the article's code and scaled into five boxes, each written as a BMP in a folder of its own.
#include <QSize>
#include <QString>
#include <array>

namespace artsvc {

struct CajaMiniatura {
    const char* carpeta;
    QSize caja;
};
inline constexpr std::array<CajaMiniatura, 5> CajasMiniaturas{{{"thumbs0", {20, 24}},
                                                               {"thumbs1", {60, 80}},
                                                               {"thumbs2", {100, 120}},
                                                               {"thumbs3", {200, 240}},
                                                               {"thumbs4", {300, 360}}}};

// The pixel size of a picture's thumbnail in a box: the fitted size, each side rounded half-even and
// never below one pixel.
QSize TamanoMiniatura(QSize foto, QSize caja);

// Copies `origen` to the pictures folder as the code's picture (index 0 for the article's own) and
// writes its thumbnails. `carpeta` comes back with a closing separator and `destino` with the
// picture's name as built (relative when the folder is). False when the copy failed (with its
// message box) or the picture cannot be read or has no pixels; the copy is made whole or not at all,
// and a code that is no file name (see CodigoSirveDeNombre) writes nothing.
bool GenerarMiniaturas(QString& carpeta, const QString& origen, const QString& codigo, int indice, QString& destino,
                       bool forzarJpg);

// A file-name base made from an article code: a known picture extension kept, every other "." as "_".
QString NombreBaseImagen(const QString& texto);

}  // namespace artsvc
