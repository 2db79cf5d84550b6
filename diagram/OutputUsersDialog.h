#pragma once

#include "diagram/DiagramContext.h"
#include "drivelink/OutputUsers.h"
#include "panels/TitledDialog.h"

#include <QVector>

class CParameter;
class CTarget;
class QTreeWidget;

// The connection list of a block output (template 159): one ticked row per pointer parameter
// of the description file that points to the output. OK writes, row by row: a ticked row gets
// the output's register (and a block input its constant flag cleared); an unticked row that
// pointed to the output gets the number the file keeps for it, or 0 when the file keeps none.
// A failed write stops nothing; its text waits in the error storage for the caller's list.
class COutputUsersDialog : public CTitledDialog
{
    Q_OBJECT

public:
    static constexpr int CaptionLabelId = 1252;
    static constexpr int ListId = 1253;

    COutputUsersDialog(const CDiagramContext& context, CTarget* target, CParameter* output,
                       QWidget* parent = nullptr);

    QTreeWidget* list() const { return m_list; }
    int rowCount() const { return m_users.size(); }
    const COutputUser& user(int row) const { return m_users.at(row); }
    bool isTicked(int row) const;
    void setTicked(int row, bool ticked);

    // What OK writes (also run by accept()); true when every write succeeded.
    bool applyTicks();

public slots:
    void accept() override;

private:
    void fill();

    CDiagramContext m_context;
    CTarget* m_target = nullptr;
    CParameter* m_output = nullptr;
    QTreeWidget* m_list = nullptr;
    QVector<COutputUser> m_users;
};
