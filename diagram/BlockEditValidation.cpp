#include "BlockEditValidation.h"

#include "drivelink/OperationValidation.h"
#include "drivelink/ParameterAccess.h"
#include "panels/UserPrompts.h"
#include "resources/ResourceIds.h"
#include "resources/ResourceLibrary.h"

namespace {

QString text(const CResourceLibrary* library, int id)
{
    if (library && library->hasString(id))
        return library->string(id);
    switch (id) {
    case ResourceId::ModeNotFound:
        return QStringLiteral("Parameter 83.01 was not found. Unable to execute operation");
    case ResourceId::ModeNotReadable:
        return QStringLiteral(
            "Could not read the value of the parameter 83.01. Unable to execute operation");
    case ResourceId::NotInEditState:
        return QStringLiteral("AP program is not in the edit state. Unable to execute operation");
    case ResourceId::InsertErasesBlock16:
        return QStringLiteral("Inserting block causes the block 16 data to be erased\n"
                              "Do you want to insert block?");
    default:
        return QStringLiteral("Unspecified error while validating block operation");
    }
}

} // namespace

bool confirmBlockOperation(CUserPrompts& prompts, QWidget* parent, const CResourceLibrary* library,
                           const CParameterAccess& access, CTarget* target, int code)
{
    const opcheck::Verdict verdict = opcheck::validateOperation(access, target, code);
    if (!verdict.allowed) {
        prompts.refusal(parent, text(library, verdict.messageId ? verdict.messageId
                                                                : ResourceId::ValidationFailed));
        return false;
    }
    if (verdict.messageId)
        return prompts.question(parent, text(library, verdict.messageId)) ==
               CUserPrompts::Answer::Yes;
    return true;
}

bool confirmOutputOperation(CUserPrompts& prompts, QWidget* parent, const CResourceLibrary* library,
                            const CParameterAccess& access, CTarget* target)
{
    if (!access.isOnline())
        return true;
    return confirmBlockOperation(prompts, parent, library, access, target, opcheck::PickOutput);
}
