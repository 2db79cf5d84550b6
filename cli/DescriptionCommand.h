#pragma once

#include <QJsonObject>

class CCliContext;
class CDescriptionFile;

// quillon-cli description FILE [--language 0|1]: every table of the file as read, in JSON.
int runDescription(CCliContext& context);
QJsonObject descriptionJson(const CDescriptionFile& description);
