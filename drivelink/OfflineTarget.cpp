/*
 * Turns a program file into an offline target, or finds out which drive family the file belongs
 * to. Both functions restore the parameter set just to learn its name, from which drive type and
 * model number are taken. openOfflineTarget() then has the director construct the target through
 * the builder and loads the file a second time, now for its values.
 */
#include "OfflineTarget.h"

#include "model/SetName.h"
#include "resources/ResourceIds.h"
#include "texts/Texts.h"

#include "zdrbo32/DriveBuilder.h"
#include "zdrbo32/DriveDatabase.h"
#include "zdrbo32/ParameterGroup.h"
#include "zdrbo32/Target.h"
#include "zdrbo32/TargetDirector.h"

namespace {

// The numbered strings of the user's language: the open error's fallback, the unsupported drive.
QString unspecified()
{
    return CTexts::string(ResourceId::OpenFailed);
}

QString unsupported()
{
    return CTexts::string(ResourceId::DriveNotSupported);
}

// Lets each failing step store its text and return null in one statement; error may be null.
std::unique_ptr<CTarget> fail(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return nullptr;
}

} // namespace

std::unique_ptr<CTarget> openOfflineTarget(const QString& path, const QString& workingDirectory,
                                           QString* error)
{
    QString text;
    std::unique_ptr<CParameterGroup> restored = CTarget::LoadRestoredParameterSet(path, &text);
    // An error text counts as failure even if a set came back, and a missing set without a text
    // gets the general message.
    if (!text.isEmpty() || !restored)
        return fail(error, text.isEmpty() ? unspecified() : text);
    const QString name = restored->GetName();
    restored.reset();

    CDriveBuilder builder(driveTypeOfSetName(name), modelNumberOfSetName(name), workingDirectory,
                          name);
    CTargetDirector director(&builder);
    if (!director.Construct()) {
        const QString message = director.GetErrorMessage();
        return fail(error,
                    QStringLiteral("%1: %2").arg(
                        path, message.isEmpty() ? unspecified() : message));
    }
    // The builder gives up ownership here, so an early return below also destroys the target.
    std::unique_ptr<CTarget> target = builder.GetTarget();
    if (!target)
        return fail(error, QStringLiteral("%1: %2").arg(path, unspecified()));
    target->GetRootGroup()->SetTarget(target.get());
    if (target->GetDriveInfo()->GetType() != 2)
        return fail(error, QStringLiteral("%1: %2").arg(path, unsupported()));
    // Unlike the builder's messages, this text gets no path in front, because the file's own
    // message already names it.
    if (!target->LoadValues(path, &text))
        return fail(error, text.isEmpty() ? unspecified() : text);
    return target;
}

// Builds no target, and drops the file's error text: the caller sees just an empty family.
QString programFileFamily(const QString& path, const QString& workingDirectory)
{
    QString text;
    const std::unique_ptr<CParameterGroup> restored =
        CTarget::LoadRestoredParameterSet(path, &text);
    if (!text.isEmpty() || !restored)
        return QString();
    const QString name = restored->GetName();
    return CDriveDatabase::familyOf(driveTypeOfSetName(name), modelNumberOfSetName(name),
                                    workingDirectory);
}
