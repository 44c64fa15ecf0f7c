#include "platform/data/Provider.h"
#include "platform/RuntimeError.h"

namespace ado {

std::unique_ptr<ProviderSession> openOdbcProvider(const ConnectionString&, int)
{
    Error e;
    e.Number = rt::err::AdoProviderNotFound;
    e.Description = QStringLiteral("not implemented");
    throw ProviderFailure{{e}};
}

}  // namespace ado
