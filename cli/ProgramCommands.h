#pragma once

#include <QJsonObject>
#include <QString>

class CCliContext;
class CDecodedProgram;

// The decoded program as the JSON object of `quillon-cli program`, and as a readable listing.
QJsonObject programJson(const CDecodedProgram& program);
QString programText(const CDecodedProgram& program);

// quillon-cli program FILE.ap|--online [BUS] [--description FILE] [--language 0|1] [--text]
int runProgram(CCliContext& context);
// quillon-cli new --family taldor|mirelt [--force] OUT.ap
int runNew(CCliContext& context);
