#pragma once

#include <QString>

class CProgramDocument;

// The document as the connection sees it: the program it holds (the target, the online flag,
// the result of the last full upload, the modified flag) and the framework's side of it, its
// path, its title and saving to its path (CQuillonDoc implements it).
class CConnectionDocument
{
public:
    virtual ~CConnectionDocument() = default;

    virtual CProgramDocument& program() = 0;
    // Saves to the current path (the document's OnSaveDocument).
    virtual bool saveToCurrentPath() = 0;
    virtual void setPathName(const QString& path) = 0;
    virtual void setTitle(const QString& title) = 0;
};
