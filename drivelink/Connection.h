#pragma once

#include <QString>

#include <memory>

class CConfiguration;
class CConnectionDocument;
class CConnectionFrame;
class CLinkContext;
class CUserInteraction;
class CPolling;
class CTarget;
class CTargetDirector;

// Gives the document its target and moves it between empty, offline and online: the bus scan,
// the offline target of a program file, the online and offline switch with the user's consent,
// the full upload and the reaction to a lost connection. User-interface thread only; the scan and
// the full upload run as bus jobs of the context's user interaction (off this thread, with
// Cancel), the rest tells the user through the wait window what it does. The configuration may
// be null (then nothing connects); all references outlive this object.
class CConnection
{
public:
    CConnection(CConnectionFrame& frame, CPolling& polling, CConfiguration* configuration,
                const CLinkContext& context);

    // Scans and builds the target of the drive found; true when the document holds a
    // supported target afterwards. Failures show the library's message or the refusal; a
    // cancelled scan shows nothing and changes nothing.
    bool connectDrive(CConnectionDocument& document);
    // Builds the offline target of a program file (reusing the document's target of the same
    // drive), switches offline, loads the values and binds the diagram.
    bool openRestoredTarget(CConnectionDocument& document, const QString& path);
    // Online: connects. Offline: asks whether to upload everything first when ask is set
    // (Cancel there or in the upload's wait window keeps the document online). A modified program is offered for saving first; when
    // ask is set, a Yes whose save did not happen abandons the switch. False when the switch was
    // abandoned or cancelled (nothing changed, the status line included).
    bool switchOnline(CConnectionDocument& document, bool online, bool ask);
    // Reads every group of the target; true when every group was read. A cancelled upload
    // changes nothing and answers false with *cancelled set (when given).
    bool uploadAllParameters(CConnectionDocument& document, bool* cancelled = nullptr);
    // The frame's handler of the lost connection: offline without questions, then the message;
    // nothing when the document is no longer online.
    void onConnectionLost(CConnectionDocument* document);

    // A supported drive: kind 2 and the model code of the Taldor or Mirelt family.
    static bool isSupportedDrive(const CTarget* target);
    static bool isSameDrive(const CTarget* a, const CTarget* b);

private:
    CUserInteraction& user() const;
    QString text(int stringId) const;
    void replaceTarget(CConnectionDocument& document, std::unique_ptr<CTarget> target);
    void markNoFile(CConnectionDocument& document);
    // Asks whether to save a modified program (the text fits the direction of the switch);
    // false only when the user said Yes and the save did not happen.
    bool offerToSave(CConnectionDocument& document, bool leavingOnline);

    CConnectionFrame& m_frame;
    CPolling& m_polling;
    CConfiguration* m_configuration = nullptr;
    const CLinkContext& m_context;
};
