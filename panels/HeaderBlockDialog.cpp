/*
 * Fills one edit per header line from the parameters it is given and writes the edits back on OK.
 * The constructor lays out the template, splits each stored text into lines and keeps the edits in
 * m_edits, by field and then line. accept() walks the same structure in reverse, joining the lines
 * of a field into one text. Both rely on m_fields being either empty or complete.
 */
#include "panels/HeaderBlockDialog.h"

#include "drivelink/ProgramDocument.h"
#include "model/ApModel.h"
#include "model/HeaderBlock.h"
#include "resources/ResourceIds.h"
#include "resources/ResourceLibrary.h"

#include <QLabel>
#include <QLineEdit>

#include <algorithm>

namespace {

constexpr int kCaptionIds[] = {1028, 1029, 1031, 1030, 1042, 1041, 1045, 1065, 1091, 1093, 1089};
// Runs parallel to kCaptionIds: index 7 pairs caption 1065 with the four edits 1047, 1049, 1052
// and 1056, first line first.
const QVector<QVector<int>> kEditIds = {{1043},
                                        {1024, 1025},
                                        {1026},
                                        {1027},
                                        {1032},
                                        {1033},
                                        {1035, 1037, 1039},
                                        {1047, 1049, 1052, 1056},
                                        {1074, 1078},
                                        {1082},
                                        {1085, 1087}};

} // namespace

CHeaderBlockDialog::CHeaderBlockDialog(const CResourceLibrary& library, CUserPrompts& prompts,
                                       CProgramDocument* document,
                                       const std::vector<CParameter*>& fields, QWidget* parent)
    : CTitledDialog(prompts, parent), m_document(document)
{
    setObjectName(QStringLiteral("CHeaderBlockDialog"));
    QString error;
    if (!buildFromTemplate(library, ResourceId::HeaderBlockDialog, &error))
        qWarning().noquote() << error;
    setHelpTopic(QStringLiteral("headerblockdata.htm"));
    setCaption(library.string(ResourceId::SetHeaderBlockData));
    // All or nothing: with one null or a wrong count m_fields stays empty, the edits get no text
    // and accept() stores nothing. This check is what lets the code below use m_fields without
    // null tests.
    if (fields.size() == size_t(apmodel::kHeaderFieldCount) &&
        std::none_of(fields.begin(), fields.end(), [](CParameter* p) { return p == nullptr; }))
        m_fields = fields;
    for (int field = 0; field < kEditIds.size(); ++field) {
        if (auto* caption = control<QLabel>(kCaptionIds[field]))
            caption->setText(library.string(ResourceId::HeaderBasedOn + field));
        QVector<QLineEdit*> edits;
        const QString stored =
            m_fields.empty() ? QString() : headerblock::text(m_fields[size_t(field)]);
        for (int line = 0; line < kEditIds.at(field).size(); ++line) {
            auto* edit = control<QLineEdit>(kEditIds.at(field).at(line));
            if (edit && !m_fields.empty())
                edit->setText(apmodel::headerLine(stored, line + 1));
            // A missing edit is kept as null so that later lines do not move up an index.
            edits.append(edit);
        }
        m_edits.append(edits);
    }
}

QLineEdit* CHeaderBlockDialog::lineEdit(int field, int line) const
{
    if (field < 1 || field > m_edits.size())
        return nullptr;
    // value() yields null for a line out of range, so only the field needs a bounds check.
    return m_edits.at(field - 1).value(line - 1);
}

void CHeaderBlockDialog::accept()
{
    if (m_document)
        m_document->markModified();
    if (!m_fields.empty()) {
        for (int field = 0; field < m_edits.size(); ++field) {
            QStringList lines;
            // A null edit still contributes an empty line, which keeps the following lines in
            // their places.
            for (const QLineEdit* edit : m_edits.at(field))
                lines << (edit ? edit->text() : QString());
            headerblock::setText(m_fields[size_t(field)], headerblock::fieldText(lines));
        }
    }
    CTitledDialog::accept();
}
