// The host program's own data library, a target named `db` beside the checkout's, with a resource of
// its own named as the checkout's schema scripts once were (schema_sql).
#pragma once

#include <QString>

namespace anfitrion {
const char* BaseDeDatos();
// The text of the host's own script :/schema/sql/10_anfitrion.sql (empty when it is not found).
QString GuionPropio();
}  // namespace anfitrion
