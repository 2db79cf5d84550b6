#pragma once

#include "model/ProgramCompare.h"

#include <QJsonArray>
#include <QList>
#include <QString>

class CCliContext;
class CTarget;

// The differences as a readable list, grouped under their section's name, each line indented
// by two blanks; empty for none.
QString differencesText(const QList<CProgramDifference>& differences);
// The differences as JSON objects: section, block, register, where, before, after, text.
QJsonArray differencesJson(const QList<CProgramDifference>& differences);

// Whether two targets hold programs of one drive family; false with the reason in *error
// naming both as firstName and secondName.
bool sameFamily(const CTarget& first, const CTarget& second, const QString& firstName,
                const QString& secondName, QString* error);

// quillon-cli diff A.ap B.ap | diff A.ap --online [BUS] [--json] [--all] [--description FILE]
// Exits as diff(1) does: 0 when equal, 1 when different, 2 on an error of any kind.
int runDiff(CCliContext& context);
