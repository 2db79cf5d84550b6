#include "Logging.h"

Q_LOGGING_CATEGORY(logBus, "quillon.bus", QtInfoMsg)
Q_LOGGING_CATEGORY(logPolling, "quillon.polling", QtInfoMsg)
Q_LOGGING_CATEGORY(logTransfer, "quillon.transfer", QtInfoMsg)
Q_LOGGING_CATEGORY(logFiles, "quillon.files", QtInfoMsg)
Q_LOGGING_CATEGORY(logSim, "quillon.sim", QtInfoMsg)

namespace QuillonLogging {

void setVerbose()
{
    // The rules of QT_LOGGING_RULES are applied after these, so they keep the last word.
    QLoggingCategory::setFilterRules(QStringLiteral("quillon.*.debug=true"));
}

QString describeRequest(const QByteArray& pdu)
{
    const auto byte = [&pdu](int i) { return i < pdu.size() ? int(quint8(pdu.at(i))) : 0; };
    const int function = byte(0);
    QString text = QStringLiteral("function %1").arg(function);
    if (pdu.size() >= 3)
        text += QStringLiteral(" address %1").arg(byte(1) << 8 | byte(2));
    // Reads (3) and multiple writes (16) carry a count next; a single write (6) its value.
    if ((function == 3 || function == 16) && pdu.size() >= 5)
        text += QStringLiteral(" count %1").arg(byte(3) << 8 | byte(4));
    return text;
}

} // namespace QuillonLogging
