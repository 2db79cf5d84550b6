#include "panels/CompareDialog.h"

#include "resources/ResourceIds.h"
#include "resources/ResourceLibrary.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

using Aspect = CProgramDifference::Aspect;
using Section = CProgramDifference::Section;

constexpr int kMinimumWidth = 560;
constexpr int kMinimumHeight = 320;
constexpr int kColumnGap = 24; // pixels after the widest text of a column

int sectionString(Section section)
{
    switch (section) {
    case Section::Program:
        return ResourceId::CompareSectionProgram;
    case Section::Constants:
        return ResourceId::CompareSectionConstants;
    case Section::DataStorage:
        return ResourceId::CompareSectionDataStorage;
    case Section::Header:
        return ResourceId::CompareSectionHeader;
    case Section::Other:
        break;
    }
    return ResourceId::CompareSectionOther;
}

// The string of a block's aspect; 0 for the aspects that are no part of a block.
int blockString(Aspect aspect)
{
    switch (aspect) {
    case Aspect::BlockType:
        return ResourceId::CompareBlockType;
    case Aspect::BlockInput:
        return ResourceId::CompareBlockInput;
    case Aspect::BlockAttribute:
        return ResourceId::CompareBlockAttribute;
    case Aspect::BlockOutputDestination:
        return ResourceId::CompareBlockDestination;
    case Aspect::BlockOutputUsers:
        return ResourceId::CompareBlockUsers;
    case Aspect::BlockOutput:
        return ResourceId::CompareBlockOutput;
    default:
        break;
    }
    return 0;
}

// A value as the list shows it: an input or output destination connected to nothing in the
// user's language (also before the raw word that tells two such inputs apart), every other
// value as the comparison wrote it.
QString shownValue(const CResourceLibrary& library, const CProgramDifference& d,
                   const QString& value)
{
    if (d.aspect != Aspect::BlockInput && d.aspect != Aspect::BlockOutputDestination)
        return value;
    const QString none = unconnectedText();
    if (value != none && !value.startsWith(none + QLatin1String(" (")))
        return value;
    return library.stringOr(ResourceId::CompareUnconnected, none) + value.mid(none.size());
}

} // namespace

CCompareDialog::CCompareDialog(const CResourceLibrary& library, CUserPrompts& prompts,
                               QWidget* parent)
    : CTitledDialog(prompts, parent), m_library(library)
{
    setObjectName(QStringLiteral("CCompareDialog"));
    setCaption(library.string(ResourceId::CompareTitle));
    setWindowTitle(caption());
    setHelpTopic(QString::fromLatin1(HelpTopic));
    setMinimumSize(kMinimumWidth, kMinimumHeight);
    resize(720, 480);

    m_heading = new QLabel(this);
    m_heading->setObjectName(QStringLiteral("CompareHeading"));
    m_heading->setWordWrap(true);
    m_summary = new QLabel(this);
    m_summary->setObjectName(QStringLiteral("CompareSummary"));
    QFont bold = m_summary->font();
    bold.setBold(true);
    m_summary->setFont(bold);
    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("CompareList"));
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setAlternatingRowColors(true);
    m_help = new QPushButton(library.string(ResourceId::CompareHelp), this);
    m_close =
        new QPushButton(library.string(ResourceId::CompareClose), this);
    m_close->setDefault(true);
    connect(m_help, &QPushButton::clicked, this, &CTitledDialog::showHelp);
    connect(m_close, &QPushButton::clicked, this, &QDialog::accept);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_help);
    buttons->addStretch(1);
    buttons->addWidget(m_close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_heading);
    layout->addWidget(m_summary);
    layout->addWidget(m_list, 1);
    // Without differences the list is hidden: the two lines stay at the top.
    layout->addStretch(0);
    layout->addLayout(buttons);
}

CCompareDialog::~CCompareDialog() = default;

QString CCompareDialog::sectionText(const CResourceLibrary& library, Section section)
{
    return library.stringOr(sectionString(section), sectionName(section));
}

QString CCompareDialog::whereText(const CResourceLibrary& library, const CProgramDifference& d)
{
    const QString number = d.registerText + QLatin1Char(' ');
    QString named;
    if (const int id = blockString(d.aspect)) {
        named = library.stringOr(id, QString())
                    .replace(QLatin1String("REPLACE_PARAM"), QString::number(d.index))
                    .replace(QLatin1String("REPLACE"), QString::number(d.block));
    } else {
        switch (d.aspect) {
        case Aspect::TimeLevel:
            named = number + library.stringOr(ResourceId::TimeLevel, QString());
            break;
        case Aspect::Constant:
            named = number + library.stringOr(ResourceId::CompareConstant, QString())
                                 .replace(QLatin1String("REPLACE"), QString::number(d.index));
            break;
        case Aspect::DataStorageRow:
            named = number + library.stringOr(ResourceId::CompareDataStorage, QString())
                                 .replace(QLatin1String("REPLACE"), QString::number(d.index));
            break;
        case Aspect::HeaderField:
            named = number + library.stringOr(ResourceId::HeaderBasedOn + d.index, QString());
            break;
        default:
            break;
        }
    }
    // A bundle without the text keeps the comparison's own name.
    return named.trimmed().isEmpty() || named == number ? d.where : named;
}

void CCompareDialog::showComparison(const QString& firstName, const QString& secondName,
                                    const QList<CProgramDifference>& differences)
{
    QString heading = m_library.string(ResourceId::CompareHeading);
    heading.replace(QLatin1String("REPLACE_VALUE"), firstName)
        .replace(QLatin1String("REPLACE_PARAM"), secondName);
    m_heading->setText(heading);
    if (differences.isEmpty())
        m_summary->setText(
            m_library.string(ResourceId::CompareEqual));
    else if (differences.size() == 1)
        m_summary->setText(
            m_library.string(ResourceId::CompareOneDifference));
    else
        m_summary->setText(
            m_library.string(ResourceId::CompareDifferences)
                .replace(QLatin1String("REPLACE"), QString::number(differences.size())));

    m_list->clear();
    m_list->setHeaderLabels({m_library.string(ResourceId::CompareWhere),
                             firstName, secondName});
    m_list->setVisible(!differences.isEmpty());
    QTreeWidgetItem* group = nullptr;
    for (const CProgramDifference& d : differences) {
        if (!group || group->data(0, Qt::UserRole).toInt() != int(d.section)) {
            group = new QTreeWidgetItem(m_list, {sectionText(m_library, d.section)});
            group->setData(0, Qt::UserRole, int(d.section));
            group->setFirstColumnSpanned(true);
            group->setFlags(Qt::ItemIsEnabled);
            QFont font = group->font(0);
            font.setBold(true);
            group->setFont(0, font);
        }
        auto* row =
            new QTreeWidgetItem(group, {whereText(m_library, d), shownValue(m_library, d, d.before),
                                        shownValue(m_library, d, d.after)});
        row->setToolTip(0, d.text());
    }
    m_list->expandAll();
    m_list->header()->setStretchLastSection(true);
    // The rows are indented under their heading, which the width of the contents leaves out.
    for (int column = 0; column < 2; ++column) {
        m_list->resizeColumnToContents(column);
        m_list->setColumnWidth(column, m_list->columnWidth(column) + kColumnGap);
    }
    // Close has the focus: the list's focus frame would otherwise sit on the first heading.
    m_close->setFocus(Qt::OtherFocusReason);
}
