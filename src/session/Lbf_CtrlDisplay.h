#pragma once
// The shared progress window: three centred lines, a looping animation and an optional cancel
// button, semi-transparent, without border or title bar. Driven by Dll_Display; the cancel request
// is kept in the button's caption ("Abortado"), as every caller of the family expects.
#include "session/Twips.h"

#include <QPixmap>
#include <QStringView>
#include <QWidget>
#include <array>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <memory>

class QLabel;
class QPushButton;
class QTimer;

namespace sesion {

// A one-line label, centred, on white. Setting its text only records it: the display paints the
// window at its own pace, so a loop may set a line on every step for the price of copying its
// characters into a buffer the label keeps (no text shared with the caller, nothing allocated once the
// buffer is long enough). text() hands out a copy, so a reader never sees a later line.
class EtiquetaDisplay : public QWidget {
    Q_OBJECT

public:
    explicit EtiquetaDisplay(QWidget* parent = nullptr);
    QString text() const;
    void setText(QStringView texto)
    {
        const qsizetype largo = texto.size();
        if (largo > capacidad_) Agranda(largo);
        if (largo > 0)
            std::memcpy(caracteres_.get(), texto.utf16(), static_cast<std::size_t>(largo) * sizeof(char16_t));
        largo_ = largo;
    }
    Qt::Alignment alignment() const { return Qt::AlignCenter; }

protected:
    void paintEvent(QPaintEvent* evento) override;

private:
    void Agranda(qsizetype largo);

    std::unique_ptr<char16_t[]> caracteres_;
    qsizetype largo_ = 0;
    qsizetype capacidad_ = 0;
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
    bool CancelacionPedida() const { return cancelacionPedida_; }
    // True when the last repaint and event processing lie far enough back for another one; a new
    // window has never been painted, so its first display always is.
    bool TocaRefrescar(int intervaloMs) const
    {
        return ultimoRefrescoMs_ == SinRefresco || RelojGruesoMs() - ultimoRefrescoMs_ >= intervaloMs;
    }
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
    static std::int64_t RelojGruesoMs()
    {
        timespec ahora{};
#ifdef CLOCK_MONOTONIC_COARSE
        clock_gettime(CLOCK_MONOTONIC_COARSE, &ahora);
#else
        clock_gettime(CLOCK_MONOTONIC, &ahora);
#endif
        return static_cast<std::int64_t>(ahora.tv_sec) * 1000 + ahora.tv_nsec / 1'000'000;
    }
    static constexpr std::int64_t SinRefresco = -1;
    std::int64_t ultimoRefrescoMs_ = SinRefresco;
};

// The twelve frames of the animation: a short arc turning by 30 degrees a frame.
std::array<QPixmap, Lbf_CtrlDisplay::CantidadCuadros> DibujaCuadrosAnimacion(QSize tamano);

}  // namespace sesion
