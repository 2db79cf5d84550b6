#pragma once

class CParameterAccess;
class CResourceLibrary;
class CTarget;
class CUserPrompts;
class QWidget;

// The caller's side of the block operation check (opcheck::validateOperation): a refusal is
// shown with a stop icon (its message, or "Unspecified error while validating block
// operation"), a warning is asked as a Yes/No question. True when the operation may run.
// library may be null (the English texts are used); prompts ask and show.
bool confirmBlockOperation(CUserPrompts& prompts, QWidget* parent, const CResourceLibrary* library,
                           const CParameterAccess& access, CTarget* target, int code);
// The output control's row-1 check: offline always allowed, online as above.
bool confirmOutputOperation(CUserPrompts& prompts, QWidget* parent, const CResourceLibrary* library,
                            const CParameterAccess& access, CTarget* target);
