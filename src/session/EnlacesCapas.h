#pragma once
// Hands the session's services to the layers below it (the database layer's dialogs and the style
// engine), which reach them only through what is set here. The start-up runs it; running it again
// is harmless.
namespace sesion {

void EnlazaCapasInferiores();

}  // namespace sesion
