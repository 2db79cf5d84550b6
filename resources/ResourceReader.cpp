/*
 * Turns the two JSON files of a bundle into a BundleContents, stopping at the first fault. The
 * language file comes first: its texts and strings go into tables by which the layout's menus and
 * dialogs are then filled, so the result holds finished texts and no keys. Within the layout,
 * pictures come before dialogs, because a control may name only a bitmap or icon already listed.
 * The steps report failure by returning false through fail(), which keeps the first message, and
 * read() then hands back empty contents rather than a part of a bundle.
 */
#include "resources/ResourceReader.h"

#include "texts/Texts.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonParseError>

namespace {

const QString kLayoutFile = QStringLiteral("layout.json");
const QString kLanguageFile = QStringLiteral("language.json");
// Upper bound, inclusive, for bundle identifiers, menu and accelerator commands and control ids.
// The lower bound is 1 except for control ids, which may be 0.
constexpr int kMaxId = 65535;

// The complete vocabulary for a dialog's "style" list. A name that is not here makes the whole
// bundle fail to load, so a new style must be added here before a layout uses it.
const QStringList kDialogStyles = {"WS_POPUP",      "WS_CHILD",      "WS_CAPTION", "WS_SYSMENU",
                                   "WS_THICKFRAME", "DS_MODALFRAME", "DS_CONTROL", "hidden"};

// One list serves all control kinds; whether a style suits the kind of its control is not checked
// in this reader.
const QStringList kControlStyles = {"SS_CENTER",      "SS_RIGHT",           "SS_NOTIFY",
                                    "SS_NOPREFIX",    "SS_CENTERIMAGE",     "SS_SUNKEN",
                                    "WS_BORDER",      "WS_TABSTOP",         "WS_GROUP",
                                    "WS_VSCROLL",     "WS_HSCROLL",         "WS_DISABLED",
                                    "hidden",         "BS_DEFPUSHBUTTON",   "ES_AUTOHSCROLL",
                                    "ES_AUTOVSCROLL", "ES_MULTILINE",       "ES_WANTRETURN",
                                    "ES_READONLY",    "ES_NUMBER",          "LBS_NOTIFY",
                                    "LBS_SORT",       "CBS_DROPDOWNLIST",   "CBS_DROPDOWN",
                                    "CBS_SIMPLE",     "CBS_SORT",           "LVS_REPORT",
                                    "LVS_SINGLESEL",  "LVS_NOCOLUMNHEADER", "LVS_SHOWSELALWAYS",
                                    "UDS_ARROWKEYS",  "UDS_SETBUDDYINT"};

const QStringList kAcceleratorFlags = {"VIRTKEY", "NOINVERT"};

struct KindName
{
    const char* name;
    ControlKind kind;
};

// Maps the "kind" word of the layout to the enum. The match is exact, including case, and names
// must stay distinct: the search in readControl() does not stop at the first hit, so the last of
// two equal names would win.
const KindName kKinds[] = {
    {"static", ControlKind::StaticText}, {"bitmap", ControlKind::StaticBitmap},
    {"icon", ControlKind::StaticIcon},   {"frame", ControlKind::Frame},
    {"groupbox", ControlKind::GroupBox}, {"button", ControlKind::PushButton},
    {"edit", ControlKind::Edit},         {"listbox", ControlKind::ListBox},
    {"combobox", ControlKind::ComboBox}, {"listview", ControlKind::ListView},
    {"checkbox", ControlKind::CheckBox}, {"radio", ControlKind::RadioButton},
    {"spin", ControlKind::SpinButton},   {"custom", ControlKind::Custom},
};

int lineOfOffset(const QByteArray& data, int offset)
{
    return data.left(offset).count('\n') + 1;
}

} // namespace

// Clears the state of an earlier call first, so one reader can read several bundles in turn. On
// success errorText is left as it was; on failure contents is empty, whatever it held before.
bool CResourceReader::read(const QString& root, BundleContents& contents, QString* errorText)
{
    m_root = root;
    m_error.clear();
    m_texts.clear();
    // Read-only view of the contents for readControl() and resolveString(), which take no contents
    // parameter. It is set only while read() runs, since the object belongs to the caller.
    m_contents = &contents;
    contents = BundleContents();

    QJsonObject language;
    QJsonObject layout;
    // The order matters, and && stops at the first failure. readLanguage() must fill the text and
    // string tables before menus and dialogs look them up, and readPictures() must fill the
    // picture lists before readControl() checks against them. readPictures() also checks the
    // layout's format and version, so it has to come before the other layout steps.
    const bool ok = readDocument(kLanguageFile, language) && readLanguage(language, contents) &&
                    readDocument(kLayoutFile, layout) && readPictures(layout, contents) &&
                    readMenus(layout.value("menus"), contents) &&
                    readAccelerators(layout.value("accelerators"), contents) &&
                    readDialogs(layout.value("dialogs"), contents);
    if (ok) {
        // Nothing here can fail the load: an absent block or entry leaves the version strings
        // empty, and so does a missing "version.description" text.
        const QJsonObject version = layout.value("versionBlock").toObject();
        contents.version.fileVersion = version.value("fileVersion").toString();
        contents.version.productVersion = version.value("productVersion").toString();
        contents.version.description = m_texts.value("version.description");
    } else {
        // Drops what the steps before the fault had already stored, so a caller never sees half a
        // bundle.
        contents = BundleContents();
        if (errorText)
            *errorText = m_error;
    }
    m_contents = nullptr;
    return ok;
}

bool CResourceReader::readDocument(const QString& fileName, QJsonObject& document)
{
    // Set before the file is opened, so that a failure to open it already names the right file. It
    // stays set for the steps that follow and is what fail() puts in front of their messages.
    m_fileName = fileName;
    QFile file(m_root + QLatin1Char('/') + fileName);
    if (!file.open(QIODevice::ReadOnly))
        return fail(QString(), CTexts::text("bundle.unreadable").arg(file.errorString()));
    const QByteArray data = file.readAll();
    QJsonParseError parseError;
    const QJsonDocument json = QJsonDocument::fromJson(data, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return fail(QStringLiteral("line %1").arg(lineOfOffset(data, parseError.offset)),
                    parseError.errorString());
    if (!json.isObject())
        return fail(QString(), CTexts::text("bundle.notAnObject"));
    document = json.object();
    return true;
}

// Fills contents.strings by number and m_texts by key. The strings stay in the bundle's contents;
// the texts serve only to resolve the keys of the layout and the version description.
bool CResourceReader::readLanguage(const QJsonObject& document, BundleContents& contents)
{
    if (!checkKeys(document, {"language", "locale", "strings", "texts", "messages"}, QString()))
        return false;
    contents.language = document.value("language").toString();
    contents.locale = document.value("locale").toString();
    // toString() gives an empty text for an absent entry or one that is not a string, so this one
    // test covers those cases too.
    if (contents.language.isEmpty() || contents.locale.isEmpty())
        return fail(QString(), CTexts::text("bundle.needsLanguage"));

    const QJsonValue strings = document.value("strings");
    if (!strings.isObject())
        return fail(QStringLiteral("strings"), CTexts::text("bundle.mustBeObject"));
    const QJsonObject table = strings.toObject();
    for (auto it = table.begin(); it != table.end(); ++it) {
        const QString where = QStringLiteral("string %1").arg(it.key());
        int id = 0;
        if (!readId(it.key(), where, id))
            return false;
        // An empty string is refused here, while an empty entry under "texts" is accepted below.
        if (!it.value().isString() || it.value().toString().isEmpty())
            return fail(where, CTexts::text("bundle.mustBeText"));
        contents.strings.insert(id, it.value().toString());
    }

    const QJsonValue texts = document.value("texts");
    if (!texts.isObject())
        return fail(QStringLiteral("texts"), CTexts::text("bundle.mustBeObject"));
    const QJsonObject textTable = texts.toObject();
    for (auto it = textTable.begin(); it != textTable.end(); ++it) {
        if (!it.value().isString())
            return fail(QStringLiteral("text \"%1\"").arg(it.key()), CTexts::text("bundle.mustBeAText"));
        m_texts.insert(it.key(), it.value().toString());
    }
    // The programs' messages by key: read by the text table compiled into every program
    // (CTexts), only checked here.
    const QJsonObject messages = document.value("messages").toObject();
    // "messages" may be absent: toObject() then gives an empty object and the loop has nothing to
    // do.
    for (auto it = messages.begin(); it != messages.end(); ++it)
        if (!it.value().isString())
            return fail(QStringLiteral("message \"%1\"").arg(it.key()), CTexts::text("bundle.mustBeAText"));
    return true;
}

// Besides collecting the picture files, this step is the gate for the whole layout: the top-level
// keys, the format name and the version number are checked here and nowhere later.
bool CResourceReader::readPictures(const QJsonObject& layout, BundleContents& contents)
{
    if (!checkKeys(layout,
                   {"format", "version", "versionBlock", "menus", "accelerators", "icons",
                    "bitmaps", "dialogs"},
                   QString()))
        return false;
    // toInt() gives 0 for a missing or non-numeric version, so such a layout is refused like one
    // with another version.
    if (layout.value("format").toString() != QLatin1String("quillon-resources") ||
        layout.value("version").toInt() != 1)
        return fail(QString(), CTexts::text("bundle.version"));

    // Checks that the file exists but does not decode it, so a damaged picture passes here. The
    // path is handed out relative to the root; whoever opens the file must put the root in front
    // again.
    auto checkFile = [this](const QJsonValue& value, const QString& where, QString& path) {
        path = value.toString();
        if (path.isEmpty())
            return fail(where, CTexts::text("bundle.needsFile"));
        if (!QFile::exists(m_root + QLatin1Char('/') + path))
            return fail(where, CTexts::text("bundle.fileMissing").arg(path));
        return true;
    };

    const QJsonObject bitmaps = layout.value("bitmaps").toObject();
    for (auto it = bitmaps.begin(); it != bitmaps.end(); ++it) {
        const QString where = QStringLiteral("bitmap %1").arg(it.key());
        int id = 0;
        QString path;
        if (!readId(it.key(), where, id) || !checkFile(it.value(), where, path))
            return false;
        contents.bitmapFiles.insert(id, path);
    }

    const QJsonObject icons = layout.value("icons").toObject();
    for (auto it = icons.begin(); it != icons.end(); ++it) {
        const QString where = QStringLiteral("icon %1").arg(it.key());
        int id = 0;
        if (!readId(it.key(), where, id))
            return false;
        // Icons take a list even for a single file. A plain string here becomes an empty array and
        // is refused.
        const QJsonArray files = it.value().toArray();
        if (files.isEmpty())
            return fail(where, CTexts::text("bundle.needsFiles"));
        QStringList paths;
        for (const QJsonValue& file : files) {
            QString path;
            if (!checkFile(file, where, path))
                return false;
            paths << path;
        }
        contents.iconFiles.insert(id, paths);
    }
    return true;
}

bool CResourceReader::readMenus(const QJsonValue& value, BundleContents& contents)
{
    const QJsonObject menus = value.toObject();
    for (auto it = menus.begin(); it != menus.end(); ++it) {
        const QString where = QStringLiteral("menu %1").arg(it.key());
        int id = 0;
        QVector<MenuItem> popups;
        if (!readId(it.key(), where, id) || !readMenuItems(it.value(), where, popups))
            return false;
        contents.menus.insert(id, popups);
    }
    return true;
}

// Calls itself for popups, adding to the place name at each level, so a fault reads like "menu 5,
// item 2, item 1". Items are counted from 1 in these messages. An empty list is refused at every
// depth, so a popup without entries cannot occur.
bool CResourceReader::readMenuItems(const QJsonValue& value, const QString& where,
                                    QVector<MenuItem>& items)
{
    if (!value.isArray() || value.toArray().isEmpty())
        return fail(where, CTexts::text("bundle.needsItems"));
    const QJsonArray array = value.toArray();
    for (int i = 0; i < array.size(); ++i) {
        const QString itemWhere = QStringLiteral("%1, item %2").arg(where).arg(i + 1);
        // An entry that is not an object becomes an empty one. It passes checkKeys() but then
        // fails for lack of a text, as it is no separator.
        const QJsonObject object = array.at(i).toObject();
        if (!checkKeys(object, {"text", "command", "separator", "grayed", "items"}, itemWhere))
            return false;
        MenuItem item;
        item.separator = object.value("separator").toBool();
        item.grayed = object.value("grayed").toBool();
        item.popup = object.contains("items");
        // A separator needs neither text nor command, and any text, command or items it carries
        // are not read.
        if (!item.separator) {
            if (!resolveText(object.value("text"), itemWhere, item.text))
                return false;
            // The presence of "items" makes an entry a popup, and a "command" beside it is not
            // read. An entry without "items" must have a command.
            if (item.popup) {
                if (!readMenuItems(object.value("items"), itemWhere, item.items))
                    return false;
            } else if (!readInt(object.value("command"), itemWhere + ", command", 1, kMaxId,
                                item.commandId)) {
                return false;
            }
        }
        items.append(item);
    }
    return true;
}

// Unlike a menu, an accelerator table may be empty.
bool CResourceReader::readAccelerators(const QJsonValue& value, BundleContents& contents)
{
    const QJsonObject tables = value.toObject();
    for (auto it = tables.begin(); it != tables.end(); ++it) {
        const QString where = QStringLiteral("accelerators %1").arg(it.key());
        int id = 0;
        if (!readId(it.key(), where, id))
            return false;
        QVector<Accelerator> table;
        const QJsonArray entries = it.value().toArray();
        for (int i = 0; i < entries.size(); ++i) {
            const QString entryWhere = QStringLiteral("%1, entry %2").arg(where).arg(i + 1);
            const QJsonObject object = entries.at(i).toObject();
            Accelerator accelerator;
            if (!checkKeys(object, {"key", "command", "flags"}, entryWhere) ||
                !readInt(object.value("command"), entryWhere, 1, kMaxId, accelerator.commandId) ||
                !readStyles(object.value("flags"), kAcceleratorFlags, entryWhere,
                            accelerator.flags))
                return false;
            const QString keyText = object.value("key").toString();
            accelerator.key = QKeySequence::fromString(keyText, QKeySequence::PortableText);
            // The key must be a single combination in Qt's own portable spelling, tested by
            // writing the parsed key back and comparing. "Ctrl+S" passes; "ctrl+s" is parsed but
            // written back as "Ctrl+S", so it is refused; "Ctrl+K, Ctrl+C" has a count of 2 and is
            // refused as well.
            if (keyText.isEmpty() || accelerator.key.count() != 1 ||
                accelerator.key.toString(QKeySequence::PortableText) != keyText)
                return fail(entryWhere, CTexts::text("bundle.notAKey").arg(keyText));
            table.append(accelerator);
        }
        contents.accelerators.insert(id, table);
    }
    return true;
}

bool CResourceReader::readDialogs(const QJsonValue& value, BundleContents& contents)
{
    const QJsonObject dialogs = value.toObject();
    for (auto it = dialogs.begin(); it != dialogs.end(); ++it) {
        const QString where = QStringLiteral("dialog %1").arg(it.key());
        DialogTemplate dialog;
        // The id is stored in the template and is also its key in contents.dialogs, so the two
        // agree.
        if (!readId(it.key(), where, dialog.id) ||
            !readDialog(it.value().toObject(), where, dialog))
            return false;
        contents.dialogs.insert(dialog.id, dialog);
    }
    return true;
}

// Size and font are required, while style, caption, note and controls may be absent.
bool CResourceReader::readDialog(const QJsonObject& object, const QString& where,
                                 DialogTemplate& dialog)
{
    if (!checkKeys(object, {"size", "font", "style", "caption", "note", "controls"}, where))
        return false;
    const QJsonArray size = object.value("size").toArray();
    int width = 0;
    int height = 0;
    // When readInt() fails, its message is already recorded and the general one below has no
    // effect. A size of [5000, 100] is thus reported as a width outside 1 to 4096, while [100]
    // fails the count and is reported as a missing size. The font check works the same way.
    if (size.size() != 2 || !readInt(size.at(0), where + ", width", 1, 4096, width) ||
        !readInt(size.at(1), where + ", height", 1, 4096, height))
        return fail(where, CTexts::text("bundle.needsSize"));
    dialog.size = QSize(width, height);

    const QJsonArray font = object.value("font").toArray();
    if (font.size() != 2 || !font.at(0).isString() ||
        !readInt(font.at(1), where + ", font", 1, 72, dialog.fontPointSize))
        return fail(where, CTexts::text("bundle.needsFont"));
    dialog.fontName = font.at(0).toString();

    if (!readStyles(object.value("style"), kDialogStyles, where, dialog.styles))
        return false;
    // An absent caption leaves the field as it is, but a caption that is given must be a key of
    // the language's texts. The note below is taken literally and not looked up.
    if (object.contains("caption") &&
        !resolveText(object.value("caption"), where + ", caption", dialog.caption))
        return false;
    dialog.description = object.value("note").toString();

    const QJsonArray controls = object.value("controls").toArray();
    // Controls keep the order of the file.
    for (int i = 0; i < controls.size(); ++i) {
        DialogControl control;
        if (!readControl(controls.at(i), QStringLiteral("%1, control %2").arg(where).arg(i + 1),
                         control))
            return false;
        dialog.controls.append(control);
    }
    return true;
}

bool CResourceReader::readControl(const QJsonValue& value, const QString& where,
                                  DialogControl& control)
{
    const QJsonObject object = value.toObject();
    // A control id is required but may be 0, and repeated ids within a dialog are not refused.
    if (!checkKeys(object,
                   {"id", "kind", "rect", "style", "text", "string", "bitmap", "icon", "class"},
                   where) ||
        !readInt(object.value("id"), where + ", id", 0, kMaxId, control.id))
        return false;
    // From here on the place also carries the id, as in "dialog 137, control 3 (id 1001)".
    const QString at = QStringLiteral("%1 (id %2)").arg(where).arg(control.id);

    const QString kindName = object.value("kind").toString();
    bool known = false;
    for (const KindName& kind : kKinds) {
        if (kindName == QLatin1String(kind.name)) {
            control.kind = kind.kind;
            known = true;
        }
    }
    if (!known)
        return fail(at, CTexts::text("bundle.unknownKind").arg(kindName));

    const QJsonArray rect = object.value("rect").toArray();
    int r[4] = {};
    // The loop runs only for exactly four numbers; any other count falls through to the message
    // below. Left and top may be from -4096 to 4096, width and height from 0 to 4096, so [-5, 10,
    // 60, 0] is accepted.
    for (int i = 0; i < 4 && rect.size() == 4; ++i) {
        if (!readInt(rect.at(i), at + ", rect", i < 2 ? -4096 : 0, 4096, r[i]))
            return false;
    }
    if (rect.size() != 4)
        return fail(at, CTexts::text("bundle.needsRect"));
    control.rect = QRect(r[0], r[1], r[2], r[3]);

    if (!readStyles(object.value("style"), kControlStyles, at, control.styles))
        return false;
    // "text" is a key of the language's texts and "string" a number in its string table. Both
    // write control.text, so giving both would be ambiguous. With neither, the text stays as it
    // was.
    if (object.contains("text") && object.contains("string"))
        return fail(at, CTexts::text("bundle.textAndString"));
    if (object.contains("text") && !resolveText(object.value("text"), at, control.text))
        return false;
    if (object.contains("string") && !resolveString(object.value("string"), at, control.text))
        return false;

    // "bitmap" is required for this kind and refused for the others. The lookup ties the id to a
    // listed file, so a dialog cannot name a bitmap the layout does not have. The icon check below
    // follows the same rule.
    if (control.kind == ControlKind::StaticBitmap) {
        if (!readInt(object.value("bitmap"), at + ", bitmap", 1, kMaxId, control.bitmapId))
            return false;
        if (!m_contents->bitmapFiles.contains(control.bitmapId))
            return fail(
                at,
                CTexts::text("bundle.lacksBitmap").arg(control.bitmapId));
    } else if (object.contains("bitmap")) {
        return fail(at, CTexts::text("bundle.bitmapControl"));
    }
    if (control.kind == ControlKind::StaticIcon) {
        if (!readInt(object.value("icon"), at + ", icon", 1, kMaxId, control.iconId))
            return false;
        if (!m_contents->iconFiles.contains(control.iconId))
            return fail(
                at, CTexts::text("bundle.lacksIcon").arg(control.iconId));
    } else if (object.contains("icon")) {
        return fail(at, CTexts::text("bundle.iconControl"));
    }
    control.className = object.value("class").toString();
    // Equality of the two tests means a fault: a custom control without a class gives true ==
    // true, a button with a class gives false == false. An empty class counts as none.
    if ((control.kind == ControlKind::Custom) == control.className.isEmpty())
        return fail(at, CTexts::text("bundle.customClass"));
    return true;
}

// Only looks for entries too many; required ones are checked by whoever reads them. Without this a
// misspelled optional entry, such as "captoin", would be passed over in silence.
bool CResourceReader::checkKeys(const QJsonObject& object, const QStringList& allowed,
                                const QString& where)
{
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (!allowed.contains(it.key()))
            return fail(where, CTexts::text("bundle.unknownEntry").arg(it.key()));
    }
    return true;
}

bool CResourceReader::readId(const QString& key, const QString& where, int& id)
{
    bool ok = false;
    id = key.toInt(&ok);
    // Converting the number back enforces one spelling per id. "007" converts to 7 but does not
    // equal "7", so it is refused; otherwise "7" and "007" would be two entries for one id and the
    // later would replace the earlier.
    if (!ok || id < 1 || id > kMaxId || QString::number(id) != key)
        return fail(where, CTexts::text("bundle.identifier"));
    return true;
}

// Both bounds are inclusive, and an absent value fails, which makes every entry read through here
// a required one. The result is written only on success.
bool CResourceReader::readInt(const QJsonValue& value, const QString& where, int min, int max,
                              int& result)
{
    const double number = value.toDouble(-1e18);
    // The cast drops the fraction, so 3.5 becomes 3, differs and is refused, while 3.0 is accepted
    // as 3.
    if (!value.isDouble() || number != static_cast<int>(number) || number < min || number > max)
        return fail(where, CTexts::text("bundle.wholeNumber").arg(min).arg(max));
    result = static_cast<int>(number);
    return true;
}

bool CResourceReader::readStyles(const QJsonValue& value, const QStringList& known,
                                 const QString& where, QStringList& styles)
{
    // Absent styles mean none, but an explicit null is no array and is refused.
    if (value.isUndefined())
        return true;
    if (!value.isArray())
        return fail(where, CTexts::text("bundle.styles"));
    for (const QJsonValue& flag : value.toArray()) {
        // A flag that is not a string turns into an empty text, which none of the lists contains,
        // so it is refused here too.
        if (!known.contains(flag.toString()))
            return fail(where, CTexts::text("bundle.unknownStyle").arg(flag.toString()));
        // Appends to the caller's list in file order, repeats included.
        styles << flag.toString();
    }
    return true;
}

bool CResourceReader::resolveText(const QJsonValue& key, const QString& where, QString& text)
{
    const auto it = m_texts.constFind(key.toString());
    // The type is tested as well because a key that is not a string would otherwise be looked up
    // as an empty text.
    if (!key.isString() || it == m_texts.constEnd()) {
        const QString problem = CTexts::text("bundle.lacksText");
        // Both values go in with one arg() call, so a "%2" inside the key is not taken for a
        // placeholder. The message names the language file because fail() puts the file being
        // read, the layout, in front.
        return fail(where, problem.arg(key.toString(), kLanguageFile));
    }
    text = it.value();
    return true;
}

// Counterpart of resolveText() for numbered strings. It needs m_contents, so it works only during
// read() and after readLanguage().
bool CResourceReader::resolveString(const QJsonValue& id, const QString& where, QString& text)
{
    int stringId = 0;
    if (!readInt(id, where + ", string", 1, kMaxId, stringId))
        return false;
    const auto it = m_contents->strings.constFind(stringId);
    if (it == m_contents->strings.constEnd()) {
        const QString problem = CTexts::text("bundle.lacksString");
        return fail(where, problem.arg(stringId).arg(kLanguageFile));
    }
    text = it.value();
    return true;
}

// Returns false in every case, so a caller can record a fault and leave in one statement.
bool CResourceReader::fail(const QString& where, const QString& problem)
{
    // The first message wins. It comes from the innermost check and is the most exact; callers
    // further out may call fail() again without hiding it. Both formats contain a space, so a
    // recorded error is never empty and this test is reliable.
    if (m_error.isEmpty()) {
        m_error = where.isEmpty() ? QStringLiteral("%1 %2").arg(m_fileName, problem)
                                  : QStringLiteral("%1, %2: %3").arg(m_fileName, where, problem);
    }
    return false;
}
