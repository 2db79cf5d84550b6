#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <vector>

class CParameter;
class CParameterGroup;
class CParameterSet;
class CTarget;

// The parameter access layer: how every part of the editor finds, reads, writes, checks and
// shows drive parameters. Functions that fail add a text to CErrorStorage and return false; the
// user action that called them shows the error list at its end. "Online" is isOnline(): the
// online flag of the active diagram view's document (CDriveLinkHost). User-interface thread
// only. Register texts are decimal register numbers ("8409", "60011").

bool isOnline();

// The target's root group; null without a target.
CParameterGroup* rootGroup(CTarget* target);
// The parameter of the group's subtree with the register text; null, with "Parameter N not
// found" in the error storage, when absent.
CParameter* findParameter(CParameterGroup* group, const QString& registerText);
// The same under the target's root. Without a target the answer is true with *parameter null
// and no message; callers test the parameter.
bool findDriveParameter(CTarget* target, const QString& registerText, CParameter** parameter);
// The first direct child group of the root whose index text equals groupIndex ("84").
CParameterGroup* findGroup(CTarget* target, const QString& groupIndex);
QString lastErrorText(const CParameterSet* set);

// Offline and force != 1: true without reading. Otherwise the set's Read.
bool readParameter(CParameterSet* set, int force);
// mode != 0: written when online or force != 0, else kept local (true). mode 0: read-only kinds
// (types 2, 4, 8) and offline without force are never written (true).
bool writeParameter(CParameterSet* set, int force, int mode);
// readParameter with force 0; *value the local value, 0 when reading failed.
bool readValue(CParameter* parameter, int* value);
// Online: the group "%d" of the number is read; offline true; no target false.
bool readGroup(CTarget* target, int group);
// Online or force 1: every element in order; each failure adds one more empty entry.
bool readParameters(const std::vector<CParameter*>& list, int force);
bool writeParameters(const std::vector<CParameter*>& list, int force, int mode);

// Checks a typed value; refusals show their message box (exclamation). Every ',' of *text
// becomes '.'. A value-list parameter is always accepted here.
bool validateValueText(const CParameter* parameter, QString* text);
// The write of every program edit: checks the text, stores it locally (a number, taken as 16
// bits, or a value-list text), writes it online and marks the document modified offline. A
// failed write restores the old local value.
bool setValueText(CParameter* parameter, const QString& text, bool numeric);
// The parameter value dialog's write of the chooser's text, always followed by the parameter's
// Write (online or offline).
bool applyEditText(CParameter* parameter, const QString& editText);
// The display text of the value: the description file's name of the value when it names the
// register's values, else the parameter's own value text.
QString valueText(const CParameter* parameter, const QString& registerText);

// What the parameter value dialog's chooser shows; the dialog puts it into its combo box.
struct CValueChooser
{
    enum Kind
    {
        Disabled,
        DropDownList,
        EditableList,
        Edit
    };
    Kind kind = Disabled;
    QStringList entries;
    int selected = -1;
    QString editText;     // the text of an Edit chooser
    QString currentLabel; // "%s %s" of the value text and the unit
    QString minimumLabel;
    QString maximumLabel;
};
bool fillValueChooser(CParameter* parameter, CValueChooser* chooser);

// One row of the diagram's parameter list.
struct CParameterRow
{
    QString name;  // "%2s.%s %s": group index, parameter index, name
    QString value; // valueText
};
// The list's rows of the registers that were found, in order, and their parameters in *out.
// True only when every register was found.
bool fillParameterRows(CTarget* target, const QList<quint16>& registers,
                       QVector<CParameterRow>* rows, std::vector<CParameter*>* out);
// The name of a candidate: the description file's name for the list, or "" for GetName.
using CandidateName = std::function<QString(quint16 reg)>;
// The input candidates ("%2s.%s %s"); false for an empty register list or a missing register.
bool fillInputCandidates(CTarget* target, const QList<quint16>& registers, QStringList* rows,
                         std::vector<CParameter*>* out, const CandidateName& name = {});
// The output candidates ("%s.%s %s %s" with the unit in brackets); registers the drive lacks
// are removed from *registers and make the result false.
bool fillOutputCandidates(CTarget* target, QList<quint16>* registers, QStringList* rows,
                          const CandidateName& name = {});
// SetType for every parameter of the group; false when it is missing or empty.
bool setGroupType(CTarget* target, const QString& groupIndex, int type);

// The row text "%2s.%s %s" of a parameter with a name.
QString parameterRowText(const CParameter* parameter, const QString& name);
// The C library's _wtoi: leading blanks, a sign and digits; 0 when there are none.
int wtoi(const QString& text);
