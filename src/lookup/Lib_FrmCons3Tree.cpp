/*
 * Shows the lookup as a tree: the statement in sql is read into nodes keyed "A" plus each row's
 * code, and the picked code or the checked codes are left in ValorDevuelto or Valores. Form_Load
 * starts a new Valores and calls Construye, which builds the families tree when sql names
 * v_ta_families, with parents worked out by PadresDeFamilias, or else nests each row under the
 * longest key already present that begins its own. Both builds hand their rows to ArmaFilas, which
 * adds nodes through AgregaNodo. nodos_ and porClave_ index every node and are emptied with the
 * tree in Limpia. Typing in the search box selects the first matching node, F5 narrows sql and
 * reloads, and checking a node copies its state down the branch.
 */
#include "lookup/Lib_FrmCons3Tree.h"

#include "db/DB_Dll.h"
#include "lookup/Lib_FrmCons3.h"
#include "platform/Dialogs.h"
#include "platform/Pasos.h"
#include "platform/controls/CommandButton.h"
#include "platform/controls/MarcaDeFoco.h"
#include "platform/data/Recordset.h"
#include "platform/maker/Utilidades.h"
#include "session/ModErrores.h"
#include "session/Twips.h"

#include <QComboBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <map>

namespace lookup {
namespace {

// Role under which each node keeps its key, "A" followed by the row's code; ClaveNodo reads it
// back, and the accept handler reads it with the leading "A" dropped.
constexpr int kRolClave = Qt::UserRole + 1;

// Converts the twip sizes of the layout to pixels at the screen's logical DPI.
int Px(int twips) { return sesion::TwipsAPixeles(twips, sesion::DpiLogicoPantalla()); }

// Case-insensitive substring test; it picks the kind of build and tells whether sql already has a
// where or order clause.
bool Contiene(const QString& texto, const QString& buscado) { return texto.contains(buscado, Qt::CaseInsensitive); }

// Raised by AgregaNodo when a key is already in the tree, compared without regard to case.
[[noreturn]] void ClaveRepetida()
{
    throw rt::RuntimeError(35602, QStringLiteral("La clave no es única en la colección"), QStringLiteral("Nodes"));
}

// Reads every row of the statement: column 0 is the code, column 1 the description (empty text
// when absent), and column 2 the parent only when conRelativo is set and the column exists, else
// Null. A recordset that does not open gives no rows.
std::vector<FilaArbol> LeeFilas(const QString& sentencia, bool conRelativo)
{
    std::vector<FilaArbol> filas;
    QString texto = sentencia;
    ado::Recordset rs;
    db::gDB().AbrirRecordset(texto, rs, &db::gDB().gCnn, 0, 1, -1, true);
    if (!rs.isOpen()) return filas;
    while (!rs.Eof()) {
        FilaArbol fila;
        fila.codigo = rs[0];
        fila.descripcion = rs.FieldCount() > 1 ? rs[1] : rt::Variant(QString());
        if (conRelativo && rs.FieldCount() > 2)
            fila.relativo = rs[2];
        else
            fila.relativo = rt::Variant(rt::NullValue{});
        filas.push_back(std::move(fila));
        rs.MoveNext();
    }
    db::gDB().CierraRecordset(rs);
    return filas;
}

}  // namespace

// For each family in listadas, its parent taken from all families in todas, which come in sort
// order: the last family before it whose trimmed length is shorter, or Null. Lookups ignore case,
// and a family missing from todas gets Null. Example with todas 01, 0101, 0102, 02, 0201: 01 and
// 02 get Null, 0101 and 0102 get 01, and 0201 gets 02, because 02 is the last family of length 2
// seen when 0201 is reached.
std::vector<rt::Variant> PadresDeFamilias(const std::vector<QString>& todas, const std::vector<QString>& listadas)
{
    // Walking the families in sort order, the last family seen of each trimmed length; a family's
    // parent is, of those with a shorter length, the one seen last.
    QHash<QString, rt::Variant> padreDe;
    std::map<qsizetype, std::pair<size_t, QString>> ultimoPorLargo;
    for (size_t i = 0; i < todas.size(); ++i) {
        const qsizetype largo = todas[i].trimmed().size();
        const std::pair<size_t, QString>* mejor = nullptr;
        // The map runs in ascending length, so the walk stops at the first length that is not
        // shorter; among the shorter lengths, the entry with the highest index is the one seen
        // last.
        for (const auto& [l, entrada] : ultimoPorLargo) {
            if (l >= largo) break;
            if (!mejor || entrada.first > mejor->first) mejor = &entrada;
        }
        padreDe.insert(todas[i].toLower(), mejor ? rt::Variant(mejor->second) : rt::Variant(rt::NullValue{}));
        // Recorded after the lookup, so a family never finds itself; a later family of the same
        // trimmed length replaces the entry.
        ultimoPorLargo[largo] = {i, todas[i]};
    }
    std::vector<rt::Variant> padres;
    padres.reserve(listadas.size());
    for (const QString& familia : listadas)
        padres.push_back(padreDe.value(familia.toLower(), rt::Variant(rt::NullValue{})));
    return padres;
}

// The families statement that ArmarTreeVFamilias stores in sql. Its relative column is, for each
// family, the highest lower family whose trimmed length is shorter, which is the same parent
// PadresDeFamilias finds.
QString Lib_FrmCons3Tree::SentenciaFamilias()
{
    return QStringLiteral("SELECT     TOP 100 PERCENT IdFamilia, Descripcion, ") +
           QStringLiteral("(SELECT     TOP 1 idfamilia FROM @Admin_v_ta_familias a  ") +
           QStringLiteral(" Where a.IdFamilia < b.IdFamilia And (Len(LTrim(RTrim(a.IdFamilia))) < "
                          "Len(LTrim(RTrim(b.IdFamilia)))) ") +
           QStringLiteral(" ORDER BY idfamilia DESC) AS [relative] FROM dbo.V_TA_FAMILIAS b Where IdFamilia<>'' ORDER "
                          "BY IdFamilia");
}

// Builds the fixed-size window, with sizes given in twips: the search box over the tree, then a
// frame holding the three buttons. The DataField property names the column that F5 filters on.
Lib_FrmCons3Tree::Lib_FrmCons3Tree(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Lib_FrmCons3Tree"));
    setWindowTitle(QStringLiteral("Consulta..."));
    setFixedSize(Px(5910), Px(4755));
    auto* panel = new QWidget(this);
    panel->setGeometry(0, 0, Px(5955), Px(4185));
    CmbSearch = new QComboBox(panel);
    CmbSearch->setEditable(true);
    CmbSearch->setInsertPolicy(QComboBox::NoInsert);
    CmbSearch->setToolTip(QStringLiteral("F5 realiza nueva busqueda"));
    CmbSearch->setProperty("DataField", QStringLiteral("Descripcion"));
    CmbSearch->setGeometry(0, 0, Px(5895), Px(315));
    // The keyboard reaches the box itself, which hands its keys to its line edit directly, past any
    // filter; code and tests may address the line edit. Both are the search box.
    CmbSearch->installEventFilter(this);
    CmbSearch->lineEdit()->installEventFilter(this);
    TreeV = new QTreeWidget(panel);
    TreeV->setHeaderHidden(true);
    ctl::MarcaElFocoSinFilas(*TreeV);
    TreeV->setGeometry(0, Px(330), Px(5895), Px(3705));
    auto* marco = new QFrame(this);
    marco->setGeometry(0, Px(4095), Px(6180), Px(615));
    CmdAceptar = new ctl::CommandButton(QStringLiteral("&Aceptar"), marco);
    cmdCancelar = new ctl::CommandButton(QStringLiteral("&Cancelar"), marco);
    CmdNueva = new ctl::CommandButton(QStringLiteral("&Nueva Busqueda"), marco);
    CmdAceptar->setGeometry(Px(120), 0, Px(1695), Px(495));
    cmdCancelar->setGeometry(Px(2040), 0, Px(1695), Px(495));
    CmdNueva->setGeometry(Px(3915), 0, Px(1695), Px(495));
    // Enter presses Aceptar; the other two buttons never become the default when they take the
    // focus.
    CmdAceptar->setDefault(true);
    cmdCancelar->setAutoDefault(false);
    CmdNueva->setAutoDefault(false);

    connect(CmdAceptar, &QPushButton::clicked, this, &Lib_FrmCons3Tree::CmdAceptar_Click);
    connect(cmdCancelar, &QPushButton::clicked, this, &Lib_FrmCons3Tree::cmdCancelar_Click);
    connect(CmdNueva, &QPushButton::clicked, this, &Lib_FrmCons3Tree::CmdNueva_Click);
    // A double click accepts, each edit of the box text moves to the first matching node, and each
    // change to a node reaches TreeV_NodeCheck.
    connect(TreeV, &QTreeWidget::itemDoubleClicked, this, [this] { CmdAceptar_Click(); });
    connect(CmbSearch, &QComboBox::editTextChanged, this, [this] { CmbSearch_Change(); });
    connect(TreeV, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* nodo, int) { TreeV_NodeCheck(nodo); });
}

Lib_FrmCons3Tree::~Lib_FrmCons3Tree() = default;

// The stored key of the numbered node, in its original case.
QString Lib_FrmCons3Tree::ClaveNodo(int numero) const { return Nodo(numero)->data(0, kRolClave).toString(); }

// Keys are indexed in lower case, so this lookup ignores case; it gives null when the key is
// absent.
QTreeWidgetItem* Lib_FrmCons3Tree::NodoDeClave(const QString& clave) const
{
    return porClave_.value(clave.toLower(), nullptr);
}

// Clearing the tree deletes its items, so both indexes of node pointers must be emptied with it.
// propagando_ keeps any check-change signal from reaching TreeV_NodeCheck in the meantime.
void Lib_FrmCons3Tree::Limpia()
{
    propagando_ = true;
    TreeV->clear();
    nodos_.clear();
    porClave_.clear();
    propagando_ = false;
}

// Adds the node under padre, or at the top level when padre is null, gives it a check box when
// CheckBoxes is set, and indexes it in nodos_ in order of addition and in porClave_.
QTreeWidgetItem* Lib_FrmCons3Tree::AgregaNodo(QTreeWidgetItem* padre, const QString& clave, const QString& texto)
{
    if (porClave_.contains(clave.toLower())) ClaveRepetida();
    auto* nodo = padre ? new QTreeWidgetItem(padre) : new QTreeWidgetItem(TreeV);
    nodo->setText(0, texto);
    nodo->setData(0, kRolClave, clave);
    if (CheckBoxes) nodo->setCheckState(0, Qt::Unchecked);
    nodos_.push_back(nodo);
    porClave_.insert(clave.toLower(), nodo);
    return nodo;
}

// Each load starts a new Valores and keeps sql as the base that the next F5 extends. Build errors
// go to the error dialog, whose answer decides how the steps go on.
void Lib_FrmCons3Tree::Form_Load()
{
    Valores = NuevaColeccion();
    Limpia();
    sqlSinOrden_ = sql;
    const std::vector<rt::pasos::Paso> pasos{[&] { Construye(); }};
    rt::pasos::ejecuta(pasos, [](const rt::RuntimeError& e) {
        return rt::pasos::segunRespuesta(sesion::MuestraError(e, std::nullopt, QStringLiteral("FORM_LOAD")));
    });
}

// Both builds start from an empty tree holding only the "A" root.
void Lib_FrmCons3Tree::Construye()
{
    if (Contiene(sql, QStringLiteral("v_ta_familias")))
        ArmarTreeVFamilias();
    else
        ArmarTreeVAutomatico();
}

void Lib_FrmCons3Tree::ArmarTreeVFamilias()
{
    // sql is set to this statement at every build, so this is what F5 later splits; the tree rows
    // themselves come from the two reads below.
    sql = SentenciaFamilias();
    // The parent column is worked out here from the families in sort order rather than by the
    // statement's correlated sub-select, which costs a scan of all families per family.
    std::vector<FilaArbol> filas;
    // The listed families come from V_TA_FAMILIAS without empty codes, in code order, so parents
    // come before children. Parents are sought among all families of @Admin_v_ta_familias, so a
    // parent missing from the listed rows makes that row fail in ArmaFilas with 35601.
    const std::vector<rt::pasos::Paso> pasos{[&] {
        filas = LeeFilas(
            QStringLiteral(
                "SELECT IdFamilia, Descripcion FROM dbo.V_TA_FAMILIAS b Where IdFamilia<>'' ORDER BY IdFamilia"),
            false);
        std::vector<QString> todas;
        for (const FilaArbol& f :
             LeeFilas(QStringLiteral("SELECT idfamilia FROM @Admin_v_ta_familias ORDER BY idfamilia"), false))
            todas.push_back(f.codigo.toString());
        std::vector<QString> listadas;
        for (const FilaArbol& f : filas) listadas.push_back(f.codigo.toString());
        const std::vector<rt::Variant> padres = PadresDeFamilias(todas, listadas);
        for (size_t i = 0; i < filas.size(); ++i) filas[i].relativo = padres[i];
    }};
    // The root is added before the reads run, so the tree keeps it even when reading fails and the
    // method returns early.
    Limpia();
    TreeV->setRootIsDecorated(true);
    QTreeWidgetItem* raiz = AgregaNodo(nullptr, QStringLiteral("A"), QStringLiteral("Consulta..."));
    raiz->setExpanded(true);
    if (!rt::pasos::ejecuta(pasos, [](const rt::RuntimeError& e) {
            return rt::pasos::segunRespuesta(
                sesion::MuestraError(e, std::nullopt, QStringLiteral("ArmarTreeVFamilias")));
        }))
        return;
    ArmaFilas(filas, true, QStringLiteral("ArmarTreeVFamilias"));
}

// Reads the code and description of each row of sql as it stands; no parent column is read,
// because ArmaFilas nests these rows by key prefix.
void Lib_FrmCons3Tree::ArmarTreeVAutomatico()
{
    Limpia();
    TreeV->setRootIsDecorated(true);
    QTreeWidgetItem* raiz = AgregaNodo(nullptr, QStringLiteral("A"), QStringLiteral("Consulta..."));
    raiz->setExpanded(true);
    std::vector<FilaArbol> filas;
    const std::vector<rt::pasos::Paso> pasos{[&] {
        ado::Recordset rs;
        db::gDB().AbrirRecordset(sql, rs, &db::gDB().gCnn, 0, 1, -1, true);
        if (!rs.isOpen()) return;
        while (!rs.Eof()) {
            filas.push_back(
                FilaArbol{rs[0], rs.FieldCount() > 1 ? rs[1] : rt::Variant(QString()), rt::Variant(rt::NullValue{})});
            rs.MoveNext();
        }
        db::gDB().CierraRecordset(rs);
    }};
    if (!rt::pasos::ejecuta(pasos, [](const rt::RuntimeError& e) {
            return rt::pasos::segunRespuesta(
                sesion::MuestraError(e, std::nullopt, QStringLiteral("ArmarTreeVAutomatico")));
        }))
        return;
    ArmaFilas(filas, false, QStringLiteral("ArmarTreeVAutomatico"));
}

// Adds one node per row, in the rows' order. Each row runs as its own step, so an error on a row
// goes to the error dialog, and when the answer stops the steps the remaining rows are skipped.
// Tree updates are held off while adding. Each node's text is "code - description".
void Lib_FrmCons3Tree::ArmaFilas(const std::vector<FilaArbol>& filas, bool familias, const QString& rutina)
{
    const zz::Utilidades util;
    TreeV->setUpdatesEnabled(false);
    for (const FilaArbol& fila : filas) {
        const std::vector<rt::pasos::Paso> pasos{[&] {
            if (fila.codigo.isNull()) throw rt::RuntimeError(94, QStringLiteral("Uso no válido de Null"), rutina);
            const QString codigo = fila.codigo.toString();
            const QString clave = QStringLiteral("A") + codigo;
            const QString texto = codigo + QStringLiteral(" - ") + util.ObtieneValorCampo(fila.descripcion).toString();
            QTreeWidgetItem* padre = nullptr;
            if (familias) {
                // A row with no parent goes under Nodo(1); a named parent must already be in the
                // tree.
                padre = fila.relativo.isNull() ? Nodo(1) : NodoDeClave(QStringLiteral("A") + fila.relativo.toString());
                if (!padre) throw rt::RuntimeError(35601, QStringLiteral("No se encontró el elemento"), rutina);
            } else {
                // The longest key already in the tree that begins the row's key; the root at least.
                for (qsizetype largo = clave.size(); largo >= 1 && !padre; --largo)
                    padre = NodoDeClave(clave.left(largo));
            }
            // Example for the automatic build: key A0102 with A01 present tries A0102 and A010,
            // then finds A01; with only the root present it falls through to A. A repeated code
            // finds its own earlier node first, and AgregaNodo then raises 35602.
            AgregaNodo(padre, clave, texto);
        }};
        if (!rt::pasos::ejecuta(pasos, [&](const rt::RuntimeError& e) {
                return rt::pasos::segunRespuesta(sesion::MuestraError(e, std::nullopt, rutina));
            }))
            break;
    }
    TreeV->setUpdatesEnabled(true);
}

// Up, down, page up and page down (38, 40, 33, 34) hand the focus to the tree. F5 (116) filters
// sql on the DataField column for the typed text anywhere in the value, keeps any order by clause
// at the end, empties the box and reloads. Example: "SELECT c FROM T ORDER BY c" with text ab
// becomes "SELECT c FROM T  where Descripcion like" plus the quoted '%ab%' and " ORDER BY c". A
// second F5 joins its condition with and.
void Lib_FrmCons3Tree::CmbSearch_KeyDown(int KeyCode)
{
    if (KeyCode == 40 || KeyCode == 38 || KeyCode == 34 || KeyCode == 33) {
        TreeV->setFocus();
        return;
    }
    if (KeyCode != 116) return;
    const std::vector<rt::pasos::Paso> pasos{
        [&] { sqlOrden_.clear(); },
        [&] { CmbSearch->setProperty("DataField", QStringLiteral("Descripcion")); },
        [&] {
            // Without an order by clause, sqlSinOrden_ keeps the value the last load gave it,
            // which is sql itself.
            if (Contiene(sql, QStringLiteral("order"))) {
                const qsizetype orden = sql.indexOf(QStringLiteral("order by"), 0, Qt::CaseInsensitive);
                if (orden >= 0) {
                    sqlOrden_ = sql.mid(orden);
                    sqlSinOrden_ = sql.left(orden);
                }
            }
        },
        [&] {
            // The typed text goes in as one literal, quotes doubled.
            sql = sqlSinOrden_ +
                  (Contiene(sql, QStringLiteral("where")) ? QStringLiteral(" and ") : QStringLiteral(" where ")) +
                  CmbSearch->property("DataField").toString() + QStringLiteral(" like ") +
                  db::gDB().SQLValue(rt::Variant(QLatin1Char('%') + CmbSearch->currentText() + QLatin1Char('%')),
                                     QStringLiteral("'")) +
                  QLatin1Char(' ') + sqlOrden_;
        },
        [&] { CmbSearch->setEditText(QString()); },
        [&] { sqlSinOrden_ = sql; },
        [&] { Form_Load(); },
    };
    // The steps run in order, so the reload comes last, after the box is emptied; Form_Load then
    // stores the new sql again as the base.
    rt::pasos::ejecutaIgnorando(pasos);
}

// Selects and scrolls to the first node, in order of addition, whose code or description begins
// with the typed text, ignoring case. The text is split at its first hyphen; the root, which has
// none, counts as all description.
void Lib_FrmCons3Tree::CmbSearch_Change()
{
    const QString buscado = CmbSearch->currentText();
    for (QTreeWidgetItem* nodo : nodos_) {
        const QString texto = nodo->text(0);
        const qsizetype guion = texto.indexOf(QLatin1Char('-'));
        const QString codigo = guion < 0 ? QString() : texto.left(guion).trimmed();
        const QString descripcion = guion < 0 ? texto.trimmed() : texto.mid(guion + 1).trimmed();
        if (codigo.startsWith(buscado, Qt::CaseInsensitive) || descripcion.startsWith(buscado, Qt::CaseInsensitive)) {
            TreeV->setCurrentItem(nodo);
            TreeV->scrollToItem(nodo);
            return;
        }
    }
}

// Rebuilds from sql as it stands without starting a new Valores; any RuntimeError that escapes the
// build is dropped.
void Lib_FrmCons3Tree::CmdNueva_Click()
{
    try {
        Construye();
    } catch (const rt::RuntimeError&) {}
}

// Without check boxes, takes the current node's code and looks it up by CampoDevuelto: in
// @admin_V_TA_FAMILIAS, in MA_POSICIONES, or in TA_CCOSTO and then MA_CUENTAS. The found value, or
// empty text, goes to ValorDevuelto; any other CampoDevuelto leaves ValorDevuelto as it was.
// Having no current node raises error 91.
void Lib_FrmCons3Tree::CmdAceptar_Click()
{
    const zz::Utilidades util;
    db::DB_Dll& base = db::gDB();
    // The found row's value of the named column, or nothing.
    const auto busca = [&](const QString& tabla, const QString& codigo,
                           const QString& columna) -> std::optional<QString> {
        ado::Recordset rs;
        if (!base.ExisteEnTabla(tabla, codigo, columna, &rs, rt::Variant(8), QString(), true)) return std::nullopt;
        return util.ObtieneValorCampo(rs[columna]).toString();
    };
    const QString campo = CampoDevuelto.toUpper();
    std::vector<rt::pasos::Paso> pasos;
    if (!CheckBoxes) {
        pasos.push_back([&] {
            QTreeWidgetItem* nodo = TreeV->currentItem();
            if (!nodo)
                throw rt::RuntimeError(91, QStringLiteral("Variable de objeto o de bloque With no establecida"),
                                       QStringLiteral("CmdAceptar_Click"));
            const QString codigo = nodo->data(0, kRolClave).toString().mid(1);
            if (campo == QStringLiteral("IDFAMILIA")) {
                ValorDevuelto = busca(QStringLiteral("@admin_V_TA_FAMILIAS"), codigo, QStringLiteral("IDFAMILIA"))
                                    .value_or(QString());
            } else if (campo == QStringLiteral("IDPOSICION")) {
                ValorDevuelto =
                    busca(QStringLiteral("MA_POSICIONES"), codigo, QStringLiteral("IDPOSICION")).value_or(QString());
            } else if (campo == QStringLiteral("CODIGO")) {
                auto hallado = busca(QStringLiteral("TA_CCOSTO"), codigo, QStringLiteral("CODIGO"));
                if (!hallado) hallado = busca(QStringLiteral("MA_CUENTAS"), codigo, QStringLiteral("CODIGO"));
                ValorDevuelto = hallado.value_or(QString());
            }
        });
    } else {
        // With check boxes, each node gets its own step, so an error on one node reaches the error
        // dialog by itself. The node is captured by value because the loop variable is gone when
        // the steps run. Checked codes are appended trimmed for IDFAMILIA and CODIGO, and looked
        // up in MA_POSICIONES for IDPOSICION.
        for (QTreeWidgetItem* nodo : nodos_) {
            pasos.push_back([&, nodo] {
                if (nodo->checkState(0) != Qt::Checked) return;
                const QString codigo = nodo->data(0, kRolClave).toString().mid(1);
                if (!Valores) Valores = NuevaColeccion();
                if (campo == QStringLiteral("IDFAMILIA") || campo == QStringLiteral("CODIGO")) {
                    Valores->push_back(codigo.trimmed());
                } else if (campo == QStringLiteral("IDPOSICION")) {
                    if (const auto hallado =
                            busca(QStringLiteral("MA_POSICIONES"), codigo, QStringLiteral("IDPOSICION")))
                        Valores->push_back(*hallado);
                }
            });
        }
    }
    // The window hides only when the steps report success; otherwise it stays open with whatever
    // has been gathered.
    if (rt::pasos::ejecuta(pasos, [](const rt::RuntimeError& e) {
            return rt::pasos::segunRespuesta(sesion::MuestraError(e, std::nullopt, QStringLiteral("CmdAceptar_Click")));
        }))
        hide();
}

// Cancelling empties all three outputs before hiding, so the caller reads nothing picked.
void Lib_FrmCons3Tree::cmdCancelar_Click()
{
    ValorDevuelto = QString();
    CmpsDevueltos.reset();
    Valores.reset();
    hide();
}

// Esc runs the cancel path in place of QDialog's own reject.
void Lib_FrmCons3Tree::reject() { cmdCancelar_Click(); }

void Lib_FrmCons3Tree::closeEvent(QCloseEvent* evento)
{
    // As the flat list: hidden, not rejected (QDialog's close would run Cancelar).
    QWidget::closeEvent(evento);  // NOLINT(bugprone-parent-virtual-call)
    // The outputs are left as they stand for the caller to read after the hide.
    hide();
}

// setCheckState on each child emits itemChanged back into this method, and propagando_ turns those
// calls away, so one pass covers the branch and the signals do not loop. Nodes deeper than the
// sixth level keep their own state. Example: checking a family checks its children, their
// children, and so on down six levels.
void Lib_FrmCons3Tree::TreeV_NodeCheck(QTreeWidgetItem* nodo)
{
    if (propagando_ || !CheckBoxes || !nodo) return;
    propagando_ = true;
    const Qt::CheckState estado = nodo->checkState(0);
    // Six levels below the node, top down, each node copying its parent.
    std::vector<QTreeWidgetItem*> nivel{nodo};
    for (int profundidad = 0; profundidad < 6 && !nivel.empty(); ++profundidad) {
        std::vector<QTreeWidgetItem*> siguiente;
        for (QTreeWidgetItem* padre : nivel)
            for (int i = 0; i < padre->childCount(); ++i) {
                QTreeWidgetItem* hijo = padre->child(i);
                hijo->setCheckState(0, estado);
                siguiente.push_back(hijo);
            }
        nivel = std::move(siguiente);
    }
    propagando_ = false;
}

// Empties the tree and its indexes; an error is shown in a message box instead of escaping.
void Lib_FrmCons3Tree::Form_Unload()
{
    try {
        Limpia();
    } catch (const rt::RuntimeError& e) {
        ui::MsgBox(e.Description, ui::vbCritical, QStringLiteral("Aviso al Operador"));
    }
}

// Key presses on the box or on its line edit that carry F5 or one of the navigation codes go to
// CmbSearch_KeyDown and are consumed, so the box itself does not act on them; every other key and
// event goes on as usual.
bool Lib_FrmCons3Tree::eventFilter(QObject* objeto, QEvent* evento)
{
    const bool caja = objeto == CmbSearch || objeto == CmbSearch->lineEdit();
    if (caja && evento->type() == QEvent::KeyPress) {
        const int codigo = CodigoTecla(*static_cast<QKeyEvent*>(evento));
        if (codigo == 116 || codigo == 40 || codigo == 38 || codigo == 34 || codigo == 33) {
            CmbSearch_KeyDown(codigo);
            return true;
        }
    }
    return QDialog::eventFilter(objeto, evento);
}

}  // namespace lookup
