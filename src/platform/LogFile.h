#pragma once
// Appending one line to a program log (the error logs). The file is opened without following a
// symbolic link and only a regular file is written, so a shared folder cannot turn the log into a
// write to another file. Lines are Windows-1252 text ending in CR LF, as the family's logs are.
#include <QString>

namespace rt {

// Appends `line` and a line break; a log that cannot be opened or written is passed over.
void AppendLogLine(const QString& path, const QString& line);

}  // namespace rt
