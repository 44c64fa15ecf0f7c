#pragma once
// Design sizes are twips: 1440 to the inch, 15 to a pixel at 96 dpi; the screen's logical dpi scales them.
#include <QGuiApplication>
#include <QScreen>

namespace workbench {

inline double DpiLogico()
{
    const QScreen* pantalla = QGuiApplication::primaryScreen();
    return pantalla ? pantalla->logicalDotsPerInchX() : 96.0;
}
inline int Px(int twips) { return static_cast<int>(twips * DpiLogico() / 1440.0 + (twips >= 0 ? 0.5 : -0.5)); }
inline int Tw(int pixeles) { return static_cast<int>(pixeles * 1440.0 / DpiLogico() + 0.5); }

}  // namespace workbench
