#pragma once

class CCliContext;

// The structural edits of quillon-cli, on a program file or (--online [BUS]) on the drive,
// built on the model's edit rules that the editor's dialogs use and refusing what they refuse.
// A refused edit exits 2 with one line and changes nothing in the file or the drive. Every
// command takes --description FILE (and --language 0|1) like program.

// insert FILE.ap|--online [BUS] (--before N | --after N) [--type T] [--yes]
int runInsert(CCliContext& context);
// remove FILE.ap|--online [BUS] N
int runRemove(CCliContext& context);
// type FILE.ap|--online [BUS] N T
int runType(CCliContext& context);
// connect FILE.ap|--online [BUS] N K (--parameter REG [--bit B] [--inverted] | --constant V |
//         --advanced V [--bit B] [--inverted] | --undefined)
int runConnect(CCliContext& context);
// output FILE.ap|--online [BUS] N (--parameter REG [--inverted] | --advanced V [--inverted] |
//        --undefined)
int runOutput(CCliContext& context);
