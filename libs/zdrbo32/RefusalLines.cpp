/*
 * Folds lines of refused registers into ranges while keeping their order. Each line goes through
 * registerOf: a register line extends or restarts the one open run, and a line yielding 0 closes
 * it and is copied unchanged.
 */
#include "RefusalLines.h"

#include "OnlineMessages.h"

#include <QRegularExpression>

namespace refusallines {

namespace {

const QString kSeparator = QStringLiteral(": ");

} // namespace

int registerOf(const QString& line)
{
    // A folded "84.01 … 84.99" fails this anchored pattern, so folding folded lines again leaves
    // them alone.
    static const QRegularExpression number(QStringLiteral("^(\\d{1,3})\\.(\\d\\d)$"));
    const QRegularExpressionMatch m = number.match(line.left(line.indexOf(kSeparator)));
    return m.hasMatch() && line.contains(kSeparator)
               ? m.captured(1).toInt() * 100 + m.captured(2).toInt()
               : 0;
}

QStringList fold(const QStringList& lines, const GapBetween& gapBetween)
{
    QStringList folded;
    int first = 0;
    int last = 0;
    QString reason;
    // first == 0 means no run is open, so flushing twice adds nothing.
    const auto flush = [&]() {
        if (first == 0)
            return;
        QString range = COnlineMessages::registerText(first);
        if (last != first)
            range += QStringLiteral(" … ") + COnlineMessages::registerText(last);
        folded << range + kSeparator + reason;
        first = 0;
    };
    for (const QString& line : lines) {
        const int reg = registerOf(line);
        if (reg == 0) {
            flush();
            folded << line; // a summary already, or no single register's
            continue;
        }
        const QString why = line.mid(line.indexOf(kSeparator) + kSeparator.size());
        // Testing reg > last first means gapBetween gets ascending registers; a duplicate starts a
        // new run.
        if (first != 0 && why == reason && reg > last && !gapBetween(last, reg)) {
            last = reg;
            continue;
        }
        flush();
        first = last = reg;
        reason = why;
    }
    flush();
    return folded;
}

} // namespace refusallines
