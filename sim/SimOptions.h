#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The command line of quillon-sim:
//   quillon-sim [--family taldor|mirelt] [--tcp HOST:PORT | --rtu DEVICE [--baud N]
//     [--parity N|E|O] [--stop 1|2]] [--node LIST] [--program FILE.ap] [--drop-after N]
//     [--delay-ms N] [--corrupt-every N] [--pace] [--idle-timeout S] [--stats FILE]
//     [--trace FILE] [--verbose]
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
    // The nodes served (Modbus addresses, TCP unit identifiers), ascending: one drive each.
    QList<int> nodes{1};
    QString program;
    int dropAfter = 0; // 0: never
    int delayMs = 0;
    int corruptEvery = 0; // 0: never
    bool pace = false;
    // TCP: a connection that neither sends a request nor waits for an answer this long is
    // closed, so that forgotten clients do not hold descriptors for ever; 0: never.
    int idleTimeoutS = 60;
    QString statsFile;
    QString traceFile;
    bool verbose = false; // the debug messages of every quillon.* logging category
    bool help = false;    // --help: show helpText() and stop
    bool version = false; // --version

    CSimOptions();

    // Parses the arguments after the program name. False with a one-line *error for an
    // unknown option, a missing or bad value, or --tcp together with --rtu.
    bool parse(const QStringList& arguments, QString* error);
    static QString usage();
    // "3", "1,3,7", "1-4" or "1-4,9": the nodes 1 … 247, ascending, each once; false for
    // anything else.
    static bool parseNodes(const QString& text, QList<int>* nodes);
    // The text of --help: the usage line, every option and the exit codes.
    static QString helpText();
};
