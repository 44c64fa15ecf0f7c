#pragma once
// Value formats and small helpers that every part calls: the money text of amounts, yes/no texts,
// the fixed date and time formats, hour texts and minutes, a time difference for traces, three file
// functions, and the item list of the voucher grid totals.
#include "platform/App.h"
#include "platform/Variant.h"

#include <QDateTime>
#include <QString>

namespace sesion {

// `Decimales`: -3 gives `Valor` back untouched; -1 the session's configured decimals; -2 none;
// 0 the user's currency digits; a positive count that many. The amount is read in the user's
// regional format, rounded half to even and written with the regional separators (grouping with
// `Miles`). `Ancho` > 0 pads or cuts to that width, 25 at most.
QString FmtMoneda(const rt::Variant& Valor, int Decimales, bool Miles, int Ancho);

// Yes/no texts, compared in upper case without trimming; an empty text reads as "0".
bool ValorBooleano(const QString& Texto, bool PorDefectoVerdadero = false);

// Patterns for rt::Format.
QString FormatoFechaHora();  // "dd/mm/yy hh:mm"
QString FormatoFecha();      // "dd/mm/yy"
QString FormatoHora();       // "hh:mm"

// Minutes of an hour text ("2:30", "1.5" hours) or, when `SoloTexto` is false and the text is blank,
// of the separate hours and minutes texts.
double HoraAMinutos(const QString& Hora, const QString& Horas, const QString& Minutos, bool SoloTexto);

// The hour text of a number of minutes with the given hour separator (blank means ":"). With any
// separator but "." the whole hours and the remaining minutes come back through the out arguments;
// with "." the text is the hours as a decimal number and they are left alone.
QString MinutosAHoraConSeparador(double Minutos, long& Horas, long& MinutosResto, const QString& Separador);

// The hour text of a number of minutes: separator ":" when `DosPuntos`, else the configured
// "SeparadorHora" (blank means ":"); then as MinutosAHoraConSeparador.
QString MinutosAHora(double Minutos, long& Horas, long& MinutosResto, bool DosPuntos);

// The database server's date and time to the second; without a server row the configured
// FECHAOPERHASTA (when UTILIZARFECHADIA) or the local date and time. Never raises.
QDateTime FechaServidor();

// The run time's timer: seconds since midnight.
float Timer();
// Seconds since a Timer() reading, across midnight; below 0.01 counts as 0.
float TiempoTranscurrido(float Inicio);
float TiempoTranscurrido(float Inicio, float Ahora);
// Trace hook at the main steps of the start-up, configuration cache and form memory; does nothing.
void LogDiagnostico(const QString& Paso, float Inicio, const QString& Detalle);

// True when the file can be opened for reading; never raises (kept in the run time, which the
// database layer's dialogs use too).
using rt::ExisteArchivo;
using rt::ExisteArchivoSinComillas;
// Copies every byte of `Origen` over `Destino`; False when `Origen` is missing, is no regular file
// (a pipe, a device, a folder), is larger than a copy takes, or anything fails.
bool CopiaArchivo(const QString& Origen, const QString& Destino);

// Index of `Texto` in the session's gItemsSerieLote (trimmed, case ignored, fill characters 255
// and 0 of the stored item dropped), -1 when absent. Raises 9 while the list was never filled.
long BuscaItemSerieLote(const QString& Texto);
// A batch or serial-number text without the characters 0, 255 and line feed, trimmed.
QString LimpiaItemSerieLote(const rt::Variant& Texto);

}  // namespace sesion
