#pragma once

#include <QString>

#include <memory>

class CTarget;

// The document as the connection sees it: the target it owns, the online flag, the result of
// the last full upload, the modified flag, its path and title (CQuillonDoc implements it).
class CConnectionDocument
{
public:
    virtual ~CConnectionDocument() = default;

    virtual CTarget* target() const = 0;
    // Replaces the target; the old one (if any) is deleted, so the caller stops it first.
    virtual void storeTarget(std::unique_ptr<CTarget> target) = 0;

    virtual int onlineFlag() const = 0;
    virtual void setOnlineFlag(int online) = 0;
    virtual int allParametersUploaded() const = 0;
    virtual void setAllParametersUploaded(int uploaded) = 0;

    virtual bool IsModified() const = 0;
    virtual void SetModifiedFlag(bool modified) = 0;
    // Saves to the current path (the document's OnSaveDocument).
    virtual bool saveToCurrentPath() = 0;
    virtual void setPathName(const QString& path) = 0;
    virtual void setTitle(const QString& title) = 0;
};
