#pragma once

#include "drivelink/ProgramDiagram.h"

#include <QStringList>

#include <array>

class CQuillonView;

// The diagram's side of the program transfer: binds the view's controls to the registers of
// the current target in the steps CProgramTransfer drives (the transfer decides the numbers,
// the order and the wait window texts). It resolves the block registers, registers what the
// polling reads, and ends each step in the view's refresh. Every step returns its success flag;
// a missing register leaves its text in the error storage. User-interface thread only.
class CProgramDiagramBinding : public CProgramDiagram
{
public:
    explicit CProgramDiagramBinding(CQuillonView& view) : m_view(view) {}

    void setBlockNumbers(int n, const QStringList& numbers) override;
    bool fillParameterList(bool readOnline) override;
    void collectShownParameters(CTarget* target, std::vector<CParameter*>* list) override;
    void bindBlocksToNothing() override;
    bool registerPolledParameters() override;
    bool bindHeader(CTarget* target, const QStringList& numbers) override;
    void setTimeLevelParameter(CParameter* parameter) override;
    bool bindBlocks(CTarget* target) override;
    bool bindConstants(CTarget* target, const QStringList& numbers) override;
    bool bindDataStorage(CTarget* target, const QStringList& numbers) override;
    bool bindOutput(int n, CTarget* target, const QString& signal, const QString& output) override;
    bool refreshOutputUsers() override;
    bool refreshBlockLooks(CTarget* target) override;
    void redrawNow() override;
    void unbindAll() override;
    bool collectUploadParameters(std::vector<CParameter*>* list) override;
    bool refreshAfterUpload() override;

    // Sets the local values of all seven parameters of all 16 blocks to 0, without writing to
    // the drive.
    void clearBlocks();
    // The blocks bound to the target again and shown; on a failure the error list is shown.
    bool rebindBlocks(CTarget* target);
    // Every output control's signal read (online, all in one upload) and shown; true if all did.
    bool refreshOutputs();

private:
    // Block n's parameters in role order, null where the register is missing (looked up
    // quietly when `report` is false).
    std::vector<CParameter*> blockParameters(int n, bool report) const;
    // Every block bound to the target and its registers looked up; true when all were found.
    bool resolveBlocks(CTarget* target);

    CQuillonView& m_view;
    CTarget* m_target = nullptr;
    std::array<QStringList, 16> m_numbers;
};
