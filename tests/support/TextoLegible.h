#pragma once
// Readable QString values in failure messages: gtest finds this printer by argument-dependent lookup,
// so it lives in Qt's namespace.
#include <QString>
#include <ostream>

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
QT_END_NAMESPACE
