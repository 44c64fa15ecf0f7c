#pragma once
// The shared progress window: three centred lines, a looping animation and an optional cancel
// button, semi-transparent, without border or title bar. Driven by Dll_Display; the cancel request
// is kept in the button's caption ("Abortado"), as every caller of the family expects.
#include "session/Twips.h"

#include <QPixmap>
#include <QWidget>
#include <array>
#include <cstdint>

class QLabel;
class QPushButton;
class QTimer;

namespace sesion {

// A one-line label, centred, on white. Setting its text only records it: the display paints the
// window at its own pace, so a loop may set a line on every step for the price of copying its
// characters into the label's own buffer (sharing the caller's text would take and drop a reference,
// and free the text before, on every step).
class EtiquetaDisplay : public QWidget {
    Q_OBJECT

public:
    explicit EtiquetaDisplay(QWidget* parent = nullptr);
    const QString& text() const { return texto_; }
    void setText(const QString& texto);
    Qt::Alignment alignment() const { return Qt::AlignCenter; }

protected:
    void paintEvent(QPaintEvent* evento) override;

private:
    QString texto_;
};

class Lbf_CtrlDisplay : public QWidget {
    Q_OBJECT

public:
    static constexpr int CantidadCuadros = 12;
    static constexpr int OpacidadCapa = 200;  // of 255, the whole window alike
    static inline const QString TextoCancelar = QStringLiteral("&Cancelar");
    static inline const QString TextoAbortado = QStringLiteral("Abortado");

    explicit Lbf_CtrlDisplay(QWidget* parent = nullptr);

    // Controls, named as the window's design names them; the window owns them (Qt parent).
    std::array<EtiquetaDisplay*, 3> LblCtrol{};
    QLabel* Image1 = nullptr;
    QPushButton* CmdDisplayCancelar = nullptr;
    QTimer* Timer1 = nullptr;
    // Animation frames 1..12 are elements 0..11.
    std::array<QPixmap, CantidadCuadros> ImageList1;

    int Contador() const { return contador_; }
    bool CancelacionPedida() const;
    // True when the last repaint and event processing lie far enough back for another one; a new
    // window has never been painted, so its first display always is.
    bool TocaRefrescar(int intervaloMs) const;
    void MarcaRefresco() { ultimoRefrescoMs_ = RelojGruesoMs(); }
    void PideRefresco() { ultimoRefrescoMs_ = SinRefresco; }

public slots:
    void CmdDisplayCancelar_Click();
    void Timer1_Timer();

private:
    void Form_Load();
    void ArmaControles();
    void MuestraCuadro(int numero);

    int contador_ = 0;  // frame counter of the animation
    // The request as the caption shows it ("Abortado"): only the load and the click set the caption,
    // and both set this too, so a loop's check on every step reads a flag instead of copying the text.
    bool cancelacionPedida_ = false;
    // Milliseconds of a coarse monotonic clock: the display asks it on every call of a tight loop,
    // and a few milliseconds of resolution are plenty for spacing repaints tens of milliseconds apart.
    static std::int64_t RelojGruesoMs();
    static constexpr std::int64_t SinRefresco = -1;
    std::int64_t ultimoRefrescoMs_ = SinRefresco;
};

// The twelve frames of the animation: a short arc turning by 30 degrees a frame.
std::array<QPixmap, Lbf_CtrlDisplay::CantidadCuadros> DibujaCuadrosAnimacion(QSize tamano);

}  // namespace sesion
