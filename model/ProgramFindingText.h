#pragma once

#include "ProgramCheck.h"

#include <QString>

// The texts of a program check's finding in the user's language: what is wrong, naming the
// blocks and registers ("Block 3: output and block 1's output both write 12.12"), and why it
// matters, for the check's list in the editor and quillon-cli.
namespace programfinding {

// "error", "warning" or "note" (in German "Fehler", "Warnung", "Hinweis").
QString severityText(CProgramFinding::Severity severity);
// The severity's name in the JSON listing: always "error", "warning" or "note".
QString severityKey(CProgramFinding::Severity severity);
// The rule's name in the JSON listing ("sharedDestination").
QString ruleKey(CProgramFinding::Rule rule);
QString whatText(const CProgramFinding& finding);
QString reasonText(const CProgramFinding& finding);
// One line: "error: Block 3: output and block 1's output both write 12.12 (each cycle …)".
QString lineText(const CProgramFinding& finding);

} // namespace programfinding
