#include "BlockEditValidation.h"

#include "drivelink/OperationValidation.h"
#include "drivelink/ParameterAccess.h"
#include "panels/UserPrompts.h"
#include "resources/ResourceIds.h"
#include "resources/ResourceLibrary.h"
#include "texts/Texts.h"

namespace {


// A code without a text of its own is the unspecified validation error.
QString text(const CResourceLibrary* library, int id)
{
    switch (id) {
    case ResourceId::ModeNotFound:
    case ResourceId::ModeNotReadable:
    case ResourceId::NotInEditState:
    case ResourceId::InsertErasesBlock16:
        break;
    default:
        id = ResourceId::ValidationFailed;
    }
    return library ? library->string(id) : CTexts::string(id);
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
