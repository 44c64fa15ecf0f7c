/*
 * Builds the error and its what() text as "number: description", such as "13: Type mismatch".
 */
#include "RuntimeError.h"

namespace rt {

RuntimeError::RuntimeError(long number, QString description, QString source)
        : Number(number), Description(std::move(description)), Source(std::move(source)),
          what_(QStringLiteral("%1: %2").arg(Number).arg(Description).toStdString())
{}

}  // namespace rt
