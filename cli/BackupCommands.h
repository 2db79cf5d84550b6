#pragma once

class CCliContext;

// quillon-cli backup [BUS] DIR: every drive that answers in the node range is uploaded to DIR,
// one file a node ("node003-Taldor400.ap"), listed in DIR/manifest.json with its node, drive
// title, file, SHA-256 and time. Exit 0 when at least one drive was saved, 1 when none
// answered or the link failed, 2 for a bad argument or a file that cannot be written.
int runBackup(CCliContext& context);

// quillon-cli verify [BUS] DIR: each drive of DIR/manifest.json compared with its file as
// diff compares them, one line a node. Exit 0 when all are equal, 1 when any differs or is
// missing (or its file no longer matches its SHA-256), 2 for a bad argument or manifest.
int runVerify(CCliContext& context);
