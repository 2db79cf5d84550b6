#include "panels/DialogBuilder.h"

#include "panels/DiagramLabel.h"
#include "texts/Texts.h"
#include "panels/PlainHeaderView.h"
#include "resources/BundlePictures.h"
#include "resources/DialogUnits.h"
#include "resources/ResourceLibrary.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QAbstractItemView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTreeWidget>
#include <QWidget>

namespace {

const QString kMnemonicFreeStyle = QStringLiteral("SS_NOPREFIX");

Qt::Alignment staticAlignment(const DialogControl& control)
{
    if (control.hasStyle(QStringLiteral("SS_CENTER")))
        return Qt::AlignHCenter | Qt::AlignTop;
    if (control.hasStyle(QStringLiteral("SS_RIGHT")))
        return Qt::AlignRight | Qt::AlignTop;
    return Qt::AlignLeft | Qt::AlignTop;
}

// A static's text as QLabel shows it: "&" marks the mnemonic unless SS_NOPREFIX; "&&" is a
// literal ampersand. QLabel has no mnemonic underlining of its own without a buddy, so the
// marker is dropped and "&&" kept as one "&".
QString staticText(const DialogControl& control)
{
    return control.hasStyle(kMnemonicFreeStyle) ? control.text : withoutMnemonics(control.text);
}

// Bitmaps are drawn at the size of the controls that stretch them; icons keep their size.
// A stretched bitmap of the bundle's drawings stays sharp at any scale and in vector exports.
QLabel* pictureLabel(const QImage& image, const DialogControl& control, QWidget* parent)
{
    if (control.kind == ControlKind::StaticBitmap &&
        !control.hasStyle(QStringLiteral("SS_CENTERIMAGE")) &&
        bundlepictures::has(control.bitmapId)) {
        auto* drawn = new CDiagramLabel(parent);
        drawn->setAttribute(Qt::WA_TransparentForMouseEvents, false);
        drawn->setPicture(image, control.bitmapId);
        return drawn;
    }
    auto* label = new QLabel(parent);
    label->setPixmap(QPixmap::fromImage(image));
    if (control.kind == ControlKind::StaticIcon ||
        control.hasStyle(QStringLiteral("SS_CENTERIMAGE")))
        label->setAlignment(Qt::AlignCenter);
    else
        label->setScaledContents(true);
    return label;
}

} // namespace

CDialogBuilder::CDialogBuilder(const CResourceLibrary& library) : m_library(library) {}

QFont CDialogBuilder::fontOf(const DialogTemplate& dialog)
{
    QFont font;
    // The templates' dialog font has no equal here; the platform's sans serif at the same
    // size keeps the texts readable in the rectangles the templates give them.
    if (dialog.fontName.isEmpty() || dialog.fontName == QLatin1String("MS Sans Serif")) {
        font.setStyleHint(QFont::SansSerif);
        font.setFamily(QStringLiteral("Liberation Sans"));
    } else {
        font.setFamily(dialog.fontName);
    }
    // Dialog units are those of the font at 96 dpi, so the size is fixed in pixels: texts then
    // fit their rectangles whatever the screen's logical resolution.
    const int points = dialog.fontPointSize > 0 ? dialog.fontPointSize : 8;
    // A point is 1/72 inch, so the fallback of 8 points makes 10.67 and is rounded to 11 pixels.
    font.setPixelSize(qRound(points * 96.0 / 72.0));
    return font;
}

QFont CDialogBuilder::templateFont() const
{
    return fontOf(m_template);
}

bool CDialogBuilder::build(int templateId, QWidget* parent, QString* errorText)
{
    const DialogTemplate dialog = m_library.dialogTemplate(templateId);
    if (dialog.isNull()) {
        if (errorText)
            *errorText = CTexts::text("bundle.noDialog")
                             .arg(m_library.bundlePath())
                             .arg(templateId);
        return false;
    }
    QVector<QWidget*> widgets;
    for (const DialogControl& control : dialog.controls) {
        QWidget* widget = createControl(control, parent, errorText);
        if (!widget) {
            qDeleteAll(widgets);
            return false;
        }
        widgets.append(widget);
    }
    m_template = dialog;
    m_widgets = widgets;
    giveFieldsTheirLabels();
    const QFont font = fontOf(dialog);
    parent->setFont(font);
    parent->resize(DialogUnits::toPixels(dialog.size));
    if (!dialog.caption.isEmpty())
        parent->setWindowTitle(dialog.caption);
    for (QWidget* widget : widgets)
        widget->setFont(font);
    return true;
}

QWidget* CDialogBuilder::createControl(const DialogControl& control, QWidget* parent,
                                       QString* error) const
{
    QWidget* widget = nullptr;
    switch (control.kind) {
    case ControlKind::StaticText: {
        auto* label = new QLabel(staticText(control), parent);
        label->setAlignment(staticAlignment(control));
        label->setWordWrap(true);
        label->setTextFormat(Qt::PlainText);
        widget = label;
        break;
    }
    case ControlKind::StaticBitmap:
    case ControlKind::StaticIcon: {
        const bool isBitmap = control.kind == ControlKind::StaticBitmap;
        const int pictureId = isBitmap ? control.bitmapId : control.iconId;
        QImage image;
        if (isBitmap) {
            image = m_library.bitmap(pictureId);
        } else {
            const QVector<QImage> sizes = m_library.iconImages(pictureId);
            // The size nearest the control's smaller side: a 20 x 20 unit icon control shows
            // the standard 32-pixel icon, as the dialog manager does.
            const QRect pixels = DialogUnits::toPixels(control.rect);
            const int side = qMin(pixels.width(), pixels.height());
            for (const QImage& candidate : sizes)
                if (image.isNull() || qAbs(candidate.width() - side) < qAbs(image.width() - side))
                    image = candidate;
        }
        if (image.isNull()) {
            if (error)
                *error = CTexts::text("bundle.lacks")
                             .arg(m_library.bundlePath(),
                                  isBitmap ? QStringLiteral("bitmap") : QStringLiteral("icon"))
                             .arg(pictureId);
            return nullptr;
        }
        widget = pictureLabel(image, control, parent);
        break;
    }
    case ControlKind::Frame: {
        auto* frame = new QFrame(parent);
        frame->setFrameShape(QFrame::Box);
        widget = frame;
        break;
    }
    case ControlKind::GroupBox:
        widget = new QGroupBox(control.text, parent);
        break;
    case ControlKind::PushButton: {
        auto* button = new QPushButton(control.text, parent);
        button->setAutoDefault(false);
        button->setDefault(control.hasStyle(QStringLiteral("BS_DEFPUSHBUTTON")));
        widget = button;
        break;
    }
    case ControlKind::Edit:
        if (control.hasStyle(QStringLiteral("ES_MULTILINE"))) {
            auto* edit = new QPlainTextEdit(control.text, parent);
            edit->setReadOnly(control.hasStyle(QStringLiteral("ES_READONLY")));
            edit->setVerticalScrollBarPolicy(control.hasStyle(QStringLiteral("WS_VSCROLL"))
                                                 ? Qt::ScrollBarAlwaysOn
                                                 : Qt::ScrollBarAlwaysOff);
            edit->setLineWrapMode(control.hasStyle(QStringLiteral("ES_AUTOHSCROLL"))
                                      ? QPlainTextEdit::NoWrap
                                      : QPlainTextEdit::WidgetWidth);
            widget = edit;
        } else {
            auto* edit = new QLineEdit(control.text, parent);
            edit->setReadOnly(control.hasStyle(QStringLiteral("ES_READONLY")));
            if (control.hasStyle(QStringLiteral("ES_RIGHT")))
                edit->setAlignment(Qt::AlignRight);
            widget = edit;
        }
        break;
    case ControlKind::ListBox:
        widget = new QListWidget(parent);
        break;
    case ControlKind::ComboBox: {
        auto* combo = new QComboBox(parent);
        combo->setEditable(!control.hasStyle(QStringLiteral("CBS_DROPDOWNLIST")));
        widget = combo;
        break;
    }
    case ControlKind::ListView: {
        auto* list = new QTreeWidget(parent);
        if (m_handSizedLists.contains(control.id))
            list->setHeader(new CPlainHeaderView(list));
        list->setRootIsDecorated(false);
        // The header is shown with the list; shown explicitly here it would be sized at once,
        // loading the bold font its sections are measured with long before the list is seen.
        if (!control.hasStyle(QStringLiteral("LVS_REPORT")))
            list->setHeaderHidden(true);
        list->setSelectionMode(control.hasStyle(QStringLiteral("LVS_SINGLESEL"))
                                   ? QAbstractItemView::SingleSelection
                                   : QAbstractItemView::ExtendedSelection);
        widget = list;
        break;
    }
    case ControlKind::CheckBox:
        widget = new QCheckBox(control.text, parent);
        break;
    case ControlKind::RadioButton:
        widget = new QRadioButton(control.text, parent);
        break;
    case ControlKind::SpinButton:
        widget = new QSpinBox(parent);
        break;
    case ControlKind::Custom:
        widget = new QWidget(parent);
        break;
    }

    widget->setProperty("controlId", control.id);
    widget->setObjectName(control.kind == ControlKind::Custom
                              ? control.className
                              : QStringLiteral("control%1").arg(control.id));
    if (auto* label = qobject_cast<QLabel*>(widget);
        label && control.hasStyle(QStringLiteral("WS_BORDER")))
        label->setFrameShape(QFrame::Box);
    widget->setGeometry(DialogUnits::toPixels(control.rect));
    if (control.kind == ControlKind::ComboBox) {
        // A combo box's template height includes its drop-down list; the closed box is one
        // line high, as on the original dialogs.
        widget->resize(widget->width(), qMin(widget->height(), widget->sizeHint().height()));
    }
    widget->setEnabled(!control.hasStyle(QStringLiteral("WS_DISABLED")));
    if (control.isHidden())
        widget->hide();
    if (!control.hasStyle(QStringLiteral("WS_TABSTOP")) &&
        (control.kind == ControlKind::PushButton || control.kind == ControlKind::CheckBox ||
         control.kind == ControlKind::RadioButton))
        widget->setFocusPolicy(Qt::ClickFocus);
    return widget;
}

void CDialogBuilder::giveFieldsTheirLabels() const
{
    // A field's label is the text on its line to its left, else the text just before it in
    // the template's order; screen readers then name the field by it.
    const auto isField = [](ControlKind kind) {
        return kind == ControlKind::Edit || kind == ControlKind::ComboBox ||
               kind == ControlKind::ListBox || kind == ControlKind::ListView;
    };
    const auto labelAt = [this](int i) {
        return m_template.controls.at(i).kind == ControlKind::StaticText
                   ? qobject_cast<QLabel*>(m_widgets.at(i))
                   : nullptr;
    };
    for (int f = 0; f < m_widgets.size(); ++f) {
        const DialogControl& field = m_template.controls.at(f);
        if (!isField(field.kind))
            continue;
        QLabel* chosen = nullptr;
        int nearest = 0;
        for (int i = 0; i < m_widgets.size(); ++i) {
            const QRect text = m_template.controls.at(i).rect;
            const bool sameLine =
                text.top() <= field.rect.bottom() && text.bottom() >= field.rect.top();
            QLabel* label = labelAt(i);
            if (label && !label->buddy() && sameLine && text.right() < field.rect.left() &&
                (!chosen || text.right() > nearest)) {
                chosen = label;
                nearest = text.right();
            }
        }
        if (!chosen && f > 0 && labelAt(f - 1) && !labelAt(f - 1)->buddy())
            chosen = labelAt(f - 1);
        if (!chosen)
            continue;
        chosen->setBuddy(m_widgets.at(f));
        // An item view's accessible interface reports no label: it carries the label's text.
        if (qobject_cast<QAbstractItemView*>(m_widgets.at(f)))
            m_widgets.at(f)->setAccessibleName(chosen->text());
    }
}

// When an identifier occurs twice, the control earlier in the template wins. Before the first
// successful build the widget list is empty and the result is nullptr.
QWidget* CDialogBuilder::control(int controlId) const
{
    for (int i = 0; i < m_widgets.size() && i < m_template.controls.size(); ++i)
        if (m_template.controls.at(i).id == controlId)
            return m_widgets.at(i);
    return nullptr;
}
