#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <vector>

class CCliContext;
class CParameter;
class CTarget;

// The value of each register, one "84.09<TAB>text" line each: a value-list parameter's name,
// a header field's text (lines joined by backslash n), else the number as its data type reads
// it. False with *error, and nothing printed, when a register is not in the target.
bool printValues(CTarget* target, const QList<int>& registers, QStringList* lines, QString* error);

// Checks every (register, value) pair first and then sets them all in the target's tree (the
// local values only); a header register 600.xx creates the header group when it is missing.
// On the first refusal nothing at all is changed: false with the reason in *error. The
// parameters changed are appended to *changed, for the caller to save or write to the drive.
bool setValues(CTarget* target, const QList<QPair<int, QString>>& values,
               std::vector<CParameter*>* changed, QString* error);

// quillon-cli get FILE.ap REGISTER... / set FILE.ap REGISTER VALUE [REGISTER VALUE...]
int runGet(CCliContext& context);
int runSet(CCliContext& context);
