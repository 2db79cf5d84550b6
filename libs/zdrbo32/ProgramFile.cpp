/*
 * Converts a parameter tree to and from a tab-separated UTF-8 text. On reading, CProgramReader
 * checks the lines one by one and fills a CProgramContents, from which build makes the groups and
 * parameters; write checks the tree while it collects the records in one string and then hands
 * that to the output file. The order is a version line, a set line, groups with their p and x
 * records, v lines directly after an x, and an end line with the record count.
 */
#include "ProgramFile.h"

#include "DataType.h"
#include "OutputFile.h"
#include "InputFile.h"
#include "LibraryMessages.h"
#include "NumberText.h"
#include "Parameter.h"
#include "ParameterGroup.h"
#include "zdrcom32/Logging.h"

#include <QLocale>
#include <QStringDecoder>

#include <cmath>
#include <initializer_list>
#include <map>
#include <set>
#include <vector>

namespace {

using M = CLibraryMessages;

// Parses the lines of one file; the first failure stops it with "FILE, line N: what".
class CProgramReader
{
public:
    // The contents are filled while the lines are read, so after a failure they are incomplete and
    // must be thrown away.
    CProgramReader(const QString& path, CProgramContents* out) : m_path(path), m_out(out) {}

    bool run(const QByteArray& bytes);
    QString error() const { return m_error; }

private:
    // Returns false in every case, so that a check can report and leave in one return statement.
    bool fail(const QString& what)
    {
        m_error = M::text(M::FileLine).arg(m_path).arg(m_line).arg(what);
        return false;
    }
    bool record(const QStringList& f);
    // count includes the record kind in the first field.
    bool expect(const QStringList& f, int count);
    // Both limits belong to the allowed range; *out is set only on success.
    bool integer(const QString& text, const char* what, int low, int high, int* out);
    bool real(const QString& text, const char* what, double* out);
    bool text(const QString& escaped, QString* out);
    bool parameter(const QStringList& f, bool described);
    bool value(const QStringList& f);

    QString m_path;
    CProgramContents* m_out;
    int m_line = 0;
    QString m_error;
    bool m_headerSeen = false;
    bool m_setSeen = false;
    bool m_endSeen = false;
    bool m_valuesAllowed = false; // right after an `x` record or its `v` records
    // Counts p and x records, not v lines, for comparison with the end line.
    int m_records = 0;
    // Maps a register to the line that first used it, which the duplicate message names.
    std::map<int, int> m_registerLines;
    std::set<int> m_groups;
};

bool CProgramReader::run(const QByteArray& bytes)
{
    if (bytes.trimmed().isEmpty()) {
        m_error = M::text(M::FileEmpty).arg(m_path);
        return false;
    }
    // Splitting before decoding works because the byte of a line feed never occurs inside a longer
    // UTF-8 sequence; a decoding error can then be tied to its line.
    const QList<QByteArray> lines = bytes.split('\n');
    for (int i = 0; i < lines.size(); ++i) {
        m_line = i + 1;
        QStringDecoder decoder(QStringDecoder::Utf8);
        QString line = decoder(lines[i]);
        // Undecodable bytes before the header mean that this is some other kind of file; after it
        // they are a damaged line of a program file.
        if (decoder.hasError())
            return m_headerSeen ? fail(M::text(M::LineNotUtf8))
                                : (m_error = M::text(M::NotProgramFile).arg(m_path), false);
        // Accepts files whose lines end in CR LF.
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        // Empty lines are allowed anywhere, even after the end record, where the last line feed
        // leaves an empty piece. They still count in the line numbers.
        if (line.isEmpty())
            continue;
        if (m_endSeen)
            return fail(M::text(M::LineAfterEnd));
        if (!record(line.split(QLatin1Char('\t'))))
            return false;
    }
    // Without an end record the file was cut off, even if every line so far was valid.
    if (!m_endSeen) {
        m_error = M::text(M::FileTruncated).arg(m_path).arg(lines.size());
        return false;
    }
    return true;
}

bool CProgramReader::expect(const QStringList& f, int count)
{
    if (f.size() == count)
        return true;
    // The message counts the fields after the record kind: a p record with one field missing gives
    // 2 expected and 1 found.
    return fail(M::text(M::LineFieldCount).arg(f[0]).arg(count - 1).arg(f.size() - 1));
}

bool CProgramReader::integer(const QString& text, const char* what, int low, int high, int* out)
{
    bool ok = false;
    // Read as 64 bits so that a number such as 5000000000 is reported as out of range and not as
    // unreadable.
    const qint64 v = text.toLongLong(&ok);
    // Qt's conversion ignores spaces around a number, so they are refused separately.
    if (!ok || text != text.trimmed())
        return fail(M::text(M::LineBadNumber).arg(QLatin1String(what), text));
    if (v < low || v > high)
        return fail(M::text(M::LineOutOfRange).arg(QLatin1String(what)).arg(v).arg(low).arg(high));
    *out = int(v);
    return true;
}

bool CProgramReader::real(const QString& text, const char* what, double* out)
{
    bool ok = false;
    const double v = text.toDouble(&ok);
    if (!ok || !std::isfinite(v) || text != text.trimmed())
        return fail(M::text(M::LineBadNumber).arg(QLatin1String(what), text));
    *out = v;
    return true;
}

bool CProgramReader::text(const QString& escaped, QString* out)
{
    if (!CProgramFile::unescape(escaped, out))
        return fail(M::text(M::LineBadEscape));
    return true;
}

bool CProgramReader::record(const QStringList& f)
{
    const QString& kind = f[0];
    // The first line that is not empty must be the header. A different kind is reported for the
    // file as a whole, without a line number.
    if (!m_headerSeen) {
        if (kind != QLatin1String("quillon-ap")) {
            m_error = M::text(M::NotProgramFile).arg(m_path);
            return false;
        }
        if (!expect(f, 2))
            return false;
        if (f[1] != QLatin1String("1"))
            return fail(M::text(M::LineVersion).arg(f[1]));
        m_headerSeen = true;
        return true;
    }
    // The permission is taken and cleared for every record, so anything but an x or another v ends
    // the run of list values.
    const bool afterX = m_valuesAllowed;
    m_valuesAllowed = false;
    if (kind == QLatin1String("set")) {
        if (m_setSeen)
            return fail(M::text(M::LineSecondSetName));
        if (!m_out->groups.isEmpty())
            return fail(M::text(M::LineNoSetName));
        if (!expect(f, 2) || !text(f[1], &m_out->setName))
            return false;
        m_setSeen = true;
        return true;
    }
    if (kind == QLatin1String("group")) {
        if (!m_setSeen)
            return fail(M::text(M::LineNoSetName));
        CProgramGroup g;
        if (!expect(f, 3) || !integer(f[1], "group index", 1, 655, &g.index) ||
            !text(f[2], &g.name))
            return false;
        // insert reports false for an index already present, so a group cannot be continued
        // further down the file.
        if (!m_groups.insert(g.index).second)
            return fail(M::text(M::LineDuplicateGroup).arg(g.index));
        // Made from the number and not copied from the field, so that "7" and "07" give the same
        // index text.
        g.indexText = indexText(g.index);
        m_out->groups.push_back(g);
        return true;
    }
    if (kind == QLatin1String("p") || kind == QLatin1String("x")) {
        // parameter works on the last group and relies on there being one.
        if (m_out->groups.isEmpty())
            return fail(M::text(M::LineBeforeGroup).arg(kind));
        return parameter(f, kind == QLatin1String("x"));
    }
    if (kind == QLatin1String("v")) {
        if (!afterX)
            return fail(M::text(M::LineValueWithoutX));
        // Given again for the next line, since an x record may have several values.
        m_valuesAllowed = true;
        return value(f);
    }
    if (kind == QLatin1String("end")) {
        int count = 0;
        if (!expect(f, 2) || !integer(f[1], "count", 0, 1000000, &count))
            return false;
        // Catches lines lost from the middle of a file whose end is intact.
        if (count != m_records)
            return fail(M::text(M::LineCountMismatch).arg(count).arg(m_records));
        // A header followed directly by an end record with count 0 would otherwise pass without a
        // set name.
        if (!m_setSeen)
            return fail(M::text(M::LineNoSetName));
        m_endSeen = true;
        return true;
    }
    return fail(M::text(M::LineUnknownRecord).arg(kind));
}

bool CProgramReader::parameter(const QStringList& f, bool described)
{
    CProgramGroup& g = m_out->groups.last();
    CProgramRecord r;
    r.described = described;
    r.line = m_line;
    CParameterSpec& s = r.spec;
    s.group = g.index;
    int value = 0;
    // Both kinds start with index and value; an x has seven more fields. The value is the unsigned
    // word, so -1 stands in the file as 65535.
    if (!expect(f, described ? 10 : 3) || !integer(f[1], "index", 1, 99, &s.index) ||
        !integer(f[2], "value", 0, 65535, &value))
        return false;
    s.defaultValue = quint16(value);
    r.indexText = indexText(s.index);
    if (described) {
        if (!integer(f[3], "type code", 0, 255, &s.typeCode) ||
            !integer(f[4], "data type", 1, 8, &s.dataType) || !real(f[5], "min", &s.minimum) ||
            !real(f[6], "max", &s.maximum) || !integer(f[7], "decimals", 0, 9, &s.decimals) ||
            !text(f[8], &s.unit) || !text(f[9], &s.name))
            return false;
        // A number from 1 to 8 may still be a type that dataTypeRange does not know; it gets the
        // same message as one outside the limits.
        if (!dataTypeRange(s.dataType).known)
            return fail(M::text(M::LineOutOfRange)
                            .arg(QLatin1String("data type"))
                            .arg(s.dataType)
                            .arg(1)
                            .arg(8));
        // Equal limits are allowed, among them 0 and 0, which CParameter takes as no range given.
        if (s.minimum > s.maximum)
            return fail(M::text(M::LineMinAboveMax).arg(f[5], f[6]));
        // Opens the way for v lines directly below this x; a p record leaves it closed.
        m_valuesAllowed = true;
    }
    const int reg = s.registerNumber();
    // Registers are compared over the whole file, not just within the group.
    auto seen = m_registerLines.find(reg);
    if (seen != m_registerLines.end())
        return fail(M::text(M::LineDuplicateRegister).arg(reg).arg(seen->second));
    m_registerLines[reg] = m_line;
    g.records.push_back(r);
    ++m_records;
    return true;
}

bool CProgramReader::value(const QStringList& f)
{
    CValueListEntry e;
    // The limits take in both the signed and the unsigned form of a word, as CParameter's lookup
    // does.
    if (!expect(f, 3) || !integer(f[1], "list value", -32768, 65535, &e.value) ||
        !text(f[2], &e.text))
        return false;
    // The last record exists and is the x this value belongs to, because record lets a v through
    // only after an x or its values.
    QVector<CValueListEntry>& list = m_out->groups.last().records.last().spec.valueList;
    for (const CValueListEntry& other : list)
        if (other.value == e.value)
            return fail(M::text(M::LineDuplicateValue).arg(e.value));
    list.push_back(e);
    return true;
}

QString number(double value)
{
    // Gives the fewest digits that read back as the same double, so limits survive saving and
    // loading: 0.1 is written as "0.1".
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

// Appends one record: its fields separated by tabs, then the line's end.
void appendRecord(QString* text, std::initializer_list<QStringView> fields)
{
    bool first = true;
    for (const QStringView field : fields) {
        if (!first)
            *text += QLatin1Char('\t');
        *text += field;
        first = false;
    }
    *text += QLatin1Char('\n');
}

// The registers written so far, one flag each: a group index is at most 655 and a parameter
// index at most 99, so every register that passes the checks is below 65600.
using WrittenRegisters = std::vector<bool>;
// That is 65600 flags, and the highest register, 655 * 100 + 99 = 65599, is the last of them.
constexpr int kRegisterLimit = 656 * 100;

// Writes the records of one group; false with *error for a tree the format cannot hold.
bool writeGroup(CParameterGroup* group, QString* text, int* count, WrittenRegisters* registers,
                QString* error)
{
    bool isNumber = false;
    const int groupIndex = group->GetIndex().toInt(&isNumber);
    // The same limits as in the reader, so that a saved file can be loaded again; they also bound
    // the flag lookup below.
    if (!isNumber || groupIndex < 1 || groupIndex > 655) {
        *error = M::text(M::SaveBadIndex).arg(group->GetIndex());
        return false;
    }
    // The temporary strings live until the end of this statement, which is long enough for
    // appendRecord; a list of views kept beyond it would dangle.
    appendRecord(text, {u"group", group->GetIndex(), CProgramFile::escape(group->GetName())});
    for (CParameterSet* child : *group->GetChildren()) {
        // The format has one level of groups, so a group inside a group cannot be stored.
        if (child->IsGroup()) {
            *error = M::text(M::ParameterNotInGroup).arg(child->GetName());
            return false;
        }
        auto* p = static_cast<CParameter*>(child);
        const int index = p->GetIndex().toInt(&isNumber);
        if (!isNumber || index < 1 || index > 99) {
            *error = M::text(M::SaveBadIndex).arg(p->GetIndex());
            return false;
        }
        // The file holds only the two indexes, so the register must follow from them: group 84
        // with index 09 has to be 8409.
        if (p->GetRegister() != groupIndex * 100 + index) {
            *error = M::text(M::SaveRegisterMismatch)
                         .arg(p->GetRegister())
                         .arg(group->GetIndex(), p->GetIndex());
            return false;
        }
        // This is a proxy for one bit of the vector, so the assignment further down marks the
        // register in *registers.
        std::vector<bool>::reference written = (*registers)[size_t(p->GetRegister())];
        if (written) {
            *error = M::text(M::SaveDuplicateRegister).arg(p->GetRegister());
            return false;
        }
        written = true;
        // Always two digits: 9 gives "09" and 42 gives "42".
        const QChar idx[2] = {QLatin1Char(char('0' + index / 10)),
                              QLatin1Char(char('0' + index % 10))};
        ++*count;
        // For a drive parameter the value is enough, and a secret is replaced by 0; others need
        // their full description to be rebuilt from the file alone.
        if (p->IsDriveParameter()) {
            const int value = p->IsSecret() ? 0 : p->GetValue();
            appendRecord(text, {u"p", QStringView(idx, 2), QString::number(value)});
            continue;
        }
        appendRecord(text, {u"x", QStringView(idx, 2), QString::number(p->GetValue()),
                            QString::number(p->GetType()), QString::number(p->GetDataType()),
                            number(p->GetMinValue()), number(p->GetMaxValue()),
                            QString::number(p->GetDecimals()), CProgramFile::escape(p->GetUnit()),
                            CProgramFile::escape(p->GetName())});
        // The entries must follow their x directly, as the reader accepts them nowhere else.
        for (const CValueListEntry& e : p->GetValueList())
            appendRecord(text, {u"v", QString::number(e.value), CProgramFile::escape(e.text)});
    }
    return true;
}

} // namespace

bool CProgramFile::read(const QString& path, CProgramContents* contents, QString* error)
{
    *contents = CProgramContents();
    QByteArray bytes;
    // parse runs only if the bytes could be read; either step leaves its own text in *error.
    const bool read = CInputFile::read(path, &bytes, error) && parse(bytes, path, contents, error);
    qCDebug(logFiles).noquote() << "program file" << path
                                << (read ? QStringLiteral("read") : QStringLiteral("refused: ") +
                                                                        (error ? *error : QString()));
    return read;
}

bool CProgramFile::parse(const QByteArray& bytes, const QString& name, CProgramContents* contents,
                         QString* error)
{
    *contents = CProgramContents();
    // Parsed into a separate object, so the caller gets the complete contents or empty ones, never
    // a part.
    CProgramContents parsed;
    CProgramReader reader(name, &parsed);
    if (!reader.run(bytes)) {
        *error = reader.error();
        return false;
    }
    *contents = parsed;
    return true;
}

std::unique_ptr<CParameterGroup> CProgramFile::restore(const QString& path, QString* error)
{
    CProgramContents contents;
    if (!read(path, &contents, error))
        return nullptr;
    return build(contents);
}

std::unique_ptr<CParameterGroup> CProgramFile::build(const CProgramContents& contents)
{
    // The root gets no target here, so Read and Write on the restored tree succeed locally until
    // SetTarget is called.
    auto root = std::make_unique<CParameterGroup>(nullptr, contents.setName, QString());
    for (const CProgramGroup& g : contents.groups) {
        auto* group = new CParameterGroup(root.get(), g.name, g.indexText);
        // From here on the root owns the group and frees it with the tree.
        root->AddChild(group);
        for (const CProgramRecord& r : g.records) {
            CParameterSpec spec = r.spec;
            if (!r.described)
                spec.dataType = 4; // the file tells no more of a drive parameter
            // A p record becomes a drive parameter and an x record a local one, the reverse of the
            // choice made in writeGroup.
            group->AddChild(new CParameter(group, spec, !r.described));
        }
    }
    return root;
}

bool CProgramFile::write(CParameterGroup* root, const QString& path, QString* error)
{
    if (!root) {
        *error = M::text(M::NoRoot);
        return false;
    }
    QString text;
    text.reserve(16 * 1024);
    appendRecord(&text, {u"quillon-ap", u"1"});
    appendRecord(&text, {u"set", escape(root->GetName())});
    int count = 0;
    // One set of flags for the whole file, so a register repeated in another group is noticed too.
    WrittenRegisters registers(kRegisterLimit, false);
    for (CParameterSet* child : *root->GetChildren()) {
        // Every parameter record needs a group line before it, so a parameter directly under the
        // root cannot be saved.
        if (!child->IsGroup()) {
            *error = M::text(M::ParameterNotInGroup).arg(child->GetName());
            return false;
        }
        if (!writeGroup(static_cast<CParameterGroup*>(child), &text, &count, &registers, error))
            return false;
    }
    appendRecord(&text, {u"end", QString::number(count)});

    // The text is complete by now; a tree that was refused above has not touched the file.
    if (!COutputFile::writeFile(path, text.toUtf8(), error)) {
        qCDebug(logFiles).noquote() << "program file" << path << "not written:"
                                    << (error ? *error : QString());
        return false;
    }
    qCDebug(logFiles).noquote() << "program file" << path << "written," << count << "parameters";
    return true;
}

QString CProgramFile::escape(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        // Tabs and line feeds separate fields and records, and the reader drops a carriage return
        // at a line's end, so none may appear raw in a text. The backslash is doubled to keep a
        // typed backslash and t apart from a tab.
        switch (c.unicode()) {
        case '\\':
            out += QLatin1String("\\\\");
            break;
        case '\t':
            out += QLatin1String("\\t");
            break;
        case '\n':
            out += QLatin1String("\\n");
            break;
        case '\r':
            out += QLatin1String("\\r");
            break;
        default:
            out += c;
        }
    }
    return out;
}

bool CProgramFile::unescape(const QString& text, QString* out)
{
    // Collected separately, so *out keeps its old text when an escape is refused.
    QString result;
    result.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        if (text[i] != QLatin1Char('\\')) {
            result += text[i];
            continue;
        }
        // Steps to the character after the backslash; a backslash at the very end has none and is
        // an error.
        if (++i >= text.size())
            return false;
        switch (text[i].unicode()) {
        case '\\':
            result += QLatin1Char('\\');
            break;
        case 't':
            result += QLatin1Char('\t');
            break;
        case 'n':
            result += QLatin1Char('\n');
            break;
        case 'r':
            result += QLatin1Char('\r');
            break;
        // Other letters after a backslash are refused, since escape does not produce them.
        default:
            return false;
        }
    }
    *out = result;
    return true;
}
