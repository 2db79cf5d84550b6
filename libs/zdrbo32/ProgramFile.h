#pragma once

#include "DriveDatabase.h"

#include <QString>
#include <QVector>

#include <memory>

class CParameterGroup;

// One parameter record of a program file: `p` (a drive parameter: index and value) or `x`
// (described in the file itself, with its value list of `v` records).
struct CProgramRecord
{
    bool described = false; // an `x` record
    int line = 0;           // where it stands in the file
    QString indexText;      // as written ("01")
    CParameterSpec spec;    // group, index and value (defaultValue); all fields for `x`
};

struct CProgramGroup
{
    int index = 0;
    QString indexText;
    QString name;
    QVector<CProgramRecord> records;
};

struct CProgramContents
{
    QString setName;
    QVector<CProgramGroup> groups;
};

// The ".ap" program file (data/README.md, "Program file"): reading validates the whole file
// before anything is used; writing is atomic.
class CProgramFile
{
public:
    // False with *error ("FILE, line N: what is wrong") for a damaged, truncated, foreign or
    // empty file; *contents is then left empty.
    // Only a regular file up to CInputFile::kMaxBytes is read.
    static bool read(const QString& path, CProgramContents* contents, QString* error);
    // The same for bytes already in memory; name stands for the file in the messages.
    static bool parse(const QByteArray& bytes, const QString& name, CProgramContents* contents,
                      QString* error);
    // The tree as a parameter set (root named by the set name), or null on a read error.
    static std::unique_ptr<CParameterGroup> restore(const QString& path, QString* error);
    // The tree of contents already read.
    static std::unique_ptr<CParameterGroup> build(const CProgramContents& contents);
    // Writes the set name (the root's name) and every group of the root with its parameters;
    // an existing file is replaced only when everything was written.
    static bool write(CParameterGroup* root, const QString& path, QString* error);

    // The text escapes of the format: backslash, tab, line feed and carriage return.
    static QString escape(const QString& text);
    // False for a backslash that starts no escape.
    static bool unescape(const QString& text, QString* out);
};
