// The yardstick of a QtCore program's start: it loads QtCore (and what QtCore loads), prints one
// line through QTextStream and exits, so that its time is what any command built on QtCore pays
// before doing anything.

#include <QString>
#include <QTextStream>

int main()
{
    QTextStream out(stdout);
    out << QStringLiteral("started\n");
    return 0;
}
