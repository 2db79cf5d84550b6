#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <vector>

class CConfiguration;
class CConnection;
class CLinkContext;
class CParameter;
class CProgramDiagram;
class CProgramDocument;
class CTarget;

// The program's two directions between the diagram and a target: binding every control of the
// diagram to its parameters of the current target (shown as uploading), the Upload command that
// re-reads them from the drive, and Download All and Download Application, which write an
// offline program to the drive on the bus. The program itself is never copied into the editor.
// User-interface thread only. Upload and the downloads run their bus work as bus jobs (the
// context's runJob): the scan and an upload stop at once on Cancel and change nothing, a
// download stops between two groups and then says which groups the drive holds.
class CProgramTransfer
{
public:
    // The AP control commands' references, replaced at every binding (83.01, 83.02, 83.03,
    // 83.05, 83.06 and 84.03); they point into the current target's tree, owned by it.
    struct CommandReferences
    {
        CParameter* mode = nullptr;
        CParameter* command = nullptr;
        CParameter* operand = nullptr;
        CParameter* passCode = nullptr;
        CParameter* breakpoint = nullptr;
        CParameter* currentBlock = nullptr;
    };

    // connection, configuration and context outlive the transfer; the configuration gives the
    // bus settings and working directory of the transfers, the context the texts, the wait
    // window and the messages. Without a connection (a diagram drawn for a file) binding works
    // and Upload and the Downloads find no drive.
    CProgramTransfer(CConnection* connection, CConfiguration* configuration,
                     const CLinkContext& context);

    // Called while binding, once the target's program groups are read: the status panel looks
    // up 84.01 and 84.02 for its polling.
    void setStatusRegistration(std::function<void(CTarget*)> registration)
    {
        m_statusRegistration = std::move(registration);
    }

    // Binds the diagram to the document's target (document may be null); true when every step
    // succeeded, else the error list has been shown.
    bool bindProgram(CProgramDiagram& view, CProgramDocument* document);
    void unbindProgram(CProgramDiagram& view);
    const CommandReferences& commandReferences() const { return m_references; }

    // The Drive menu's Upload, Download All and Download Application. Each answers whether it
    // did all it set out to do (false also when it stopped before touching the drive).
    bool uploadCommand(CProgramDiagram& view, CProgramDocument& document);
    bool downloadAllCommand(CProgramDiagram* view, CProgramDocument* document);
    bool downloadApplicationCommand(CProgramDiagram* view, CProgramDocument* document);

private:
    enum class Scope
    {
        All,
        Application
    };
    bool download(CProgramDiagram* view, CProgramDocument* document, Scope scope);
    bool noDriveFound();
    // Online binding: the program's groups and what else the diagram shows, read at once.
    bool readShownParameters(CProgramDiagram& view, CTarget& target) const;
    void showWait(int stringId) const;
    // "83, 84, 85".
    static QString groupList(const std::vector<int>& groups);

    CConnection* m_connection = nullptr;
    CConfiguration* m_configuration = nullptr;
    const CLinkContext& m_context;
    std::function<void(CTarget*)> m_statusRegistration;
    CommandReferences m_references;
};
