#include "lots/DialogoGrilla.h"

#include "lots/Comun.h"
#include "platform/Currency.h"
#include "platform/Dialogs.h"
#include "platform/NumberText.h"
#include "platform/Variant.h"
#include "platform/VbText.h"
#include "platform/controls/CommandButton.h"
#include "platform/maker/CamposFormulario.h"
#include "platform/maker/SharedObjects.h"
#include "ui/Estilos.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QRawFont>
#include <QScopedValueRollback>
#include <QSet>
#include <QTextLayout>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <vector>

namespace lots {

namespace {
constexpr int kTwipsPorPixel = 15;
constexpr int kMargenCelda = 8;  // a cell's padding on both sides, in pixels
constexpr short kF2 = 113;
constexpr short kEscape = 27;
}  // namespace

double leeNumero(const QString& texto)
{
    // Most cells of a long grid are empty or hold "0": they need no regional reading.
    if (texto.isEmpty() || texto == u"0") return 0;
    return zz::gUtil().ConvierteADoble(texto);
}

std::optional<double> numeroValido(const QString& texto)
{
    const QString limpio = rt::Trim(texto);
    if (limpio.isEmpty()) return 0.0;
    if (!rt::Variant(limpio).isNumeric()) return std::nullopt;
    return leeNumero(limpio);
}

QString textoNumero(double valor) { return rt::Variant(valor).toString(); }

FilasNuevas::FilasNuevas(ctl::FlexGrid& grilla) : grilla_(grilla), columnas_(std::max(1, grilla.Cols()))
{
    celdas_.reserve(static_cast<std::size_t>(grilla.Rows()) * columnas_);
    for (int r = 0; r < grilla.Rows(); ++r)
        for (int c = 0; c < columnas_; ++c) celdas_.push_back(grilla.TextMatrix(r, c));
}

FilasNuevas::~FilasNuevas()
{
    if (!entregadas_) entrega();
}

void FilasNuevas::agrega(std::initializer_list<QString> fila)
{
    std::size_t i = 0;
    for (const QString& t : fila) {
        if (i++ < static_cast<std::size_t>(columnas_)) celdas_.push_back(t);
    }
    for (; i < static_cast<std::size_t>(columnas_); ++i) celdas_.emplace_back();
}

void FilasNuevas::entrega()
{
    entregadas_ = true;
    const int total = filas();
    grilla_.setContents(total, columnas_, std::move(celdas_));
    celdas_.clear();
}

DialogoGrilla::DialogoGrilla(const QString& caption, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(caption);
    lblArticulo = new QLabel(QStringLiteral("Artículo-Descripción"), this);
    lblArticulo->setObjectName(QStringLiteral("lblArticulo"));
    // The article stands out in bold of the dialog's own face: a face of its own (a serif one where
    // the machine has no Times New Roman) looked out of place beside the grid and the buttons.
    QFont letra = lblArticulo->font();
    letra.setBold(true);
    lblArticulo->setFont(letra);
    Toolbar1 = new ctl::Toolbar(this);
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    MSFlexGrid1 = new ctl::FlexGrid(this);
    MSFlexGrid1->setObjectName(QStringLiteral("MSFlexGrid1"));
    TxtEdit = new QLineEdit(this);
    TxtEdit->setObjectName(QStringLiteral("TxtEdit"));
    TxtEdit->hide();
    CmdAceptar = new ctl::CommandButton(this);
    CmdAceptar->setObjectName(QStringLiteral("CmdAceptar"));
    CmdAceptar->setAutoDefault(false);
    cmdCancelar = new ctl::CommandButton(QStringLiteral("&Cancelar"), this);
    cmdCancelar->setObjectName(QStringLiteral("cmdCancelar"));
    cmdCancelar->setAutoDefault(false);

    auto* botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(CmdAceptar);
    botones->addWidget(cmdCancelar);
    auto* principal = new QVBoxLayout(this);
    principal->addWidget(lblArticulo);
    principal->addWidget(Toolbar1);
    principal->addWidget(MSFlexGrid1, 1);
    principal->addLayout(botones);
    resize(640, 420);

    connect(MSFlexGrid1, &ctl::FlexGrid::KeyPress, this, [this](short& k) { MSFlexGrid1_KeyPress(k); });
    connect(MSFlexGrid1, &ctl::FlexGrid::GotFocus, this, [this] { MSFlexGrid1_GotFocus(); });
    connect(MSFlexGrid1, &ctl::FlexGrid::LeaveCell, this, [this] { MSFlexGrid1_LeaveCell(); });
    connect(TxtEdit, &QLineEdit::textChanged, this, [this] { validado_ = false; });
    connect(CmdAceptar, &QPushButton::clicked, this, [this] { CmdAceptar_Click(); });
    for (QWidget* control :
         {static_cast<QWidget*>(this), static_cast<QWidget*>(MSFlexGrid1), static_cast<QWidget*>(TxtEdit),
          static_cast<QWidget*>(CmdAceptar), static_cast<QWidget*>(cmdCancelar), static_cast<QWidget*>(Toolbar1)})
        control->installEventFilter(this);
}

DialogoGrilla::~DialogoGrilla() = default;

namespace {
std::map<QStyle::StandardPixmap, QIcon>& iconosBarra()
{
    static std::map<QStyle::StandardPixmap, QIcon> iconos;
    return iconos;
}
void liberaIconosBarra() { iconosBarra().clear(); }
}  // namespace

QIcon DialogoGrilla::iconoBarra(QStyle::StandardPixmap cual) const
{
    static const bool registrado = [] {
        qAddPostRoutine(&liberaIconosBarra);  // no picture outlives the application
        return true;
    }();
    (void)registrado;
    auto& iconos = iconosBarra();
    auto donde = iconos.find(cual);
    if (donde == iconos.end()) donde = iconos.emplace(cual, style()->standardIcon(cual)).first;
    return donde->second;
}

void DialogoGrilla::armaMarco(bool conPropuesta, std::function<void(int boton)> alBoton,
                              std::function<void()> alCancelar)
{
    Toolbar1->AddButton(QStringLiteral("1"),
                        QStringLiteral("Llenar las demas celdas con el valor de las seleccionadas"),
                        iconoBarra(QStyle::SP_ArrowDown));
    Toolbar1->AddButton(QStringLiteral("2"), QStringLiteral("Blanquear las Celdas a partir de la celda seleccionada"),
                        iconoBarra(QStyle::SP_DialogResetButton));
    if (conPropuesta)
        Toolbar1->AddButton(QStringLiteral("3"), QStringLiteral("Proponer Automaticamente"),
                            iconoBarra(QStyle::SP_BrowserReload));
    connect(Toolbar1, &ctl::Toolbar::ButtonClick, this,
            [alBoton = std::move(alBoton)](const QString& clave) { alBoton(clave.toInt()); });
    connect(cmdCancelar, &QPushButton::clicked, this, std::move(alCancelar));
    MSFlexGrid1->setFixedRows(1);
    MSFlexGrid1->setFixedCols(1);
}

void DialogoGrilla::preparaVentana()
{
    zz::gUtil().InicializaFormulario(*this, false);
    ui::AsignaIconoFormulario(*this);
}

int DialogoGrilla::anchoLetras(int letras) const
{
    return static_cast<int>(std::lround(fontMetrics().horizontalAdvance(QString(letras, u'X')))) * kTwipsPorPixel;
}

namespace {

// Letters a text may be bounded by without measuring it: the printable ones of ASCII (codes, numbers),
// the blank among them, each with its own advance.
// Any other may be drawn by a font other than the grid's, whose advances the grid's font does not
// bound (a line of a box, an arrow, a letter of another script), or is rare enough in a code to be
// measured (an accented letter): such a text is measured.
constexpr char16_t kLetrasAcotables = 0x7F;

// What the letters of one face at one size measure, kept while the program runs: the dialogs open
// again and again in the same grid font, and measuring a pair of letters costs microseconds.
struct MedidasCara {
    enum Letra : std::uint8_t { Desconocida, Propia, Ajena };
    std::array<Letra, kLetrasAcotables> letras{};   // whether the face draws the letter itself
    std::array<qreal, kLetrasAcotables> avances{};  // of each letter it draws, alone
    std::vector<char16_t> propias;                  // the letters met that the face draws
    qreal ancho = 0;                                // widest advance known
    qreal separacion = 0;                           // widest gap kerning puts between two of them
    qreal sobresale = 0;                            // furthest a letter reaches past its advance
};

std::map<QString, MedidasCara>& carasConocidas()
{
    static std::map<QString, MedidasCara> caras;
    return caras;
}
void olvidaCaras() { carasConocidas().clear(); }

// How wide a text of the grid's font can be without measuring it. No glyph of the face advances
// more than its widest advance, nor a letter more than it measures alone (its rounding may pass the
// figure the face tells), and a kerned pair of letters may stand further apart than their advances:
// n letters take at most n widest advances plus n - 1 times the widest such gap between the letters
// met, plus the furthest any of them reaches past its advance (the last one's does, as the grid's
// style lays a text out). That holds only for the letters the face draws itself, which its own
// character table tells (`QFontMetrics::inFont` also counts the letters a fallback font draws). A
// tab, a control character, a font with extra spacing between letters or words, one that changes the
// case of its letters and one that resolves to different faces for words and for figures alone
// escape the bound: only measuring tells.
class CotaTexto {
public:
    explicit CotaTexto(const QFont& fuente)
            : medidas_(fuente), propia_(QRawFont::fromFont(fuente, QFontDatabase::Latin))
    {
        const QRawFont comun = QRawFont::fromFont(fuente, QFontDatabase::Any);
        if (medidas_.maxWidth() <= 0 || fuente.letterSpacing() != 0 || fuente.wordSpacing() != 0 ||
            fuente.capitalization() != QFont::MixedCase || !propia_.isValid() || !mismaCara(propia_, comun))
            return;
        static const bool registrado = [] {
            qAddPostRoutine(&olvidaCaras);
            return true;
        }();
        (void)registrado;
        // The hinting rounds the advances, and the size in pixels follows the screen's resolution.
        cara_ = &carasConocidas()[fuente.key() + u'|' + QString::number(fuente.hintingPreference()) + u'|' +
                                  propia_.familyName() + u'|' + propia_.styleName() + u'|' +
                                  QString::number(propia_.pixelSize())];
        cara_->ancho = std::max(cara_->ancho, medidas_.maxWidth());
    }

    // Pixels the text cannot exceed; nothing when only measuring tells.
    std::optional<int> maximo(QStringView texto)
    {
        if (cara_ == nullptr) return std::nullopt;
        const auto& letras = cara_->letras;
        for (const QChar letra : texto) {
            const char16_t c = letra.unicode();
            if (c >= kLetrasAcotables) return std::nullopt;
            if (letras[c] == MedidasCara::Propia) continue;
            if (letras[c] == MedidasCara::Ajena || !conoce(c)) return std::nullopt;
        }
        const auto cuantas = static_cast<qreal>(texto.size());
        return static_cast<int>(
            std::ceil(cuantas * cara_->ancho + std::max<qreal>(cuantas - 1, 0) * cara_->separacion + cara_->sobresale));
    }

private:
    static bool mismaCara(const QRawFont& a, const QRawFont& b)
    {
        return b.isValid() && a.familyName() == b.familyName() && a.styleName() == b.styleName() &&
               a.pixelSize() == b.pixelSize() && a.weight() == b.weight() && a.style() == b.style();
    }

    // A letter met for the first time: its advance and its kerning beside every letter met before.
    Q_NEVER_INLINE bool conoce(char16_t c)
    {
        const QChar letra(c);
        if (!letra.isPrint() || !propia_.supportsCharacter(letra)) {
            cara_->letras[c] = MedidasCara::Ajena;
            return false;
        }
        cara_->letras[c] = MedidasCara::Propia;
        cara_->avances[c] = medidas_.horizontalAdvance(letra);
        cara_->ancho = std::max(cara_->ancho, cara_->avances[c]);
        cara_->sobresale = std::max(cara_->sobresale, -medidas_.rightBearing(letra));
        cara_->propias.push_back(c);
        for (const char16_t otra : cara_->propias) {
            mideSeparacion(c, otra);
            mideSeparacion(otra, c);
        }
        return true;
    }

    void mideSeparacion(char16_t a, char16_t b)
    {
        const QChar juntas[] = {QChar(a), QChar(b)};
        const qreal aparte = medidas_.horizontalAdvance(QString(juntas, 2)) - cara_->avances[a] - cara_->avances[b];
        cara_->separacion = std::max(cara_->separacion, aparte);
    }

    QFontMetricsF medidas_;
    QRawFont propia_;
    MedidasCara* cara_ = nullptr;  // none when the bound does not hold
};

// How wide a text is in the grid: its advance, blanks included, as the grid's rule for a cut text
// (the tooltip) measures it, and the width its style lays it out in, which adds what the last letter
// reaches past its advance: the style shortens a text with "…" when its cell leaves less than that.
int anchoEnGrilla(const QString& texto, const QFont& fuente, const QFontMetrics& medidas)
{
    QTextLayout capa(texto, fuente);
    QTextOption opcion;
    opcion.setWrapMode(QTextOption::ManualWrap);
    capa.setTextOption(opcion);
    capa.beginLayout();
    qreal ancho = 0;
    for (QTextLine linea = capa.createLine(); linea.isValid(); linea = capa.createLine()) {
        linea.setLineWidth(std::numeric_limits<short>::max());  // a line ends only where the text breaks it
        ancho = std::max(ancho, linea.naturalTextWidth());
    }
    capa.endLayout();
    return std::max(medidas.horizontalAdvance(texto), static_cast<int>(std::ceil(ancho)));
}

// The widest of the texts in pixels, or `umbral` when none can be wider: a text whose bound does not
// pass the widest known is not measured, the longest go first (they raise that mark soonest), and a
// text met again is measured once. A grid of thousands of serials thus measures a handful of texts.
int anchoMayor(std::vector<QStringView>& textos, const QFont& fuente, CotaTexto& cota, int umbral)
{
    const QFontMetrics medidas(fuente);
    std::erase_if(textos, [&](QStringView t) {
        const auto maximo = cota.maximo(t);
        return maximo && *maximo <= umbral;
    });
    std::sort(textos.begin(), textos.end(), [](QStringView a, QStringView b) { return a.size() > b.size(); });
    int mayor = umbral;
    QSet<QStringView> medidos;
    for (const QStringView t : textos) {
        if (const auto maximo = cota.maximo(t); maximo && *maximo <= mayor) continue;
        if (medidos.contains(t)) continue;
        medidos.insert(t);
        mayor = std::max(mayor, anchoEnGrilla(t.toString(), fuente, medidas));
    }
    return mayor;
}

}  // namespace

void DialogoGrilla::AjustaAnchoColumnas()
{
    ctl::FlexGrid& grilla = *MSFlexGrid1;
    const QFont fuente = grilla.font();
    CotaTexto cota(fuente);
    std::vector<QString> celdas;
    std::vector<QStringView> textos;
    for (int c = 0; c < grilla.Cols(); ++c) {
        celdas.clear();
        textos.clear();
        qsizetype mayor = 0;
        for (int r = 0; r < grilla.Rows(); ++r) {
            QString celda = grilla.TextMatrix(r, c);
            if (celda.isEmpty()) continue;
            mayor = std::max(mayor, celda.size());
            celdas.push_back(std::move(celda));
        }
        if (mayor == 0) continue;
        // Each text is measured whole, blanks included, as the grid draws it and as its rule for a
        // cut text (the tooltip) measures it: an article code kept right-aligned in 25 characters is
        // pushed right by its leading blanks.
        textos.assign(celdas.begin(), celdas.end());
        // A shown column widens to its longest text but never narrows below the room it was given, so
        // a short value typed first does not leave the next, longer one cut. Letters X of the window's
        // font are the measure, but a lot, a position or a serial is a code the user tells rows
        // apart by: the column is never narrower than its longest text (the header among them) in
        // the grid's own font, which may be wider than the window's.
        const int letras = anchoLetras(static_cast<int>(mayor));
        const int dado = grilla.ColWidth(c) <= 0 ? letras : std::max(grilla.ColWidth(c), letras);
        const int texto = anchoMayor(textos, fuente, cota, dado / kTwipsPorPixel - kMargenCelda);
        grilla.setColWidth(c, std::max(dado, (texto + kMargenCelda) * kTwipsPorPixel));
    }
}

void DialogoGrilla::abreEditor(short KeyAscii)
{
    ctl::FlexGrid& grilla = *MSFlexGrid1;
    if (KeyAscii >= 0 && KeyAscii <= 32) {
        TxtEdit->setText(grilla.TextMatrix(grilla.Row(), grilla.Col()));
        TxtEdit->setCursorPosition(static_cast<int>(TxtEdit->text().size()));
    } else {
        TxtEdit->setText(QString(QChar(static_cast<char16_t>(KeyAscii))));
        TxtEdit->setCursorPosition(1);
    }
    validado_ = false;
    const QRect celda = grilla.CellRect(grilla.Row(), grilla.Col());
    TxtEdit->setGeometry(QRect(grilla.mapTo(this, celda.topLeft()), celda.size()));
    TxtEdit->show();
    TxtEdit->raise();
    desplazaSiHaceFalta();
    TxtEdit->setFocus();
}

void DialogoGrilla::terminaEdicion()
{
    if (!editorAbierto() || terminando_) return;
    const QScopedValueRollback enCurso(terminando_, true);
    if (!validado_) {
        CampoValida(*TxtEdit);
        // The checks may have shown a message, and the write-back may have run meanwhile.
        if (!editorAbierto()) return;
        if (ValorRechazado) {
            cierraEditor();
            return;
        }
    }
    const QString texto = TxtEdit->text();
    cierraEditor();
    MSFlexGrid1->setTextMatrix(MSFlexGrid1->Row(), MSFlexGrid1->Col(), texto);
}

void DialogoGrilla::cierraEditor()
{
    TxtEdit->hide();
    validado_ = false;
}

void DialogoGrilla::desplazaSiHaceFalta()
{
    ctl::FlexGrid& grilla = *MSFlexGrid1;
    if (grilla.Rows() == 0 || grilla.Cols() == 0) return;
    const QRect celda = grilla.CellRect(grilla.Row(), grilla.Col());
    if (celda.bottom() > grilla.height() && grilla.TopRow() + 1 < grilla.Rows()) grilla.setTopRow(grilla.TopRow() + 1);
}

void DialogoGrilla::moverFila(int fila)
{
    if (fila >= 0 && fila < MSFlexGrid1->Rows()) MSFlexGrid1->setRow(fila);
}

void DialogoGrilla::moverColumna(int col)
{
    if (col >= MSFlexGrid1->FixedCols() && col < MSFlexGrid1->Cols()) MSFlexGrid1->setCol(col);
}

double DialogoGrilla::sumaColumna(int col, long MenosCual) const
{
    rt::Currency total;
    for (int r = 1; r < MSFlexGrid1->Rows(); ++r)
        if (r != MenosCual)
            if (const double valor = leeNumero(MSFlexGrid1->TextMatrix(r, col)); valor != 0)
                total += rt::Currency::fromDouble(valor);
    return total.toDouble();
}

bool DialogoGrilla::confirmaTotal(double total, double& cantidad, bool mostrarForm, const QString& textoMenorSinForm)
{
    if (rt::Currency::fromDouble(total) == rt::Currency::fromDouble(cantidad)) return true;
    const QString pregunta = rt::CRLF() + QStringLiteral("¿Desea Ajustar la Cantidad Solicitada en el Formulario?");
    QString texto;
    if (total > cantidad) {
        texto = QStringLiteral("La suma de las cantidades Informadas, supera a la solicitada en el Formulario de "
                               "Carga de Datos") +
                pregunta;
    } else {
        if (!mostrarForm) {
            ui::MsgBox(textoMenorSinForm, ui::vbOKOnly + ui::vbInformation, QStringLiteral("Aviso al Operador!!!"));
            return false;
        }
        texto = QStringLiteral("La suma de las cantidades Informadas, Es Menor a la solicitada en el Formulario de "
                               "Carga de Datos") +
                pregunta;
    }
    if (ui::MsgBox(texto, ui::vbYesNo + ui::vbQuestion, QStringLiteral("Aviso al Operador!!!")) == ui::vbYes) {
        cantidad = total;
        return true;
    }
    ui::MsgBox(QStringLiteral("Debe Ajustar la suma de las cantidades a :") + textoNumero(cantidad),
               ui::vbOKOnly + ui::vbCritical, QStringLiteral("Aviso al Operador"));
    return false;
}

void DialogoGrilla::validaCampo(QLineEdit& texto, const std::function<void()>& completa,
                                const std::function<void(const QString&)>& cantidad)
{
    QString valor;
    QString campo;
    bool terminado = false;
    comun::conTrampa({
                         [&] {
                             ValorRechazado = false;
                             valor = rt::Trim(texto.text());
                             campo = rt::Trim(texto.property("DataField").toString());
                         },
                         [&] {
                             if (comun::igualesTexto(campo, QStringLiteral("Cantidad"))) return;
                             terminado = true;
                             if (MSFlexGrid1->Row() != 1) return;
                             MSFlexGrid1->setTextMatrix(1, MSFlexGrid1->Col(), valor);
                             completa();
                         },
                         [&] {
                             terminado = true;
                             // A text that is not one number (another locale's writing, a blank inside)
                             // is refused before any rule of the dialog reads it.
                             if (const QString rechazo = rt::typedNumberRefusal(valor); !rechazo.isEmpty())
                                 return rechaza(rechazo);
                             cantidad(valor);
                         },
                     },
                     QStringLiteral("CampoValida"), terminado);
}

void DialogoGrilla::rechaza(const QString& mensaje)
{
    ValorRechazado = true;
    ui::MsgBox(mensaje, ui::vbOKOnly + ui::vbCritical, QStringLiteral("Aviso al Operador"));
}

void DialogoGrilla::pasoTecla(const std::function<void()>& accion, bool saltaColumna)
{
    rt::pasos::ejecutaPaso(accion, [saltaColumna](const rt::RuntimeError& e) {
        if (e.Number == 5 || (saltaColumna && e.Number == 30010)) return rt::pasos::Seguir::Siguiente;
        return rt::pasos::segunRespuesta(db::gDB().TratamientoErrores(e, std::nullopt, QStringLiteral("EditKeyCode")));
    });
}

void DialogoGrilla::teclaEscape()
{
    cierraEditor();
    MSFlexGrid1->setFocus();
}

void DialogoGrilla::teclaArriba()
{
    terminaEdicion();
    MSFlexGrid1->setFocus();
    if (MSFlexGrid1->Row() > MSFlexGrid1->FixedRows()) moverFila(MSFlexGrid1->Row() - 1);
}

QString DialogoGrilla::textoPropio(const QString& texto)
{
    QString r = texto.toLower();
    bool inicio = true;
    for (QChar& c : r) {
        if (inicio && c.isLetter()) c = c.toUpper();
        inicio = c.isSpace();
    }
    return r;
}

void DialogoGrilla::MSFlexGrid1_KeyPress(short& KeyAscii)
{
    if (KeyAscii == kEscape) return;  // Escape on the grid belongs to the window (cancel)
    MsflexGridEdt(*MSFlexGrid1, *TxtEdit, KeyAscii);
}

void DialogoGrilla::MSFlexGrid1_GotFocus() { terminaEdicion(); }

void DialogoGrilla::MSFlexGrid1_LeaveCell() { terminaEdicion(); }

void DialogoGrilla::TxtEdit_KeyDown(short KeyCode, short Shift)
{
    (void)Shift;
    if (!zz::gCamposForm().EsTeclaAvance(KeyCode)) return;
    // Escape drops the text: there is nothing to check.
    if (KeyCode != kEscape) {
        CampoValida(*TxtEdit);
        if (ValorRechazado) return;
        validado_ = true;
    }
    EditKeyCode(*MSFlexGrid1, *TxtEdit, KeyCode, 0);
}

void DialogoGrilla::TxtEdit_KeyPress(int& KeyAscii) { zz::gCamposForm().FiltraTecla(TxtEdit, KeyAscii); }

void DialogoGrilla::Form_KeyDown(short KeyCode)
{
    if (KeyCode == kF2 && aceptaConF2) CmdAceptar_Click();
}

bool DialogoGrilla::eventFilter(QObject* objeto, QEvent* evento)
{
    // The widths follow the grid's font however it changes (a style sheet gives it only when the
    // dialog is first shown, after the load fitted them), as its rows do.
    if (objeto == MSFlexGrid1 && evento->type() == QEvent::FontChange) AjustaAnchoColumnas();
    if (evento->type() != QEvent::KeyPress) return QDialog::eventFilter(objeto, evento);
    const auto* tecla = static_cast<QKeyEvent*>(evento);
    const auto codigo = static_cast<short>(zz::CamposFormulario::CodigoTecla(*tecla));
    if (codigo == kF2 && aceptaConF2) {
        Form_KeyDown(codigo);
        return true;
    }
    if (objeto != TxtEdit) return QDialog::eventFilter(objeto, evento);
    if (zz::gCamposForm().EsTeclaAvance(codigo)) {
        TxtEdit_KeyDown(codigo, 0);
        return true;
    }
    if (tecla->text().isEmpty()) return false;
    const int original = tecla->text().at(0).unicode();
    int caracter = original;
    TxtEdit_KeyPress(caracter);
    if (caracter == original) return false;
    if (caracter != 0) TxtEdit->insert(QString(QChar(static_cast<char16_t>(caracter))));
    return true;
}

}  // namespace lots
