#pragma once

#include <QStringList>

#include <functional>
#include <vector>

class CParameter;
class CTarget;

// The download of a program into the drive, shared by the editor's Download All and Download
// Application and by quillon-cli download: the edit-mode rule and the writes. The caller has
// the values to send in a target linked to the drive (its own or a linked copy of a file's).
namespace programdownload {

enum class Scope
{
    All,        // every writable drive parameter
    Application // the application groups only (19, 83 … 86)
};

// Sets the stored 83.01 to edit when the download needs it (the drive takes blocks, time level
// and output signals only in edit); the local value only. True when it was changed, which the
// user is told after the download.
bool putInEditMode(CParameter& mode);

// Writes the linked target's values to the drive. All: as the target's DownloadAll. Application:
// the writable values of the application groups without the action registers (83.02, 83.05),
// 83.01 first and on its own, so that the drive is in edit before the program arrives, then
// read back, since a write answer does not echo the values. Every value the drive refused or
// did not take is a line of *refused ("84.04: reason"); true when there is none.
//
// When the link is lost part-way, *loss (when given) says so and which AP mode the drive was
// left in: the drive then holds part of the download, which has to be done again.
//
// Nothing is written to a drive that will refuse the program: before the first write the AP
// status (84.01) is read, and a protected program, a drive that cannot be read or one that does
// not take the edit mode the download asks for stops it with the reason; *loss then says
// nothingWritten.
struct CLinkLoss
{
    bool lost = false;
    int modeLeft = -1;           // the 83.01 the drive took; -1 when it took none or is not known
    bool nothingWritten = false; // stopped before anything was written: the drive is unchanged
};
// gate (null: none) is asked before each group's values are sent, with the groups in the order
// they are sent and the index of the next; false stops the download between groups, never
// inside one (COnlineTarget::DownloadGroups). What was sent is still read back and reported.
using DownloadGate = std::function<bool(const std::vector<int>& groups, size_t next)>;
// A download puts the drive in Edit mode first and leaves it there; a drive found in Edit mode
// (its 83.01 as last read into the target) may hold a download that did not finish. The text
// to tell the user then, what it means and what to do; empty when the drive is not in edit.
QString unfinishedNotice(CTarget& target);

bool write(CTarget& linked, Scope scope, QStringList* refused, CLinkLoss* loss = nullptr,
           const DownloadGate& gate = nullptr);

} // namespace programdownload
