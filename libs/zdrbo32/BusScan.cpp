#include "BusScan.h"

#include "OnlineMessages.h"

#include "texts/Texts.h"

#include "zdrcom32/BusSettings.h"
#include "zdrcom32/ModbusPort.h"

QString CBusScan::cancelledText()
{
    return CTexts::text("online.scanCancelled");
}

bool CBusScan::scan(CModbusPort& port, const CBusSettings& settings, CDriveIdentity* found,
                    QString* error, const CScanWatch* watch)
{
    const int first = settings.GetFirstNode();
    const int last = settings.GetLastNode();
    if (first < 1 || last > 247 || first > last) {
        *error = COnlineMessages::text(COnlineMessages::BadNodeRange).arg(first).arg(last);
        return false;
    }
    for (int node = first; node <= last; ++node) {
        if (watch && watch->cancelled && watch->cancelled()) {
            *error = cancelledText();
            return false;
        }
        if (watch && watch->atNode)
            watch->atNode(node, node - first + 1, last - first + 1);
        QByteArray data;
        CBusError busError;
        if (!port.reportServerId(node, &data, &busError)) {
            if (busError.kind == CBusError::PortClosed) {
                *error = busError.text;
                return false;
            }
            // A drive is there but its answers fail their checks or come too late: asking
            // the other nodes would only add their time-outs to the same failure.
            if (busError.kind == CBusError::Corrupted || busError.kind == CBusError::TooLate) {
                *error = COnlineMessages::text(COnlineMessages::UnusableAnswers)
                             .arg(node)
                             .arg(port.parameters().device, busError.text);
                return false;
            }
            continue;
        }
        return CDriveIdentity::parse(data, node, found, error);
    }
    *error = COnlineMessages::text(COnlineMessages::NoDriveAnswered)
                 .arg(port.parameters().device)
                 .arg(first)
                 .arg(last);
    return false;
}
