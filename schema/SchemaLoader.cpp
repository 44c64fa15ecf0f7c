#include "SchemaLoader.h"

#include "platform/RuntimeError.h"

namespace schema {

void createDatabase(const QString&, const QString&)
{
    throw rt::RuntimeError(rt::err::FileNotFound, QStringLiteral("schema not available yet"));
}

void fillDemoData(const QString&, const QString&, const DemoOptions&)
{
    throw rt::RuntimeError(rt::err::FileNotFound, QStringLiteral("demo data not available yet"));
}

}  // namespace schema
