#pragma once
// Windows-1252 ("ANSI") text: one byte per character, as the files the program shares with
// older tools are written. Qt 6 carries no such codec, so the table lives here.
#include <QByteArray>
#include <QString>
#include <optional>

namespace rt {

// Unmappable characters become '?'.
QByteArray toWindows1252(const QString& text);
QString fromWindows1252(const QByteArray& bytes);
bool isValidUtf8(const QByteArray& bytes);
// UTF-8 when the bytes are valid UTF-8 (a leading byte-order mark is dropped), else Windows-1252.
QString decodeUtf8OrWindows1252(const QByteArray& bytes);

// One character: its Windows-1252 code, or nothing when the code page has no such character.
std::optional<unsigned char> windows1252Code(QChar c);
// The character of a code 0..255 (the five unassigned codes map to the C1 control of that value).
QChar windows1252Char(unsigned char code);

}  // namespace rt
