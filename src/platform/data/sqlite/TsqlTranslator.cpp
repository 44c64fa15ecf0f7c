#include "platform/data/sqlite/TsqlTranslator.h"

#include <QStringList>

namespace ado::sqlite {

// Temporary pass-through: every ';'-separated piece runs as it is written.
Translation translate(const QString& tsql, const TranslatorContext& /*context*/) {
    Translation result;
    for (const QString& piece : tsql.split(QLatin1Char(';'))) {
        const QString text = piece.trimmed();
        if (text.isEmpty()) continue;
        Step step;
        step.sql = text;
        result.steps.push_back(std::move(step));
    }
    return result;
}

}  // namespace ado::sqlite
