#include "BusScan.h"

#include "OnlineMessages.h"

#include "texts/Texts.h"

#include "zdrcom32/BusMessages.h"
#include "zdrcom32/BusSettings.h"
#include "zdrcom32/ModbusPort.h"

#include <QStringList>

#include <set>

namespace {

using M = COnlineMessages;

// What asking one node gave.
enum class Outcome
{
    Found,    // *identity holds the drive
    Absent,   // no answer (*lateNode, unless -1: another node's late answer came meanwhile)
    NoDrive,  // a device answered, but no identification: *answered says what it answered
    Failed    // the scan ends with *error
};

QString answerName(const CBusError& error)
{
    return CBusMessages::exceptionName(error.exceptionCode);
}

// Report server id, or, from a device that refuses it, the identification registers.
Outcome askNode(CModbusPort& port, int node, CDriveIdentity* identity, int* lateNode,
                QString* answered, QString* error)
{
    QByteArray data;
    CBusError busError;
    if (port.reportServerId(node, &data, &busError))
        return CDriveIdentity::parse(data, node, identity, error) ? Outcome::Found
                                                                  : Outcome::Failed;
    if (busError.kind == CBusError::PortClosed) {
        *error = busError.text;
        return Outcome::Failed;
    }
    // A drive is there but its answers fail their checks or come too late: asking the other
    // nodes would only add their time-outs to the same failure.
    if (busError.kind == CBusError::Corrupted || busError.kind == CBusError::TooLate) {
        *error = M::text(M::UnusableAnswers)
                     .arg(node)
                     .arg(port.parameters().device, busError.text);
        return Outcome::Failed;
    }
    if (busError.kind != CBusError::Exception) {
        *lateNode = busError.lateNode;
        return Outcome::Absent;
    }
    // Many devices and gateways lack report server id: the identification registers tell the
    // same, but the name.
    quint16 words[CDriveIdentity::kRegisterCount] = {};
    CBusError readError;
    if (port.readRegisters(node, CDriveIdentity::kFirstRegister, CDriveIdentity::kRegisterCount,
                           words, &readError)) {
        *identity = CDriveIdentity::fromRegisters(words, node);
        return Outcome::Found;
    }
    if (readError.kind != CBusError::Exception)
        *answered = M::text(M::RefusedServerId).arg(node).arg(answerName(busError), readError.text);
    else if (readError.exceptionCode == busError.exceptionCode)
        *answered = M::text(M::RefusedIdentificationAlike).arg(node).arg(answerName(busError));
    else
        *answered = M::text(M::RefusedIdentification)
                        .arg(node)
                        .arg(answerName(busError), answerName(readError));
    return Outcome::NoDrive;
}

} // namespace

QString CBusScan::cancelledText()
{
    return CTexts::text("online.scanCancelled");
}

bool CBusScan::scan(CModbusPort& port, const CBusSettings& settings, CDriveIdentity* found,
                    QString* error, const CScanWatch* watch)
{
    const int first = settings.GetFirstNode();
    const int last = settings.GetLastNode();
    const CPortParameters::Transport transport = port.parameters().transport;
    const int lowest = CModbusPort::lowestNode(transport);
    const int highest = CModbusPort::highestNode(transport);
    if (first < lowest || last > highest || first > last) {
        *error =
            M::text(M::BadNodeRange).arg(first).arg(last).arg(lowest).arg(highest);
        return false;
    }
    const auto cancelled = [&]() {
        if (!watch || !watch->cancelled || !watch->cancelled())
            return false;
        *error = cancelledText();
        return true;
    };
    QStringList answers; // of devices that are no drive
    int lateNode = -1;   // the last node whose answer came late
    std::set<int> askedAgain; // nodes whose answers came late, each asked again once
    // A node whose answer came only after its time-out has answered now and is asked again:
    // a node that has answered gets its retries, within which a late answer is taken.
    const auto askAgain = [&](int late, Outcome* outcome) {
        if (late < first || late > last)
            return false;
        lateNode = late;
        if (!askedAgain.insert(late).second)
            return false;
        if (cancelled()) {
            *outcome = Outcome::Failed;
            return true;
        }
        int ignored = 0;
        QString answered;
        *outcome = askNode(port, late, found, &ignored, &answered, error);
        if (*outcome == Outcome::NoDrive)
            answers << answered;
        return *outcome == Outcome::Found || *outcome == Outcome::Failed;
    };
    for (int node = first; node <= last; ++node) {
        if (cancelled())
            return false;
        if (watch && watch->atNode)
            watch->atNode(node, node - first + 1, last - first + 1);
        int late = -1;
        QString answered;
        Outcome outcome = askNode(port, node, found, &late, &answered, error);
        if (outcome == Outcome::NoDrive)
            answers << answered;
        if (outcome == Outcome::Found || outcome == Outcome::Failed)
            return outcome == Outcome::Found;
        if (late >= 0 && askAgain(late, &outcome))
            return outcome == Outcome::Found;
    }
    // The last nodes' answers may still be on their way.
    if (cancelled())
        return false;
    Outcome outcome = Outcome::Absent;
    if (askAgain(port.awaitLateAnswer(), &outcome))
        return outcome == Outcome::Found;
    const QString device = port.parameters().device;
    // A drive answered, if too late to be used: that is what happened, not silence.
    if (lateNode >= 0) {
        *error = M::text(M::UnusableAnswers)
                     .arg(lateNode)
                     .arg(device, CBusMessages::text(CBusMessages::TooLate)
                                      .arg(lateNode)
                                      .arg(port.parameters().timeOutMs));
        return false;
    }
    *error = answers.isEmpty()
                 ? M::text(M::NoDriveAnswered).arg(device).arg(first).arg(last)
                 : M::text(M::NoDriveFound).arg(device).arg(first).arg(last).arg(
                       answers.join(QStringLiteral("; ")));
    return false;
}
