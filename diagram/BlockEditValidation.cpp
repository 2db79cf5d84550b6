/*
 * Turns the verdict of opcheck::validateOperation() into a refusal, a question or a silent
 * go-ahead, which the block dialog and the output control obtain before they edit.
 */
#include "BlockEditValidation.h"

#include "drivelink/OperationValidation.h"
#include "drivelink/ParameterAccess.h"
#include "panels/UserPrompts.h"
#include "resources/ResourceIds.h"
#include "resources/ResourceLibrary.h"
#include "texts/Texts.h"

namespace {

QString text(const CResourceLibrary* library, int id)
{
    return library ? library->string(id) : CTexts::string(id);
}

} // namespace

bool confirmBlockOperation(CUserPrompts& prompts, QWidget* parent, const CResourceLibrary* library,
                           const CParameterAccess& access, CTarget* target, int code)
{
    const opcheck::Verdict verdict = opcheck::validateOperation(access, target, code);
    const int message = opcheck::shownMessage(verdict);
    // The refusal comes first, because its message must not be put as a question that Yes could
    // override.
    if (!verdict.allowed) {
        prompts.refusal(parent, text(library, message));
        return false;
    }
    // Message 0 means there is nothing to ask, so the operation runs without a prompt.
    if (message)
        return prompts.question(parent, text(library, message)) == CUserPrompts::Answer::Yes;
    return true;
}

bool confirmOutputOperation(CUserPrompts& prompts, QWidget* parent, const CResourceLibrary* library,
                            const CParameterAccess& access, CTarget* target)
{
    // Offline the check is skipped entirely, so no prompt appears.
    if (!access.isOnline())
        return true;
    return confirmBlockOperation(prompts, parent, library, access, target, opcheck::PickOutput);
}
