#pragma once
// Design sizes are in twips: 1440 to the inch, so 15 to a pixel at 96 dpi; the screen's logical dpi
// scales them.

namespace sesion {

// The primary screen's logical dpi; 96 without a screen.
double DpiLogicoPantalla();
// Rounded to the nearest pixel, halves away from zero.
int TwipsAPixeles(int twips, double dpiLogico);
// Rounded by adding a half and cutting, as the window layout reads its controls back.
int PixelesATwips(int pixeles, double dpiLogico);

}  // namespace sesion
