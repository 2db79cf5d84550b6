#pragma once

#include "model/ProgramChange.h"

#include <QEvent>

#include <vector>

class CParameter;
class QObject;

// QEvent::User + 9: the polling refreshed the values a window shows (posted to that window).
inline constexpr QEvent::Type kPolledValuesRefreshed = QEvent::Type(QEvent::User + 9);

// What the side panels ask of the diagram around them: the view's connection pick source and
// its refreshes, and the polling registration. The view implements it; a panel without a host
// (no view present) does its own part only. Every refresh returns its success flag; failures
// have put their texts into the error storage. User-interface thread only.
class CPanelHost
{
public:
    virtual ~CPanelHost() = default;

    // The validation of a block operation (83.01 present and readable, online in edit state)
    // that every pick click passes first; a refusal has its text in the error storage.
    virtual bool validatePick() = 0;
    // Stores the connection pick's source parameter; refuses null and answers false.
    virtual bool setPickSource(CParameter* parameter) = 0;
    // The connection pick changed: every pin shows it (the picked source).
    virtual void refreshPins() = 0;
    // After an edit: every control the change names shows the new values; the refreshes' flag.
    virtual bool refreshAfterEdit(const CProgramChange& change) = 0;
    // Adds the parameters to the polling group of the refresh category (2 user constants,
    // 3 data storage) and makes receiver that category's window; the registration's flag.
    virtual bool registerCategory(QObject* receiver, const std::vector<CParameter*>& parameters,
                                  int category) = 0;
};
