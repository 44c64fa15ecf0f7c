/*
 * Builds the pop-up menus that host windows show from one declaration table, and reports the entry
 * the user picked through PRespuesta. construye walks kDeclaradas once, building each top-level
 * pop-up, its sub-menus and entries, and indexes menus and entries by a trimmed, upper-cased name.
 * Each entry carries its table row, so accion can look up which answer to leave and whether to
 * hide the holder. PopupMenu clears PRespuesta and shows the menu modally, or lets an installed
 * chooser pick an entry without showing it. AgregaElemento grows indexed entry arrays at run time,
 * and frmMenus builds a single holder on first use, which LiberaMenus frees.
 */
#include "ui/FrmMenus.h"

#include "platform/App.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <utility>

namespace ui {

namespace {

// Kinds of table row: Menu starts a top-level pop-up, Submenu opens a nested menu under the
// current pop-up, and Separador and Accion become actions in whichever menu is open at their
// level.
enum class Clase { Menu, Submenu, Separador, Accion };
// What a chosen entry leaves in PRespuesta.
enum class Respuesta { Ninguna, Palabra, Tag, TituloRecortado };
constexpr int kSalir = 1;     // the action then hides the holder
constexpr int kMarca = 2;     // the entry starts with its check mark, and choosing it keeps it set
constexpr int kIndexada = 4;  // an array of entries sharing name and action

// One row of kDeclaradas. Rows are read in order and a row's nivel picks its parent, so the first
// row must be a Menu, and every other row must follow a Menu or Submenu row one level below its
// own.
struct Declarada {
    int nivel;  // 0 pop-up menu, 1 its entries, 2 a sub-menu's entries
    // Only Menu and Submenu rows create QMenu objects; the other kinds become QActions.
    Clase clase;
    // Object name given to the menu or action; lookups go through clave, so case and surrounding
    // blanks do not matter when hosts ask for it.
    const char* nombre;
    // UTF-8 caption; separators carry "-", and indexed rows carry a placeholder that
    // AgregaElemento replaces with setText.
    const char* titulo;
    // Which value accion writes into PRespuesta when the entry is chosen.
    Respuesta respuesta;
    // Fixed answer for Respuesta::Palabra rows, read as UTF-8; it is nullptr on the other rows,
    // where accion never reads it. An empty string leaves PRespuesta empty, just as a dismissed
    // menu does.
    const char* palabra;
    // Bit set of kSalir, kMarca and kIndexada, tested with & by nuevaAccion, AgregaElemento and
    // accion.
    int marcas;
};

// The menus in tree order. Entries without an answer of their own leave PRespuesta as the pop-up
// call left it, that is "".
const Declarada kDeclaradas[] = {
    {0, Clase::Menu, "mnu_Emergente", "Emergente", Respuesta::Ninguna, nullptr, 0},
    {1, Clase::Accion, "MNU_Emergente_Eliminar", "Eliminar", Respuesta::Palabra, "Eliminar", kSalir},
    {1, Clase::Separador, "MNU_EmergenteSeparador", "-", Respuesta::Ninguna, nullptr, 0},
    {1, Clase::Accion, "MNU_Emergente_Ejecutar", "Ejecutar", Respuesta::Palabra, "Ejecutar", kSalir},
    {1, Clase::Separador, "MNU_EmergenteSeparador1", "-", Respuesta::Ninguna, nullptr, 0},
    {1, Clase::Accion, "MNU_Emergente_Cancelar", "Cancelar", Respuesta::Palabra, "", kSalir},
    {0, Clase::Menu, "MNU_EmergenteII", "EmergenteII", Respuesta::Ninguna, nullptr, 0},
    {1, Clase::Accion, "MNU_EmergenteII_Consultar", "Consultar - Visualizar", Respuesta::Palabra, "Consultar", kSalir},
    {1, Clase::Separador, "MNU_EmergenteII_separador", "-", Respuesta::Ninguna, nullptr, 0},
    {1, Clase::Accion, "MNU_EmergenteII_Reimprimir", "Reimprimir", Respuesta::Palabra, "Reimprimir", kSalir},
    {1, Clase::Separador, "MNU_EmergenteII_Separador2", "-", Respuesta::Ninguna, nullptr, 0},
    {1, Clase::Accion, "MNU_EmergenteII_Cancelar", "Cancelar", Respuesta::Ninguna, nullptr, kSalir},
    {0, Clase::Menu, "MNU_EmergenteIII", "EmergenteIII", Respuesta::Ninguna, nullptr, 0},
    {1, Clase::Accion, "MNU_EmergenteIII_Tecnicos", "(Tecnico)", Respuesta::TituloRecortado, nullptr,
     kSalir | kIndexada},
    {1, Clase::Separador, "MNU_EmergenteIII_separador", "-", Respuesta::Ninguna, nullptr, 0},
    {1, Clase::Accion, "MNU_EmergenteIII_Cancelar", "Cancelar", Respuesta::Palabra, "", kSalir},
    {0, Clase::Menu, "MNU_EmergenteIV", "EmergenteIV", Respuesta::Ninguna, nullptr, 0},
    {1, Clase::Accion, "MNU_EmergenteIV_Editar", "&Editar Solicitud", Respuesta::Palabra, "EditarSolicitud", 0},
    {1, Clase::Separador, "MNU_EmergenteIV_separador", "-", Respuesta::Ninguna, nullptr, 0},
    {1, Clase::Accion, "MNU_EmergenteIV_Cancelar", "&Cancelar", Respuesta::Ninguna, nullptr, 0},
    {0, Clase::Menu, "MNU_EmergenteV", "EmergenteV", Respuesta::Ninguna, nullptr, 0},
    {1, Clase::Accion, "Mnu_EmergenteV_Citar", "&Citar", Respuesta::Palabra, "Citar", 0},
    {1, Clase::Separador, "Mnu_EmergenteV_sEPT", "-", Respuesta::Ninguna, nullptr, 0},
    {1, Clase::Accion, "Mnu_EmergenteV_SeleccionarTodo", "&Seleccionar Todo", Respuesta::Palabra, "seleccionar_todas",
     0},
    {1, Clase::Accion, "Mnu_EmergenteV_QuitarTodo", "&Quitar Todo", Respuesta::Palabra, "deseleccionar_todas", 0},
    {1, Clase::Separador, "Mnu_EmergenteV_sEPT3", "-", Respuesta::Ninguna, nullptr, 0},
    {1, Clase::Accion, "Mnu_EmergenteV_EditarPostulante", "&Editar Ficha del Postulante", Respuesta::Palabra,
     "Editar_Postulante", 0},
    {1, Clase::Separador, "Mnu_EmergenteV_Separador", "-", Respuesta::Ninguna, nullptr, 0},
    {1, Clase::Accion, "Mnu_EmergenteV_EliminarBusqueda", "Eliminar Resultado Busqueda", Respuesta::Palabra,
     "EliminarResultadoBusqueda", 0},
    {1, Clase::Separador, "Mnu_EmergenteV_serrere", "-", Respuesta::Ninguna, nullptr, 0},
    {1, Clase::Accion, "Mnu_EmergenteV_Cancelar", "&Cancelar", Respuesta::Palabra, "", 0},
    {0, Clase::Menu, "MNU_EmergenteVI", "EmergenteVI", Respuesta::Ninguna, nullptr, 0},
    {1, Clase::Accion, "MNU_EmergenteVIAprobar", "Aprobar", Respuesta::Palabra, "Aprobar", kMarca},
    {1, Clase::Accion, "MNU_CitarEvaluar", "Citar para &Evaluación", Respuesta::Palabra, "CitarEvaluar", 0},
    {1, Clase::Separador, "ElSw", "-", Respuesta::Ninguna, nullptr, 0},
    {1, Clase::Accion, "MNU_EmergenteVIAnulBActual", "Anular para la Búsqueda Actual", Respuesta::Palabra,
     "AnularActual", 0},
    {1, Clase::Accion, "MNU_EmergenteVIAnulTodaslasB", "Anular para Todas las Búsquedas", Respuesta::Palabra,
     "AnularTodas", 0},
    {1, Clase::Separador, "MNU_EmergenteVISeparador", "-", Respuesta::Ninguna, nullptr, 0},
    {1, Clase::Accion, "MNU_EmergenteVIEditaPostulante", "Editar la Ficha del Postulante", Respuesta::Palabra,
     "EditaFichaPostulante", 0},
    {1, Clase::Separador, "mmzxmzxmzx", "-", Respuesta::Ninguna, nullptr, 0},
    {1, Clase::Accion, "MNU_EmergenteVICAncelar", "Cancelar", Respuesta::Ninguna, nullptr, 0},
    {0, Clase::Menu, "MNU_EmergenteVII", "EmergenteVII", Respuesta::Ninguna, nullptr, 0},
    {1, Clase::Accion, "MNU_EmergenteVII_Presentar", "Presentar al Cliente", Respuesta::Palabra, "PresentarAlCliente",
     0},
    {1, Clase::Accion, "MNU_EmergenteVII_Contratar", "Contratar", Respuesta::Palabra, "Contratar", kMarca},
    {1, Clase::Separador, "MNU_EmergenteVIISper", "-", Respuesta::Ninguna, nullptr, 0},
    {1, Clase::Accion, "MNU_EmergenteVIIDescartarEsta", "Descartar para esta Búsqueda", Respuesta::Palabra,
     "AnularActual", 0},
    {1, Clase::Accion, "MNU_EmergenteVIIDescartarTodas", "Descartar para Todas las Búsquedas", Respuesta::Palabra,
     "AnularTodas", 0},
    {1, Clase::Separador, "MNU_EmergenteVIISerpppr", "-", Respuesta::Ninguna, nullptr, 0},
    {1, Clase::Accion, "MNU_EmergenteVIIVerEntrevistas", "Ver Entrevistas", Respuesta::Palabra, "VerEntrevistas", 0},
    {1, Clase::Accion, "MNU_EmergenteVIIVerEvaluaciones", "Ver Evaluaciones", Respuesta::Palabra, "VerEvaluaciones", 0},
    {1, Clase::Accion, "MNU_VerEntrevistasEvaluaciones", "Ver Entrevistas y Evaluaciones", Respuesta::Palabra,
     "VerEntrevistasEvaluaciones", 0},
    {1, Clase::Separador, "MNU_EmergenteVIISeprtyyu", "-", Respuesta::Ninguna, nullptr, 0},
    {1, Clase::Accion, "MNU_EmergenteVCancelar", "Cancelar", Respuesta::Ninguna, nullptr, 0},
    {0, Clase::Menu, "MNU_EmergenteVIII", "EmergenteVIII", Respuesta::Ninguna, nullptr, 0},
    {1, Clase::Accion, "MNU_EmergenteVIIIBuscar", "Buscar el Archivo", Respuesta::Palabra, "Buscar", 0},
    {1, Clase::Separador, "MNU_EmergenteVIIISEP", "-", Respuesta::Ninguna, nullptr, 0},
    {1, Clase::Accion, "MNU_EmergenteVIIIAbrirArchivo", "Abrir el Archivo", Respuesta::Palabra, "Abrir", 0},
    {1, Clase::Separador, "MNU_EmergenteVIIIasasa", "-", Respuesta::Ninguna, nullptr, 0},
    {1, Clase::Accion, "MNU_EmergenteVIIICancelar", "Cancelar", Respuesta::Palabra, "", 0},
    {0, Clase::Menu, "MNU_EmergenteIX", "EmergenteIX", Respuesta::Ninguna, nullptr, 0},
    {1, Clase::Accion, "MNU_EmergenteIX_EliminarEntrevista", "Eliminar Entrevista", Respuesta::Palabra,
     "EliminarEntrevista", 0},
    {1, Clase::Accion, "MNU_EmergenteIX_EliminarEvaluacion", "Eliminar Evaluación", Respuesta::Palabra,
     "EliminarEvaluacion", 0},
    {1, Clase::Separador, "MNU_EmergenteIX_Seporp", "-", Respuesta::Ninguna, nullptr, 0},
    {1, Clase::Accion, "MNU_EmergenteIX_Cancelar", "Cancelar", Respuesta::Palabra, "", 0},
    {0, Clase::Menu, "mnu_EmergenteX", "EmergenteX", Respuesta::Ninguna, nullptr, 0},
    {1, Clase::Accion, "MNU_EmergenteX_Eliminar", "Eliminar", Respuesta::Palabra, "Eliminar", 0},
    {1, Clase::Separador, "MNU_EmergenteX_DS", "-", Respuesta::Ninguna, nullptr, 0},
    {1, Clase::Accion, "MNU_EmergenteX_Cancelar", "Cancelar", Respuesta::Ninguna, nullptr, 0},
    {0, Clase::Menu, "MNU_EmergenteXI", "EmergenteXI", Respuesta::Ninguna, nullptr, 0},
    {1, Clase::Submenu, "MNU_EmergenteXIEliminarMenu", "Eliminar Menu", Respuesta::Ninguna, nullptr, 0},
    {2, Clase::Accion, "MNU_EmergenteXIMenu", "(Menu)", Respuesta::Tag, nullptr, kIndexada},
    {1, Clase::Separador, "MNU_EmergenteXI_Sep", "-", Respuesta::Ninguna, nullptr, 0},
    {1, Clase::Accion, "MNU_EmergenteXI_EliminarTodos", "Eliminar todos los menús", Respuesta::Palabra, "EliminarTodos",
     0},
    {1, Clase::Separador, "MNU_EmergenteXIsppsp", "-", Respuesta::Ninguna, nullptr, 0},
    {1, Clase::Accion, "MNU_EmergenteXICancelar", "Cancelar", Respuesta::Palabra, "", 0},
    {0, Clase::Menu, "MNU_EmergenteXII", "EmergenteXII", Respuesta::Ninguna, nullptr, 0},
    {1, Clase::Accion, "EmergenteXII_EditarOrden", "Editar Orden", Respuesta::Palabra, "EditarOrden", 0},
    {1, Clase::Accion, "EmergenteXII_FinalizarOrden", "Finalizar Orden", Respuesta::Palabra, "FinalizarOrden", 0},
    {1, Clase::Separador, "EmergenteXII_Sept23", "-", Respuesta::Ninguna, nullptr, 0},
    {1, Clase::Accion, "EmergenteXII_NuevaOrden", "Nueva Orden", Respuesta::Palabra, "NuevaOrden", 0},
    {1, Clase::Accion, "EmergenteXII_CargarTareaDiaria", "Cargar Tarea", Respuesta::Palabra, "CargarTareasDiarias", 0},
    {1, Clase::Separador, "EmergenteXII_Sept", "-", Respuesta::Ninguna, nullptr, 0},
    {1, Clase::Accion, "EmergenteXII_CambiarFechas", "Cambiar Fechas  Cronograma", Respuesta::Palabra, "CambiarFechas",
     0},
    {1, Clase::Accion, "EmergenteXII_CambiarCronograma", "Cambiar Cronograma ", Respuesta::Palabra, "CambiarCronograma",
     0},
    {1, Clase::Accion, "EmergenteXII_CambiarOrigen", "Cambiar Comprobante Origen", Respuesta::Palabra, "CambiarOrigen",
     0},
    {1, Clase::Separador, "EmergenteXII_Sept22", "-", Respuesta::Ninguna, nullptr, 0},
    {1, Clase::Accion, "EmergenteXII_CambiarEstado", "Cambiar Estado", Respuesta::Palabra, "CambiarEstado", 0},
    {1, Clase::Accion, "EmergenteXII_HistorialEstados", "Ver Historial Estados", Respuesta::Palabra, "HistorialEstados",
     0},
    {1, Clase::Separador, "EmergenteXII_Sept2", "-", Respuesta::Ninguna, nullptr, 0},
    {1, Clase::Accion, "EmergenteXII_Eliminar", "Eliminar Ordenes Seleccionadas ", Respuesta::Palabra,
     "EliminarOrdenes", 0},
    {1, Clase::Separador, "EmergenteXII_sep44", "-", Respuesta::Ninguna, nullptr, 0},
    {1, Clase::Accion, "EmergenteXII_SeleccionarTodas", "Seleccionar Todas", Respuesta::Palabra, "SeleccionarTodas", 0},
    {1, Clase::Separador, "EmergenteXII_sep444", "-", Respuesta::Ninguna, nullptr, 0},
    {1, Clase::Accion, "EmergenteXII_Cancelar", "Cancelar", Respuesta::Palabra, "", 0},
    {0, Clase::Menu, "MNU_EmergenteXIII", "EmergenteXIII", Respuesta::Ninguna, nullptr, 0},
    {1, Clase::Submenu, "Mnu_Campos", "Campos", Respuesta::Ninguna, nullptr, 0},
    {2, Clase::Accion, "Mnu_Campo", "...", Respuesta::Tag, nullptr, kIndexada},
    {1, Clase::Submenu, "MNU_Operadores", "Operadores", Respuesta::Ninguna, nullptr, 0},
    {2, Clase::Accion, "MNU_Operador", "...", Respuesta::Tag, nullptr, kIndexada},
    {1, Clase::Submenu, "MNU_OperadoresLogicos", "Operadores Lógicos", Respuesta::Ninguna, nullptr, 0},
    {2, Clase::Accion, "MNU_OperadorLogico", "...", Respuesta::Tag, nullptr, kIndexada},
    {1, Clase::Separador, "MNU_Sept", "-", Respuesta::Ninguna, nullptr, 0},
    {1, Clase::Accion, "MNU_EmergenteXIII_Cancelar", "Cancelar", Respuesta::Palabra, "", 0},
    {0, Clase::Menu, "MNU_EmergenteXIV", "EmergenteXIV", Respuesta::Ninguna, nullptr, 0},
    {1, Clase::Accion, "MNU_EmergenteXIV_Agenda", "Abrir Agenda", Respuesta::Palabra, "Agenda", 0},
    {1, Clase::Accion, "MNU_EmergenteXIV_Sistema", "Información del Sistema", Respuesta::Palabra, "Sistema", 0},
    {1, Clase::Accion, "MNU_EmergenteXIV_Red", "Nuevo PDV", Respuesta::Palabra, "Red", 0},
    {1, Clase::Accion, "MNU_EmergenteXIV_TarvexUpdate", "Tarvex Update", Respuesta::Palabra, "TarvexUpdate", 0},
    {1, Clase::Accion, "MNU_EmergenteXIV_Apagar", "Apagar el Monitor", Respuesta::Palabra, "Apagar", 0},
    {1, Clase::Separador, "MNU_EmergenteXIV_Sept", "-", Respuesta::Ninguna, nullptr, 0},
    {1, Clase::Accion, "MNU_EmergenteXIV_Cancelar", "Cancelar", Respuesta::Ninguna, nullptr, 0},
    {0, Clase::Menu, "MNU_EmergenteXV", "EmergenteXV", Respuesta::Ninguna, nullptr, 0},
    {1, Clase::Submenu, "Vistas", "Vistas", Respuesta::Ninguna, nullptr, 0},
    {2, Clase::Accion, "MNU_View_Icono", "Icono", Respuesta::Palabra, "Iconos", 0},
    {2, Clase::Accion, "MNU_View_Icono_Pequeno", "Iconos Pequeños", Respuesta::Palabra, "IconosPequeños", 0},
    {2, Clase::Accion, "MNU_View_Lista", "Lista", Respuesta::Palabra, "Lista", 0},
    {2, Clase::Accion, "MNU_View_Reporte", "Reporte", Respuesta::Palabra, "Reporte", 0},
    {0, Clase::Menu, "MNU_Emergente_XVI", "Emergente_XVI", Respuesta::Ninguna, nullptr, 0},
    {1, Clase::Accion, "MNU_InsertaVentanaPersonalizada", "Insertar Nueva Ventana Personalizada", Respuesta::Palabra,
     "Insertar", 0},
    {1, Clase::Separador, "Sepuytrewq", "-", Respuesta::Ninguna, nullptr, 0},
    {1, Clase::Submenu, "MNU_EliminaVentanaPersonalizada", "Eliminar Ventana Personalizada", Respuesta::Ninguna,
     nullptr, 0},
    {2, Clase::Accion, "MNU_VentanaPersonalizada", "(Vacio...)", Respuesta::Tag, nullptr, kIndexada},
    {1, Clase::Accion, "MNU_EmergenteXVI_Cancelar", "Cancelar", Respuesta::Palabra, "", 0},
    {0, Clase::Menu, "MNU_Emergente_XV", "Emergente_XV", Respuesta::Ninguna, nullptr, 0},
    {1, Clase::Accion, "MNU_Emergente_XV_VerDetalle", "Ver Detalle", Respuesta::Palabra, "VerDetalle", 0},
    {1, Clase::Separador, "MNU_Emergente_XV_acasad", "-", Respuesta::Ninguna, nullptr, 0},
    {1, Clase::Accion, "MNU_Emergente_XV_VerAsiento", "Ver Asiento", Respuesta::Palabra, "VerAsiento", 0},
    {1, Clase::Separador, "MNU_Emergente_XV_VerDetalleacasad", "-", Respuesta::Ninguna, nullptr, 0},
    {1, Clase::Accion, "MNU_Emergente_XV_Cancelar", "Cancelar", Respuesta::Palabra, "", 0},
    {0, Clase::Menu, "MNU_EmergenteXViIIi", "EmergenteXVIII", Respuesta::Ninguna, nullptr, 0},
    {1, Clase::Accion, "MNU_EmergenteXViII_LetraDefault", "Establecer como Predeterminada", Respuesta::Palabra,
     "EstablecerDefault", 0},
    {1, Clase::Separador, "EmergenteXVIiI_Soerer", "-", Respuesta::Ninguna, nullptr, 0},
    {1, Clase::Accion, "EmergenteXVIiI_Cancelar", "Cancelar", Respuesta::Ninguna, nullptr, 0},
    {0, Clase::Menu, "MNU_EmergenteXXV", "EmergenteXXV", Respuesta::Ninguna, nullptr, 0},
    {1, Clase::Accion, "MNU_EmergenteXXV_Depositar", "Depositar Cheques", Respuesta::Palabra, "Depositar", 0},
    {1, Clase::Separador, "MNU_EmergenteXXV_Separator", "-", Respuesta::Ninguna, nullptr, 0},
    {1, Clase::Accion, "MNU_EmergenteXXV_Cancelar", "Cancelar", Respuesta::Palabra, "", 0},
    {0, Clase::Menu, "MNU_EmergenteXXVI", "EmergenteXXVI", Respuesta::Ninguna, nullptr, 0},
    {1, Clase::Accion, "MNU_EmergenteXXVI_Editar", "Editar", Respuesta::Palabra, "Editar", 0},
    {1, Clase::Separador, "MNU_EmergenteXXVI_Sep1", "-", Respuesta::Ninguna, nullptr, 0},
    {1, Clase::Accion, "MNU_EmergenteXXVI_Cancelar", "Cancelar", Respuesta::Palabra, "Cancelar", 0},
    {0, Clase::Menu, "MNU_EmergenteXXVIII", "EmergenteXXVIII", Respuesta::Ninguna, nullptr, 0},
    {1, Clase::Accion, "MNU_EmergenteXXVIICambiaImporte", "Aplicar", Respuesta::Palabra, "CambiarImporte", 0},
    {1, Clase::Separador, "MNU_EmergenteXXVII", "-", Respuesta::Ninguna, nullptr, 0},
    {1, Clase::Accion, "MNU_EmergenteXXVIICancelar", "Cancelar", Respuesta::Palabra, "", 0},
    {0, Clase::Menu, "MNU_EmergenteXXIX", "EmergenteXXIX", Respuesta::Ninguna, nullptr, 0},
    {1, Clase::Accion, "MNU_EmergenteXXIXReimprimir", "Reimprimir", Respuesta::Palabra, "Reimprimir", 0},
    {1, Clase::Accion, "MNU_EmergenteXXIXEditarParte", "Ver Parte de Consumo", Respuesta::Palabra, "EditarParte", 0},
    {1, Clase::Separador, "MNU_EmergenteXXIX_Sept", "-", Respuesta::Ninguna, nullptr, 0},
    {1, Clase::Accion, "MNU_EmergenteXXIXCancelar", "Cancelar", Respuesta::Palabra, "", 0},
    {0, Clase::Menu, "mnu_EmergenteXXXI", "EmergenteXXXI", Respuesta::Ninguna, nullptr, 0},
    {1, Clase::Accion, "MNU_EmergenteXXXIAsiento", "&Ver Asiento", Respuesta::Palabra, "VerAsiento", 0},
    {1, Clase::Accion, "MNU_EmergenteXXXIRechazar", "&Rechazar", Respuesta::Palabra, "Rechazar", 0},
    {1, Clase::Separador, "MNU_EmergenteXXXI_Sep", "-", Respuesta::Ninguna, nullptr, 0},
    {1, Clase::Accion, "MNU_EmergenteXXXICancelar", "&Cancelar", Respuesta::Ninguna, nullptr, 0},
    {0, Clase::Menu, "mnu_EmergenteXXX", "EmergenteXXX", Respuesta::Ninguna, nullptr, 0},
    {1, Clase::Accion, "MNU_EmergenteXXX_NoInformado", "Cambiar Importe", Respuesta::Palabra, "cambiar", 0},
    {1, Clase::Separador, "MNU_EmergenteXXXSep", "-", Respuesta::Ninguna, nullptr, 0},
    {1, Clase::Accion, "MNU_EmergenteXXX_Cancelar", "Cancelar", Respuesta::Ninguna, nullptr, 0},
    {0, Clase::Menu, "mnu_emergenteXXXII", "EmergenteXXXII", Respuesta::Ninguna, nullptr, 0},
    {1, Clase::Accion, "mnu_emergenteXXXII_Finalizar", "&Finalizar Nota de Pedido", Respuesta::Palabra, "NP_Finalizar",
     0},
    {1, Clase::Accion, "mnu_emergenteXXXII_Nueva", "&Nueva Nota de Pedido", Respuesta::Palabra, "NP_Nueva", 0},
    {1, Clase::Separador, "mnu_emergenteXXXII_sep", "-", Respuesta::Ninguna, nullptr, 0},
    {1, Clase::Accion, "mnu_emergenteXXXII_Cancelar", "&Cancelar", Respuesta::Palabra, "NP_Cancelar", 0},
    {0, Clase::Menu, "mnu_emergenteXXXIII", "EmergenteXXXIII", Respuesta::Ninguna, nullptr, 0},
    {1, Clase::Accion, "mnu_emergenteXXXIII_Finalizar", "&Finalizar Tarea (Completada)", Respuesta::Palabra,
     "FinalizarTarea", 0},
    {1, Clase::Accion, "mnu_emergenteXXXIII_Insertar", "&Insertar Tarea", Respuesta::Palabra, "Insertar", 0},
    {1, Clase::Accion, "mnu_emergenteXXXIII_Editar", "&Editar Tarea Original", Respuesta::Palabra, "Editar", 0},
    {1, Clase::Accion, "mnu_emergenteXXXIII_Usuario", "Cambiar &Técnico", Respuesta::Palabra, "CambiaTecnico", 0},
    {1, Clase::Accion, "mnu_emergenteXXXIII_Imprimir", "&Imprimir Tarea", Respuesta::Palabra, "Imprimir", 0},
    {1, Clase::Separador, "mnu_emergenteXXXIII_Sep1", "-", Respuesta::Ninguna, nullptr, 0},
    {1, Clase::Accion, "Mnu_emergenteXXXIII_Cargar", "Cargar &Tarea", Respuesta::Palabra, "CargarTareasDiarias", 0},
    {1, Clase::Separador, "mnu_emergenteXXXIII_sep2", "-", Respuesta::Ninguna, nullptr, 0},
    {1, Clase::Accion, "mnu_emergenteXXXIII_CambiarEstado", " Cambiar Estado", Respuesta::Palabra, "CambiarEstado", 0},
    {1, Clase::Accion, "mnu_emergenteXXXIII_VerHistorial", "Ver Historial", Respuesta::Palabra, "HistorialEstados", 0},
    {1, Clase::Separador, "mnu_emergenteXXXIII_sep3", "-", Respuesta::Ninguna, nullptr, 0},
    {1, Clase::Accion, "mnu_emergenteXXXIII_Cancelar", "&Cancelar", Respuesta::Ninguna, nullptr, 0},
    {0, Clase::Menu, "mnu_EmergenteXXXIV", "EmergenteXXXIV", Respuesta::Ninguna, nullptr, 0},
    {1, Clase::Accion, "mnu_EmergenteXXXIV_ArtSustituto", "&Cargar Artículo Sustituto", Respuesta::Palabra,
     "ArtSustituto", 0},
    {1, Clase::Separador, "mnu_EmergenteXXXIV_Sep", "-", Respuesta::Ninguna, nullptr, 0},
    {1, Clase::Accion, "mnu_EmergenteXXXIV_Cancelar", "Cancelar", Respuesta::Palabra, "", 0},
    {0, Clase::Menu, "mnu_EmergenteXXXIIV", "EmergenteXXXIIV", Respuesta::Ninguna, nullptr, 0},
    {1, Clase::Accion, "mnu_EmergenteXXXIIV_Nuevo", "&Nueva Novedad", Respuesta::Palabra, "Nuevo", 0},
    {1, Clase::Accion, "mnu_EmergenteXXXIIV_Edit", "&Editar Novedad", Respuesta::Palabra, "Edit", 0},
    {1, Clase::Separador, "mnu_EmergenteXXXIIV_Sep", "-", Respuesta::Ninguna, nullptr, 0},
    {1, Clase::Accion, "mnu_EmergenteXXXIIV_ConvertirTarea", "&Convertir en Tarea", Respuesta::Palabra,
     "ConvertirTarea", 0},
    {1, Clase::Separador, "mnu_EmergenteXXXIIV_Sep2", "-", Respuesta::Ninguna, nullptr, 0},
    {1, Clase::Accion, "mnu_EmergenteXXXIIV_Cancelar", "&Cancelar", Respuesta::Palabra, "", 0},
    {0, Clase::Menu, "mnu_EmergenteZ1", "EmergenteZ1", Respuesta::Ninguna, nullptr, 0},
    {1, Clase::Accion, "mnu_EmergenteZ1_MarcarSel", "&Marcar los registros seleccionados", Respuesta::Palabra,
     "MarCarSel", 0},
    {1, Clase::Separador, "mnu_EmergenteZ1_Sep1", "-", Respuesta::Ninguna, nullptr, 0},
    {1, Clase::Accion, "mnu_EmergenteZ1_QuitarSel", "&Quitar de la conciliacion los registros seleccionados",
     Respuesta::Palabra, "QuitarSel", 0},
    {1, Clase::Separador, "mnu_EmergenteZ1_Sep2", "-", Respuesta::Ninguna, nullptr, 0},
    {1, Clase::Accion, "mnu_EmergenteZ1_VerAsiento", "&Ver detalle del Comprobante", Respuesta::Palabra,
     "VerComprobante", 0},
    {1, Clase::Separador, "mnu_EmergenteZ1_Sep3", "-", Respuesta::Ninguna, nullptr, 0},
    {1, Clase::Accion, "mnu_EmergenteZ1_Cancelar", "&Cancelar", Respuesta::Palabra, "Cancelar", 0},
    {0, Clase::Menu, "mnuNomixI", "EmergenteNomixI", Respuesta::Ninguna, nullptr, 0},
    {1, Clase::Accion, "mnu_NomixCopiarA", "Copiar Recibo a ...", Respuesta::Palabra, "CopiarA", 0},
    {1, Clase::Accion, "mnu_NomixICancelar", "Cancelar", Respuesta::Palabra, "Cancelar", 0},
    {0, Clase::Menu, "mnuEmergenteConcBancarias", "EmergenteConcBancarias", Respuesta::Ninguna, nullptr, 0},
    {1, Clase::Accion, "mnuConcCargarAsiento", "&Cargar Asiento", Respuesta::Palabra, "Cargar", 0},
    {1, Clase::Accion, "mnuConcVerAsiento", "&Ver Asiento", Respuesta::Palabra, "VerAsiento", 0},
    {1, Clase::Accion, "mnuConcExportar", "&Exportar Grilla", Respuesta::Palabra, "Exportar", 0},
    {1, Clase::Accion, "mnuConcEliminar", "Eliminar de Conciliación", Respuesta::Palabra, "Eliminar", 0},
    {1, Clase::Accion, "mnu_ConcCancelar", "Cancelar", Respuesta::Palabra, "", 0},
    {0, Clase::Menu, "mnuFestin", "EmergenteFestin", Respuesta::Ninguna, nullptr, 0},
    {1, Clase::Accion, "mnu_ImprimirComanda", "Imprimir Comanda", Respuesta::Palabra, "ImprimirComanda", 0},
    {1, Clase::Accion, "mnuCerrarMesa", "Cerrar Mesa", Respuesta::Palabra, "Cerrar", 0},
    {1, Clase::Accion, "mnu_CobrarMesa", "Cobrar Mesa", Respuesta::Palabra, "Cobrar", 0},
    {1, Clase::Accion, "mnu_Reservar", "Reservar Mesa", Respuesta::Palabra, "Reservar", 0},
    {1, Clase::Accion, "mnu_CancelarReservar", "Cancelar Reserva", Respuesta::Palabra, "CancelarReserva", 0},
    {1, Clase::Accion, "mnu_UnificarMesa", "Unificar Mesa", Respuesta::Palabra, "Unificar", 0},
    {1, Clase::Accion, "mnu_CambiarMesa", "Cambiar Mesa", Respuesta::Palabra, "CambiarMesa", 0},
    {1, Clase::Separador, "mnuSepFestin", "-", Respuesta::Ninguna, nullptr, 0},
    {1, Clase::Accion, "mnuCancelar", "Cancelar", Respuesta::Palabra, "", 0},
    {0, Clase::Menu, "mnu_Reparto", "EmergenteReparto", Respuesta::Ninguna, nullptr, 0},
    {1, Clase::Accion, "mnu_RepartoModificarNP", "Modificar Pedido", Respuesta::Palabra, "Modificar", 0},
    {1, Clase::Accion, "mnu_RepartoAnularNP", "Anular Comprobante", Respuesta::Palabra, "Anular", 0},
    {1, Clase::Accion, "mnu_RepartoGenerarRM", "Generar Remito", Respuesta::Palabra, "GenerarRM", 0},
    {1, Clase::Accion, "mnu_RepartoCancelar", "Cancelar", Respuesta::Palabra, "", 0},
    {0, Clase::Menu, "MNU_CRM", "MNU_CRM", Respuesta::Ninguna, nullptr, 0},
    {1, Clase::Accion, "MNU_CRM_Reimpresion", "Reimprimir Comprobante por Pantalla", Respuesta::Palabra, "Reimpresion",
     0},
    {1, Clase::Accion, "MNU_CRM_Cancelar_Click", "Cancelar", Respuesta::Palabra, "", 0},
    {0, Clase::Menu, "MENU_EMERGENTE_CONSULTA_SALDOS", "EMERGENTE_CONSULTA_SALDOS", Respuesta::Ninguna, nullptr, 0},
    {1, Clase::Accion, "MENU_EMERGENTE_CONSULTA_SALDOS_DETALLE_CPTES", "Detalle de Comprobantes Pendientes",
     Respuesta::Palabra, "ACCESO_A_COMPROBANTES", 0},
    {1, Clase::Accion, "MENU_EMERGENTE_CONSULTA_CTACTE", "Reporte Cuenta Corriente", Respuesta::Palabra,
     "MENU_EMERGENTE_CONSULTA_CTACTE", 0},
    {1, Clase::Accion, "MENU_EMERGENTE_CONSULTA_CTACTERES", "Reporte Cuenta Corriente Resumido", Respuesta::Palabra,
     "MENU_EMERGENTE_CONSULTA_CTACTERES", 0},
    {1, Clase::Accion, "MENU_EMERGENTE_CONSULTA_CH_CARTERA", "Consulta Cheques en Cartera", Respuesta::Palabra,
     "ACCESO_A_CHEQUES_EN_CARTERA", 0},
    {1, Clase::Separador, "MENU_EMERGENTE_CONSULTA_SEP", "-", Respuesta::Ninguna, nullptr, 0},
    {1, Clase::Accion, "MENU_EMERGENTE_CONSULTA_SALDOS_COBRANAS", "Ingresar Cobranzas", Respuesta::Palabra,
     "ACCESO_A_PAGOS_COBRANZAS", 0},
    {1, Clase::Separador, "MENU_EMERGENTE_CONSULTA_SEP2", "-", Respuesta::Ninguna, nullptr, 0},
    {1, Clase::Accion, "MENU_EMERGENTE_CONSULTA_SALDOS_INGRESO_A_CUENTA", "Ingreso a Cuenta", Respuesta::Palabra,
     "ACCESO_A_CUENTA", 0},
    {1, Clase::Accion, "MENU_EMERGENTE_CONSULTA_SALDOS_CRM", "Ingreso a CRM del Cliente", Respuesta::Palabra,
     "ACCESO_A_CRM", 0},
    {1, Clase::Separador, "MENU_SEP3_EMERGENTE_CONSULTA_SALDOS", "-", Respuesta::Ninguna, nullptr, 0},
    {1, Clase::Accion, "MENU_EMERGENTE_CONSULTA_SALDOS_EMAIL", "Enviar e-Mail", Respuesta::Palabra,
     "MENU_EMERGENTE_CONSULTA_SALDOS_EMAIL", 0},
    {1, Clase::Separador, "MENU_SEP3_EMERGENTE_CONSULTA_SALDOS23", "-", Respuesta::Ninguna, nullptr, 0},
    {1, Clase::Accion, "MENU_EMERGENTE_CONSULTA_SALDOS_CANCELAR", "Cancelar", Respuesta::Palabra, "", 0},
    {0, Clase::Menu, "MNU_EMERGENTE_COBRANZAS_GLOBALES", "EMERGENTE_COBRANZAS_GLOBALES", Respuesta::Ninguna, nullptr,
     0},
    {1, Clase::Accion, "MNU_EMERGENTE_COBRANZAS_GLOBALES_AGREGAR_CUOTAS", "Incrementar Cuotas", Respuesta::Palabra,
     "INCREMENTAR_CUOTAS", 0},
    {1, Clase::Accion, "MNU_EMERGENTE_COBRANZAS_GLOBALES_ANULAR", "Anular Comprobante", Respuesta::Palabra,
     "CobGlobales_Anular", 0},
    {1, Clase::Separador, "MNU_EMERGENTE_COBRANZAS_GLOBALES_sep1", "-", Respuesta::Ninguna, nullptr, 0},
    {1, Clase::Accion, "MNU_EMERGENTE_COBRANZAS_GLOBALES_COBRANZAS_ANTERIORES",
     "Aplicar Cobranzas Anteriores / Pagos Parciales (CB)", Respuesta::Palabra, "CobGlobales_AplicaAnteriores", 0},
    {1, Clase::Accion, "MNU_EMERGENTE_COBRANZAS_GLOBALES_COBRANZAS_ANTERIORES_CBFP",
     "Aplicar Cobranzas Anteriores / Pagos Parciales (CBFP)", Respuesta::Palabra, "CobGlobales_AplicaAnterioresCBFP",
     0},
    {1, Clase::Separador, "MNU_EMERGENTE_COBRANZAS_GLOBALES_sep2", "-", Respuesta::Ninguna, nullptr, 0},
    {1, Clase::Accion, "MNU_EMERGENTE_COBRANZAS_GLOBALES_CONSULTA_CLIENTE", "Consulta Cliente", Respuesta::Palabra,
     "CobGlobales_ConsultaCliente", 0},
    {1, Clase::Separador, "MNU_EMERGENTE_COBRANZAS_GLOBALES_sep3", "-", Respuesta::Ninguna, nullptr, 0},
    {1, Clase::Accion, "MNU_ConsultaPlanDePagos", "Consulta Plan De Pagos", Respuesta::Palabra,
     "CONSULTA_PLAN_DE_PAGOS", 0},
    {1, Clase::Accion, "MNU_CobranzasGlobalesConsultaCancelacionCuotas", "Consulta Cancelación ", Respuesta::Palabra,
     "CONSULTA_CANCELACION", 0},
    {1, Clase::Accion, "MNU_EMERGENTE_COBRANZAS_GLOBALES_Cancelar", "Cancelar", Respuesta::Ninguna, nullptr, 0},
    {0, Clase::Menu, "MNU_EMERGENTE_COMANDA_RESERVAS", "EMERGENTE_COMANDA_RESERVAS", Respuesta::Ninguna, nullptr, 0},
    {1, Clase::Accion, "Mnu_Confirmada", "Confirmada", Respuesta::Palabra, "Confirmada", 0},
    {1, Clase::Accion, "Mnu_Cancelada", "Cancelada", Respuesta::Palabra, "Cancelada", 0},
    {1, Clase::Accion, "Mnu_AsignarMesa", "Asginar Mesa", Respuesta::Palabra, "AsignarMesa", 0},
};

// Hidden when the holder loads (no host of this program pops that menu): the separator before
// "Ver Asiento" and the entry itself.
bool ocultaAlCargar(const char* nombre)
{
    // The view compares the raw Latin-1 bytes, so unlike the clave lookups this match is
    // case-sensitive and needs the exact table spelling.
    const QLatin1StringView n(nombre);
    return n == QLatin1StringView("MNU_Emergente_XV_acasad") || n == QLatin1StringView("MNU_Emergente_XV_VerAsiento");
}

// Lookup key for menus_ and entradas_: " mnu_emergente " and "MNU_Emergente" both become
// "MNU_EMERGENTE", so hosts may spell names in any case.
QString clave(const QString& nombre) { return nombre.trimmed().toUpper(); }

// Index chooser shared by every holder: when set, PopupMenu asks it for the position of the entry
// to pick instead of showing the menu. It is a function-local static, so it exists before any
// holder and outlives LiberaMenus.
FrmMenus::Eleccion& eleccion()
{
    static FrmMenus::Eleccion e;
    return e;
}

// Action chooser, shared the same way. It hands back the QAction itself and is checked before the
// index chooser in PopupMenu, though fijaEleccion and fijaEleccionAccion keep at most one of them
// set.
FrmMenus::EleccionAccion& eleccionAccion()
{
    static FrmMenus::EleccionAccion e;
    return e;
}

// Deleter for the single holder, used both by LiberaMenus and when the static unique_ptr is
// destroyed at process exit.
struct BorraMenus {
    void operator()(FrmMenus* m) const
    {
        // Without an application object the window system is gone; the process is ending anyway.
        if (QCoreApplication::instance()) delete m;
    }
};

// Owner of the single holder built by frmMenus; it is empty until first use and again after
// LiberaMenus.
std::unique_ptr<FrmMenus, BorraMenus>& instancia()
{
    static std::unique_ptr<FrmMenus, BorraMenus> i;
    return i;
}

// Name of the dynamic property through which each QAction carries its row in kDeclaradas, so
// accion and AgregaElemento reach its declaration without a search.
constexpr const char* kFila = "FilaDeclarada";

}  // namespace

// Builds every menu before Form_Load runs, so the holder is complete and PRespuesta is empty from
// the moment frmMenus hands it out.
FrmMenus::FrmMenus()
{
    setObjectName(QStringLiteral("FrmMenus"));
    construye();
    Form_Load();
}

FrmMenus::~FrmMenus() = default;

// Also the reset used on construction, so a holder rebuilt after LiberaMenus starts with no
// answer.
void FrmMenus::Form_Load() { PRespuesta.clear(); }

// Only hides the holder; the menus, the entries added by AgregaElemento and PRespuesta stay as
// they are.
void FrmMenus::Salir() { hide(); }

// Creates the action for table row fila in menu and registers it under its name. It is inserted
// before antesDe, or appended when antesDe is nullptr. indice is stored as the Index property only
// on indexed rows, so Entrada can tell array elements apart; on other rows it is ignored.
QAction* FrmMenus::nuevaAccion(QMenu& menu, std::size_t fila, int indice, QAction* antesDe)
{
    const Declarada& d = kDeclaradas[fila];
    auto* a = new QAction(QString::fromUtf8(d.titulo), &menu);
    a->setObjectName(QString::fromLatin1(d.nombre));
    // Read back with toULongLong by accion and AgregaElemento to index kDeclaradas.
    a->setProperty(kFila, static_cast<qulonglong>(fila));
    if (d.marcas & kIndexada) a->setProperty("Index", indice);
    // Starts checked; accion puts the mark back each time the entry is chosen.
    if (d.marcas & kMarca) {
        a->setCheckable(true);
        a->setChecked(true);
    }
    if (d.clase == Clase::Separador) a->setSeparator(true);
    // Hidden entries stay in the menu and in entradas_, so Entrada still finds them; PopupMenu's
    // index chooser skips them while they are hidden.
    if (ocultaAlCargar(d.nombre)) a->setVisible(false);
    menu.insertAction(antesDe, a);
    // Only Accion rows answer; separators get no handler. The connection uses the holder as
    // context and the action owned by the menu, so it ends when either is destroyed.
    if (d.clase == Clase::Accion) connect(a, &QAction::triggered, this, [this, a] { accion(*a); });
    // An indexed array collects all its elements under one key in creation order.
    entradas_[clave(a->objectName())].push_back(a);
    return a;
}

// Builds the menus from the table in one pass, using niveles as a stack of the menu open at each
// level. Example for the EmergenteXI rows: the Menu row leaves [XI]; the Submenu row (level 1)
// trims to [XI] and pushes the sub-menu; its level-2 element trims to two and lands in the
// sub-menu; the next level-1 separator trims back to [XI].
void FrmMenus::construye()
{
    std::vector<QMenu*> niveles;
    for (std::size_t fila = 0; fila < std::size(kDeclaradas); ++fila) {
        const Declarada& d = kDeclaradas[fila];
        // Drops the menus of deeper levels that earlier rows opened; a Menu row, being level 0,
        // empties the stack.
        niveles.resize(static_cast<std::size_t>(d.nivel));
        if (d.clase == Clase::Menu) {
            // Top-level pop-ups are owned by propios_ and parented to the holder; sub-menus belong
            // to the QMenu that creates them through addMenu.
            propios_.push_back(std::make_unique<QMenu>(QString::fromUtf8(d.titulo), this));
            QMenu* m = propios_.back().get();
            m->setObjectName(QString::fromLatin1(d.nombre));
            menus_[clave(m->objectName())] = m;
            niveles.push_back(m);
            continue;
        }
        // Every non-Menu row takes the innermost menu still open at its level as its parent.
        QMenu& padre = *niveles.back();
        if (d.clase == Clase::Submenu) {
            QMenu* sub = padre.addMenu(QString::fromUtf8(d.titulo));
            sub->setObjectName(QString::fromLatin1(d.nombre));
            // Also names the action that shows the sub-menu inside its parent; that action is not
            // added to entradas_, so Entrada does not return it.
            sub->menuAction()->setObjectName(QString::fromLatin1(d.nombre));
            menus_[clave(sub->objectName())] = sub;
            niveles.push_back(sub);
            continue;
        }
        // Separators and actions go into the current menu; index 0 makes this the first element of
        // an indexed array.
        nuevaAccion(padre, fila, 0, nullptr);
    }
}

// nullptr when no top-level pop-up or sub-menu has that name.
QMenu* FrmMenus::Menu(const QString& nombre) const
{
    const auto donde = menus_.find(clave(nombre));
    return donde == menus_.end() ? nullptr : donde->second;
}

// Finds entry nombre, or element indice of an indexed array. Index 0 also matches an entry without
// an Index property, whose toInt() reads 0, so Entrada("MNU_Emergente_Eliminar") finds that plain
// entry, while Entrada(name, 3) finds only an element stored with Index 3. It returns nullptr
// otherwise.
QAction* FrmMenus::Entrada(const QString& nombre, int indice) const
{
    const auto donde = entradas_.find(clave(nombre));
    if (donde == entradas_.end()) return nullptr;
    for (QAction* a : donde->second)
        if ((indice == 0 && !a->property("Index").isValid()) || a->property("Index").toInt() == indice) return a;
    return nullptr;
}

// Sets the caption and Tag of element indice of an indexed array, creating it when absent, and
// returns it. It returns nullptr for a negative index, an unknown name or a name whose row is not
// indexed. Example: with only element 0 of MNU_EmergenteIII_Tecnicos present, its menu holds
// [Tecnicos(0), separator, Cancelar]; adding index 1 finds element 0 at position 0 and inserts the
// new one before the separator.
QAction* FrmMenus::AgregaElemento(const QString& nombre, int indice, const QString& titulo, const QString& tag)
{
    const auto donde = entradas_.find(clave(nombre));
    if (indice < 0 || donde == entradas_.end() || donde->second.empty()) return nullptr;
    QAction* primero = donde->second.front();
    const std::size_t fila = primero->property(kFila).toULongLong();
    // Plain entries cannot grow into arrays, even with index 0.
    if (!(kDeclaradas[fila].marcas & kIndexada)) return nullptr;
    // An existing element, including the element 0 built from the table, is only retitled.
    QAction* elemento = Entrada(nombre, indice);
    if (!elemento) {
        // The menu that owns the array's first element holds all of them, since new elements are
        // always placed next to the array.
        auto* menu = qobject_cast<QMenu*>(primero->parent());
        // After the array's last element: before the entry that follows it in the menu.
        const QList<QAction*> acciones = menu->actions();
        // back() is always the last element in menu order, because each new element is inserted
        // right after the previous back() and then pushed onto the list.
        const qsizetype ultimo = acciones.indexOf(donde->second.back());
        // When the array ends the menu, nullptr makes insertAction append.
        QAction* siguiente = ultimo + 1 < acciones.size() ? acciones.at(ultimo + 1) : nullptr;
        elemento = nuevaAccion(*menu, fila, indice, siguiente);
    }
    // Replaces the table caption for this index; TituloRecortado rows answer with this text,
    // trimmed.
    elemento->setText(titulo);
    // Tag rows answer with this value when the element is chosen.
    elemento->setProperty("Tag", tag);
    return elemento;
}

// Runs when a table entry is triggered, by a click or by a chooser in PopupMenu. It writes the
// row's answer into PRespuesta, then hides the holder for kSalir rows.
void FrmMenus::accion(QAction& elegida)
{
    const Declarada& d = kDeclaradas[elegida.property(kFila).toULongLong()];
    // Triggering a checkable action has already toggled it, so without this a marked entry would
    // lose its check on each choice.
    if (d.marcas & kMarca) elegida.setChecked(true);
    switch (d.respuesta) {
    case Respuesta::Palabra: PRespuesta = QString::fromUtf8(d.palabra); break;
    // Elements never given a Tag by AgregaElemento, such as element 0 as built, answer with an
    // empty string.
    case Respuesta::Tag: PRespuesta = elegida.property("Tag").toString(); break;
    // For example, an element titled "  Técnico 3 " answers "Técnico 3".
    case Respuesta::TituloRecortado: PRespuesta = elegida.text().trimmed(); break;
    // Leaves PRespuesta as PopupMenu cleared it.
    case Respuesta::Ninguna: break;
    }
    if (d.marcas & kSalir) Salir();
}

// Pops the menu or sub-menu named menu; an unknown name still clears PRespuesta and shows nothing.
void FrmMenus::PopupMenu(const QString& menu, const QPoint& posicion, QWidget* dueno, bool alineaDerecha)
{
    PopupMenu(Menu(menu), posicion, dueno, alineaDerecha);
}

// Shows menu and returns once it is closed, leaving the chosen entry's answer in PRespuesta. When
// a chooser is installed the menu is never shown: the chooser decides and the entry is triggered
// directly, so the same accion runs as for a click.
void FrmMenus::PopupMenu(QMenu* menu, const QPoint& posicion, QWidget* /*dueno*/, bool alineaDerecha)
{
    // A dismissed menu must not leave the previous answer for the host to act on again.
    PRespuesta.clear();
    // Checked after the clear, so a missing menu still reads as no choice.
    if (!menu) return;
    if (eleccionAccion()) {
        // A nullptr from the chooser picks nothing and leaves PRespuesta empty.
        if (QAction* a = eleccionAccion()(*menu)) a->trigger();
        return;
    }
    // This chooser receives the menu's object name and answers a zero-based position among the
    // menu's choosable entries.
    if (eleccion()) {
        const int elegido = eleccion()(menu->objectName());
        int k = 0;
        for (QAction* a : menu->actions()) {
            // Separators, sub-menus and hidden entries are not counted, and sub-menus are not
            // searched. For MNU_Emergente_XV, whose Ver Asiento entry is hidden at load, 0 is Ver
            // Detalle and 1 is Cancelar; a negative or too large position triggers nothing.
            if (a->isSeparator() || a->menu() || !a->isVisible()) continue;
            if (k++ == elegido) {
                a->trigger();
                break;
            }
        }
        return;
    }
    // exec blocks until the menu closes, and a chosen entry's accion runs inside it. alineaDerecha
    // shifts the menu left by its preferred width so its right edge sits at posicion: a menu 120
    // pixels wide asked for at x=500 opens at x=380.
    menu->exec(alineaDerecha ? posicion - QPoint(menu->sizeHint().width(), 0) : posicion);
}

// Counts the table rows by kind. This matches the menus and entries as built, before
// AgregaElemento adds any array elements.
FrmMenus::Cantidades FrmMenus::Declaradas()
{
    Cantidades c;
    for (const Declarada& d : kDeclaradas) {
        switch (d.clase) {
        case Clase::Menu: ++c.Menus; break;
        case Clase::Submenu: ++c.Submenus; break;
        case Clase::Separador: ++c.Separadores; break;
        case Clase::Accion: ++c.Acciones; break;
        }
    }
    return c;
}

// Top-level pop-up names in table order, spelled as declared rather than as clave keys.
std::vector<QString> FrmMenus::NombresMenus()
{
    std::vector<QString> nombres;
    for (const Declarada& d : kDeclaradas)
        if (d.clase == Clase::Menu) nombres.push_back(QString::fromLatin1(d.nombre));
    return nombres;
}

// Installs the index chooser and drops the action chooser, so at most one is active; an empty e
// leaves neither set, and PopupMenu shows menus again.
void FrmMenus::fijaEleccion(Eleccion e)
{
    eleccion() = std::move(e);
    eleccionAccion() = {};
}

// Installs the action chooser and drops the index chooser, keeping at most one active.
void FrmMenus::fijaEleccionAccion(EleccionAccion e)
{
    eleccionAccion() = std::move(e);
    eleccion() = {};
}

// Returns the single holder, building it on first use or after LiberaMenus released it.
FrmMenus& frmMenus()
{
    auto& i = instancia();
    if (!i) {
        // Runs once per process even when the holder is rebuilt. LiberaMenus is handed to
        // rt::onSessionReset and to qAddPostRoutine, which Qt calls while the application object
        // is being destroyed.
        static const bool registrado = [] {
            rt::onSessionReset(&LiberaMenus);
            qAddPostRoutine(&LiberaMenus);
            return true;
        }();
        (void)registrado;
        // A rebuilt holder starts from the table again: indexed arrays are back to element 0,
        // marks are set and PRespuesta is empty.
        i.reset(new FrmMenus());
    }
    return *i;
}

// Deletes the holder through BorraMenus, which skips the delete when no application object
// remains; the next frmMenus call builds a new one. Once the holder is deleted, pointers to its
// menus and actions held elsewhere no longer point to live objects.
void LiberaMenus() { instancia().reset(); }

}  // namespace ui
