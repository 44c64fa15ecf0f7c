#pragma once
// The maker library's file dialog: set the filter, title and options, show the open or save dialog,
// then read the chosen file name ("" when cancelled).
#include <QString>
#include <functional>
#include <optional>

class QWidget;

namespace zz {

class DialogoArchivo {
public:
    // "description|pattern|description|pattern"; several patterns of one entry joined by ";".
    QString Filtro;
    QString TituloDialogo;
    int IndiceFiltro = 1;        // 1-based entry of Filtro shown first; after the dialog, the one chosen
    bool OpcionDialogo = false;  // save: ask before replacing an existing file (open always wants one)
    QString NombreArchivo;       // name proposed before, full path chosen after ("" when cancelled)
    bool Cancelado = false;

    void MuestraAbrir(QWidget* duenio = nullptr);
    void MuestraGuardar(QWidget* duenio = nullptr);

    // What a test answers in place of the dialog: the chosen path, or nothing for cancel.
    struct Pedido {
        bool guardar = false;
        QString titulo;
        QString filtroQt;       // the filter in Qt's form, "desc (*.a *.b);;desc (*.c)"
        QString filtroElegido;  // the entry shown first, in Qt's form
        QString nombrePropuesto;
    };
    using Respuesta = std::function<std::optional<QString>(const Pedido&)>;
    static void FijaRespuestaPrueba(Respuesta respuesta);  // empty: back to the real dialog

    // "Texto|*.txt|Todos|*.*" -> "Texto (*.txt);;Todos (*.*)".
    static QStringList FiltrosQt(const QString& filtro);

private:
    void muestra(bool guardar, QWidget* duenio);
};

}  // namespace zz
