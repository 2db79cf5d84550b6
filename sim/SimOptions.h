#pragma once

#include <QString>
#include <QStringList>

// The command line of quillon-sim:
//   quillon-sim [--family taldor|mirelt] [--tcp HOST:PORT | --rtu DEVICE [--baud N]
//     [--parity N|E|O] [--stop 1|2]] [--node N] [--program FILE.ap] [--drop-after N]
//     [--delay-ms N] [--corrupt-every N] [--pace] [--stats FILE]
struct CSimOptions
{
    QString family = QStringLiteral("taldor");
    QString host = QStringLiteral("127.0.0.1"); // TCP, the default link
    int port = 502;                             // 0: the system picks a free port
    QString device;                             // RTU when not empty
    // The line settings default to the configuration's bus defaults (CBusSettings).
    int baud;
    char parity;
    int stopBits;
    int node = 1;
    QString program;
    int dropAfter = 0; // 0: never
    int delayMs = 0;
    int corruptEvery = 0; // 0: never
    bool pace = false;
    QString statsFile;
    bool help = false;    // --help: show helpText() and stop
    bool version = false; // --version

    CSimOptions();

    // Parses the arguments after the program name. False with a one-line *error for an
    // unknown option, a missing or bad value, or --tcp together with --rtu.
    bool parse(const QStringList& arguments, QString* error);
    static QString usage();
    // The text of --help: the usage line, every option and the exit codes.
    static QString helpText();
};
