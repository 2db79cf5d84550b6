#include "panels/ErrorListDialog.h"

#include "panels/DialogBuilder.h"
#include "resources/ResourceIds.h"
#include "resources/ResourceLibrary.h"

#include <zdrbo32/ErrorStorage.h>

#include <QDebug>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QTextCursor>

#include <algorithm>

namespace {

constexpr int kMinimumSide = 100; // pixels, both ways
constexpr int kEditLeft = 60;     // room for the picture
constexpr int kEditBottomMargin = 35;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 23;
constexpr int kPictureSide = 35;

} // namespace

CErrorListDialog::CErrorListDialog(const CResourceLibrary& library, int mode, QWidget* parent)
    : QDialog(parent), m_library(library), m_mode(mode)
{
    // A caption bar and a sizing frame, but no system menu and no close box.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setSizeGripEnabled(false);
    CDialogBuilder builder(library);
    QString error;
    if (builder.build(ResourceId::ErrorList, this, &error)) {
        m_picture = builder.control<QLabel>(PictureId);
        m_edit = builder.control<QPlainTextEdit>(TextId);
        m_ok = builder.control<QPushButton>(OkId);
    }
    if (!m_edit || !m_ok || !m_picture) {
        // A bundle that passed verify() always has template 140; without it the texts must
        // still be seen, so a plain list stands in.
        qWarning().noquote() << "Error list template unusable:" << error;
        qDeleteAll(findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
        m_picture = new QLabel(this);
        m_edit = new QPlainTextEdit(this);
        m_ok = new QPushButton(QStringLiteral("OK"), this);
        resize(408, 200);
    }
    m_picture->clear(); // the picture is loaded when the dialog opens
    m_ok->setDefault(true);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    setMinimumSize(kMinimumSide, kMinimumSide);
    placeControls();
}

CErrorListDialog::~CErrorListDialog() = default;

QString CErrorListDialog::text() const
{
    return m_edit->toPlainText();
}

QString CErrorListDialog::editText(const QStringList& errors)
{
    QString text;
    // A failed read of a list adds an empty entry beside the reason it stored: no bare bullet.
    for (const QString& error : errors)
        if (!error.trimmed().isEmpty())
            text += QStringLiteral("- ") + error.trimmed() + QStringLiteral("\n\n");
    // Line breaks of every kind become one "\r\n" each, never "\r\r\n".
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return text;
}

void CErrorListDialog::showEvent(QShowEvent* event)
{
    if (!m_opened) {
        m_opened = true;
        open100();
    }
    QDialog::showEvent(event);
}

void CErrorListDialog::open100()
{
    const QImage picture = m_library.bitmap(ResourceId::ErrorPicture);
    if (!picture.isNull())
        m_picture->setPixmap(QPixmap::fromImage(picture));
    if (m_mode != ErrorMode) {
        setWindowTitle(QString());
        m_edit->clear();
        return;
    }
    const QString heading = m_library.string(ResourceId::ErrorsOccurred);
    const QString text = editText(CErrorStorage::GetErrorArray());
    CErrorStorage::ClearErrorArray();
    // The widget keeps paragraphs, not "\r\n"; each break of the text is one paragraph break.
    m_edit->setPlainText(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    setWindowTitle(heading);
    QTextCursor cursor = m_edit->textCursor();
    cursor.movePosition(QTextCursor::Start);
    m_edit->setTextCursor(cursor); // no selection, caret at the start and in view
    m_edit->ensureCursorVisible();
}

void CErrorListDialog::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    placeControls();
}

void CErrorListDialog::placeControls()
{
    if (!m_edit || !m_ok)
        return;
    const int w = width();
    const int h = height();
    m_edit->setGeometry(kEditLeft, 0, std::max(0, w - kEditLeft),
                        std::max(0, h - kEditBottomMargin));
    m_ok->setGeometry(w / 2 - 37, h - kButtonHeight, kButtonWidth, kButtonHeight);
    m_picture->setGeometry(0, 0, kPictureSide, kPictureSide);
}
