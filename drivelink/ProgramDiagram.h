#pragma once

#include <QString>
#include <QStringList>

#include <vector>

class CParameter;
class CTarget;

// What the program transfer asks of the diagram that shows the program: the controls' own
// binding steps in the order the transfer calls them. The diagram's binding implements it; the
// transfer decides the register numbers, the order and the wait window texts. Every step
// returns its success flag; failures leave their texts in the error storage.
class CProgramDiagram
{
public:
    virtual ~CProgramDiagram() = default;

    // Block n's seven register texts (type, inputs 1 … 3, attribute, output, output signal).
    virtual void setBlockNumbers(int n, const QStringList& numbers) = 0;
    // The list's rows; online its values are read first unless readOnline is false (the caller
    // has just read them).
    virtual bool fillParameterList(bool readOnline) = 0;
    // The drive parameters the diagram shows besides the program's groups, looked up quietly
    // in the target (a missing one is reported by the step that binds it): the list's and those
    // that may point to a block output (pointer parameters and output destinations).
    virtual void collectShownParameters(CTarget* target, std::vector<CParameter*>* list) = 0;
    // Without a target: every block bound to none and re-resolved (the unbound look).
    virtual void bindBlocksToNothing() = 0;
    // The view's list and 84.03 in refresh category 4.
    virtual bool registerPolledParameters() = 0;
    // The header panel on 600.01 … 600.11: bind, resolve, captions, texts.
    virtual bool bindHeader(CTarget* target, const QStringList& numbers) = 0;
    // The caption row's time level parameter (null: both labels empty), polled in category 5.
    virtual void setTimeLevelParameter(CParameter* parameter) = 0;
    // Every block: bind, resolve, register for polling, the four refreshes; then the pins.
    virtual bool bindBlocks(CTarget* target) = 0;
    virtual bool bindConstants(CTarget* target, const QStringList& numbers) = 0;
    virtual bool bindDataStorage(CTarget* target, const QStringList& numbers) = 0;
    // Output control n on its output signal and block output; resolve and label refreshes (the
    // values as they are: the binding has read them).
    virtual bool bindOutput(int n, CTarget* target, const QString& signal,
                            const QString& output) = 0;
    // Every output's user count from the local values of the parameters that may point to a
    // block output (the binding has read them).
    virtual bool refreshOutputUsers() = 0;
    // Every block bound, resolved and its look refreshed again (after group 84's types).
    virtual bool refreshBlockLooks(CTarget* target) = 0;
    virtual void redrawNow() = 0;
    // Every control to no target with empty texts, the list and the caption emptied.
    virtual void unbindAll() = 0;

    // Upload: the parameters the diagram shows, in the order of the upload (view's polled,
    // constants, data storage, blocks 1 … 16, output control 1); false when one is missing.
    virtual bool collectUploadParameters(std::vector<CParameter*>* list) = 0;
    // Upload: outputs, output connections, caption, list, blocks, data storage, constants.
    virtual bool refreshAfterUpload() = 0;
};
