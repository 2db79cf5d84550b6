/*
 * Lists the findings of a program check under a summary line and turns an activated row into the
 * set of blocks it concerns. The constructor builds the empty window; showFindings fills it and
 * can be called again for a new check. Rows and m_findings share one order, which is how chooseRow
 * gets from a row index back to its finding before it emits blocksChosen.
 */
#include "panels/ProgramCheckDialog.h"

#include "model/ProgramFindingText.h"

#include "texts/Texts.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

constexpr int kMinimumWidth = 560;
constexpr int kMinimumHeight = 280;

QString text(const char* key)
{
    return CTexts::text(key);
}

QStyle::StandardPixmap severityIcon(CProgramFinding::Severity severity)
{
    // There is no default label, so compilers that check enum switches can point out a severity
    // added later. Note and values outside the enum get the information icon.
    switch (severity) {
    case CProgramFinding::Error:
        return QStyle::SP_MessageBoxCritical;
    case CProgramFinding::Warning:
        return QStyle::SP_MessageBoxWarning;
    case CProgramFinding::Note:
        break;
    }
    return QStyle::SP_MessageBoxInformation;
}

} // namespace

CProgramCheckDialog::CProgramCheckDialog(CUserPrompts& prompts, QWidget* parent)
    : CTitledDialog(prompts, parent)
{
    setObjectName(QStringLiteral("CProgramCheckDialog"));
    setCaption(text("check.title"));
    setWindowTitle(caption());
    setHelpTopic(QString::fromLatin1(HelpTopic));
    setMinimumSize(kMinimumWidth, kMinimumHeight);
    resize(900, 360);

    m_summary = new QLabel(this);
    m_summary->setObjectName(QStringLiteral("CheckSummary"));
    QFont bold = m_summary->font();
    bold.setBold(true);
    m_summary->setFont(bold);
    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("CheckList"));
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setAlternatingRowColors(true);
    m_list->setHeaderLabels(
        {text("check.column.severity"), text("check.column.finding"), text("check.column.reason")});
    m_help = new QPushButton(text("check.help"), this);
    m_close = new QPushButton(text("check.close"), this);
    m_close->setDefault(true);
    connect(m_help, &QPushButton::clicked, this, &CTitledDialog::showHelp);
    connect(m_close, &QPushButton::clicked, this, &QDialog::accept);
    // Only the row counts, not the column. The item's index equals its index in m_findings as long
    // as the list is neither sorted nor nested.
    connect(m_list, &QTreeWidget::itemActivated, this,
            [this](QTreeWidgetItem* item) { chooseRow(m_list->indexOfTopLevelItem(item)); });

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_help);
    buttons->addStretch(1);
    buttons->addWidget(m_close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_summary);
    layout->addWidget(m_list, 1);
    layout->addLayout(buttons);
}

CProgramCheckDialog::~CProgramCheckDialog() = default;

void CProgramCheckDialog::showFindings(const QList<CProgramFinding>& findings)
{
    m_findings = findings;
    // Each arg fills the lowest-numbered placeholder left, so the calls must stay in the order
    // errors, warnings, notes.
    m_summary->setText(findings.isEmpty() ? text("check.none")
                                          : text("check.summary")
                                                .arg(countOf(findings, CProgramFinding::Error))
                                                .arg(countOf(findings, CProgramFinding::Warning))
                                                .arg(countOf(findings, CProgramFinding::Note)));
    m_list->clear();
    m_list->setVisible(!findings.isEmpty());
    for (const CProgramFinding& f : findings) {
        // Constructing the item with the tree as parent appends it, which keeps row i on
        // m_findings[i]; the tree owns it until clear() deletes it.
        auto* row = new QTreeWidgetItem(m_list, {programfinding::severityText(f.severity),
                                                 programfinding::whatText(f),
                                                 programfinding::reasonText(f)});
        row->setIcon(0, style()->standardIcon(severityIcon(f.severity)));
        row->setToolTip(1, programfinding::lineText(f));
    }
    for (int column = 0; column < 2; ++column)
        m_list->resizeColumnToContents(column);
    m_list->header()->setStretchLastSection(true);
}

void CProgramCheckDialog::chooseRow(int row)
{
    // Also catches the -1 that indexOfTopLevelItem returns for an item it does not find.
    if (row < 0 || row >= m_findings.size())
        return;
    // Block n becomes bit n - 1, so blocks 3 and 16 set bits 2 and 15. Numbers outside 1 to 16 are
    // skipped, as bitset::set would throw for them; a finding that names no block still emits an
    // empty set.
    std::bitset<16> blocks;
    for (int n : m_findings[row].blocks) {
        if (n >= 1 && n <= 16)
            blocks.set(size_t(n - 1));
    }
    emit blocksChosen(blocks);
}
