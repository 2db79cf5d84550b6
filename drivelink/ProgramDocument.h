#pragma once

#include "drivelink/ParameterAccess.h"
#include "model/ProgramChange.h"

#include <QObject>
#include <QString>

#include <memory>
#include <utility>
#include <vector>

class CLinkContext;
class CParameter;
class CTarget;

// The AP program being edited, without any window: it owns the current target (the connected
// drive or the parameter set of an ".ap" file), the online state, the result of the last full
// upload and the modified flag. Every edit of the program goes through it: the values are
// written through the parameter access layer (to the drive at once online, kept locally and
// marking the document modified offline) and the edit ends in one programChanged notification
// that names what it touched, which every view maps onto what it shows. The editor's document
// (file dialogs, the save question, path and title) and the command-line tool each hold one.
// User-interface thread only.
class CProgramDocument : public QObject, public CLinkState
{
    Q_OBJECT

public:
    // One value of a batch of writes: the text as the access layer's setValueText takes it.
    struct CValueWrite
    {
        CParameter* parameter = nullptr;
        QString text;
        bool numeric = true;
    };

    // The context outlives the document.
    explicit CProgramDocument(const CLinkContext& context, QObject* parent = nullptr);
    ~CProgramDocument() override;

    const CLinkContext& context() const { return m_context; }
    // Reads and writes for this document: its online state, its modified flag, its context.
    CParameterAccess access() { return CParameterAccess(*this, m_context); }

    CTarget* target() const { return m_target.get(); }
    // Replaces the target (null empties the document); the old one is deleted, so the caller
    // has stopped its monitoring and the polling first. Views drop their references into the
    // old tree on targetChanged.
    void storeTarget(std::unique_ptr<CTarget> target);

    // 1 while the document works on a connected drive; set only by the online switch.
    int onlineFlag() const { return m_online; }
    void setOnlineFlag(int online);
    int allParametersUploaded() const { return m_allUploaded; }
    void setAllParametersUploaded(int uploaded) { m_allUploaded = uploaded ? 1 : 0; }
    bool isModified() const { return m_modified; }
    void setModified(bool modified);

    // CLinkState
    bool isOnline() const override { return m_online != 0; }
    // An offline write stored a local value: the document is modified and its history learns
    // of it (localValuesWritten).
    void markModified() override;

    // The name of the undo step the edit under way makes (a string id and the texts for its
    // placeholders), for edits whose values do not tell what they were (an insert or a remove
    // moves whole blocks). The history takes it when it records the step.
    void nameNextEdit(int stringId, const QString& replace = QString());
    // The name given since the last call, and forgets it; id 0 without one.
    std::pair<int, QString> takeEditName();

    // The edits. Each writes its values in order and stops at the first that fails (its old
    // value is restored; the values before it stay written, and the failure's text is in the
    // error storage for the caller's error list); then programChanged with change, once, even
    // after a failure, since what the drive holds may have changed. False when a write failed
    // or a parameter is missing. An empty batch writes and notifies nothing and answers true.
    bool writeValues(const std::vector<CValueWrite>& writes, const CProgramChange& change);
    // Input k of block n points at a register (negative: inverted) with the attribute word
    // that goes with it (bit number and constant flag of the input).
    bool connectInput(int block, int input, int pointer, quint16 attribute);
    // Input k of block n to 0 and its attribute bits cleared.
    bool disconnectInput(int block, int input);
    // Block n's type as its value-list text (or its number).
    bool setBlockType(int block, const QString& typeText);

    // Tells the views of a change made outside the edits above (a binding, an upload, a
    // deleted program).
    void notifyChanged(const CProgramChange& change) { emit programChanged(change); }

signals:
    void programChanged(const CProgramChange& change);
    // The target was replaced or removed.
    void targetChanged();
    // The online flag or the modified flag changed.
    void stateChanged();
    // An offline edit stored local values (one signal a write; an edit of several values sends
    // several).
    void localValuesWritten();

private:
    // Block n's parameter of a role (apmodel::BlockRole); null, with its lookup message in the
    // error storage, when the target lacks it.
    CParameter* blockParameter(int block, int role);

    const CLinkContext& m_context;
    std::unique_ptr<CTarget> m_target;
    int m_online = 0;
    int m_allUploaded = 0;
    bool m_modified = false;
    std::pair<int, QString> m_editName{0, QString()};
};

// The access of the document; without one, that of an empty offline document whose texts are
// empty and whose user interaction is silent (a control shown on its own).
CParameterAccess accessOf(CProgramDocument* document);
