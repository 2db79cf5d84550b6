#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <vector>

class CDescriptionFile;
class CLinkContext;
struct CValueCheck;
class CParameter;
class CParameterGroup;
class CParameterSet;
class CTarget;

// The state of the document that reads and writes work for: whether it is online (reads and
// writes go to the drive) and that a write kept offline has modified it. CProgramDocument is
// the editor's; the command-line tool and tests may give a state of their own.
class CLinkState
{
public:
    virtual ~CLinkState() = default;
    virtual bool isOnline() const = 0;
    // A successful offline write changed the program.
    virtual void markModified() = 0;
};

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

// One row of the diagram's parameter list.
struct CParameterRow
{
    QString name;  // "%2s.%s %s": group index, parameter index, name
    QString value; // valueText
};

// The name of a candidate: the description file's name for the list, or "" for GetName.
using CandidateName = std::function<QString(quint16 reg)>;

// The parameter access layer: how every part of the editor finds, reads, writes, checks and
// shows drive parameters, for one document. "Online" is the document's online state (its
// CLinkState); texts, the description file, the wait window and the message boxes come from the
// context. Functions that fail add a text to CErrorStorage and return false; the user action
// that called them shows the error list at its end. A cheap handle: both references outlive it.
// User-interface thread only. Register texts are decimal register numbers ("8409", "60011").
class CParameterAccess
{
public:
    CParameterAccess(CLinkState& state, const CLinkContext& context)
        : m_state(state), m_context(context)
    {}

    bool isOnline() const;
    const CLinkContext& context() const { return m_context; }

    // The parameter of the group's subtree with the register text; null, with "Parameter N not
    // found" in the error storage, when absent.
    CParameter* findParameter(CParameterGroup* group, const QString& registerText) const;
    // The same under the target's root. Without a target the answer is true with *parameter
    // null and no message; callers test the parameter.
    bool findDriveParameter(CTarget* target, const QString& registerText,
                            CParameter** parameter) const;

    // Offline and force != 1: true without reading. Otherwise the set's Read.
    bool readParameter(CParameterSet* set, int force) const;
    // mode != 0: written when online or force != 0, else kept local (true). mode 0: read-only
    // kinds (types 2, 4, 8) and offline without force are never written (true).
    bool writeParameter(CParameterSet* set, int force, int mode) const;
    // readParameter with force 0; *value the local value, 0 when reading failed.
    bool readValue(CParameter* parameter, int* value) const;
    // Online: the group "%d" of the number is read; offline true; no target false.
    bool readGroup(CTarget* target, int group) const;
    // Online or force 1: every element in order; each failure adds one more empty entry.
    bool readParameters(const std::vector<CParameter*>& list, int force) const;
    bool writeParameters(const std::vector<CParameter*>& list, int force, int mode) const;

    // The write of every program edit: reads the text once (checkValueText) and stores the
    // result with setCheckedValue. A value-list parameter given a number with numeric set (a
    // command or code of the program's own) takes it as a 16-bit word, in its list or not.
    bool setValueText(CParameter* parameter, const QString& text, bool numeric) const;
    // Stores a value already read by checkValueText: its word locally, then online to the drive,
    // marking the document modified offline; a failed write restores the old local value. A
    // refused value stores nothing: its message box (exclamation) shows, or for a value-list
    // parameter its reason goes to the error list.
    bool setCheckedValue(CParameter* parameter, const CValueCheck& check) const;
    // The parameter value dialog's write of the chooser's text, always followed by the
    // parameter's Write (online or offline).
    bool applyEditText(CParameter* parameter, const QString& editText) const;
    // The display text of the value: the description file's name of the value when it names
    // the register's values, else the parameter's own value text.
    QString valueText(const CParameter* parameter, const QString& registerText) const;
    bool fillValueChooser(CParameter* parameter, CValueChooser* chooser) const;

    // The list's rows of the registers that were found, in order, and their parameters in
    // *out. True only when every register was found.
    bool fillParameterRows(CTarget* target, const QList<quint16>& registers,
                           QVector<CParameterRow>* rows, std::vector<CParameter*>* out) const;
    // The input candidates ("%2s.%s %s"); false for an empty register list or a missing
    // register.
    bool fillInputCandidates(CTarget* target, const QList<quint16>& registers, QStringList* rows,
                             std::vector<CParameter*>* out, const CandidateName& name = {}) const;
    // The output candidates ("%s.%s %s %s" with the unit in brackets); registers the drive
    // lacks are removed from *registers and make the result false.
    bool fillOutputCandidates(CTarget* target, QList<quint16>* registers, QStringList* rows,
                              const CandidateName& name = {}) const;

private:
    void showRefusal(const CParameter* parameter, const CValueCheck& check) const;
    bool storeWord(CParameter* parameter, int word) const;
    QString notFoundText(int id, const QString& registerText) const;
    QString candidateName(const CParameter* parameter, quint16 reg,
                          const CandidateName& name) const;
    bool lookUp(CTarget* target, quint16 reg, CParameter** parameter) const;
    // Looks up each register in order, appending what it finds to out and handing it to
    // found; false when one is missing (its message is in the error storage).
    bool lookUpAll(CTarget* target, const QList<quint16>& registers,
                   std::vector<CParameter*>* out,
                   const std::function<void(CParameter*, quint16)>& found) const;
    void warn(const QString& text) const;

    CLinkState& m_state;
    const CLinkContext& m_context;
};

// The target's root group; null without a target.
CParameterGroup* rootGroup(CTarget* target);
// The first direct child group of the root whose index text equals groupIndex ("84").
CParameterGroup* findGroup(CTarget* target, const QString& groupIndex);
QString lastErrorText(const CParameterSet* set);
// SetType for every parameter of the group; false when it is missing or empty.
bool setGroupType(CTarget* target, const QString& groupIndex, int type);
// A raw range limit (minimum or maximum) in the parameter's unit with its decimals: 3000 of a
// one-decimal parameter reads "300.0".
QString limitText(const CParameter* parameter, double raw);
// The name a user sees for a parameter: the description file's in its language, else the drive
// database's own (no description file, or a register it does not name).
QString shownName(const CDescriptionFile* description, const CParameter* parameter);
// The row text "%2s.%s %s" of a parameter with a name.
QString parameterRowText(const CParameter* parameter, const QString& name);
