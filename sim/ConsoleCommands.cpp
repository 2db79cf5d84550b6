/*
 * Turns one line of text into a read or a write of a drive register. The register must exist in
 * the store before a value is looked at, and a successful write runs on into the same read that
 * get uses, so both answer in one form. Each refusal returns false with its own text.
 */
#include "ConsoleCommands.h"

#include "ModbusException.h"
#include "SimulatedDrive.h"

#include "texts/Texts.h"

#include <QStringList>

bool CConsoleCommands::parseRegister(const QString& text, int* registerNumber)
{
    bool ok = false;
    const int dot = int(text.indexOf(QLatin1Char('.')));
    if (dot < 0) {
        *registerNumber = text.toInt(&ok);
        return ok && *registerNumber > 0;
    }
    bool indexOk = false;
    // The part after the dot is a whole number, not a fraction: 13.01 and 13.1 both give 1301,
    // while 13.10 gives 1310.
    const int group = text.left(dot).toInt(&ok);
    const int index = text.mid(dot + 1).toInt(&indexOk);
    *registerNumber = group * 100 + index;
    return ok && indexOk && group > 0 && index >= 0 && index < 100;
}

QString CConsoleCommands::displayText(int r)
{
    return QStringLiteral("%1.%2").arg(r / 100).arg(r % 100, 2, 10, QLatin1Char('0'));
}

bool CConsoleCommands::execute(const QString& line, QString* answer)
{
    const QStringList words = line.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.isEmpty()) {
        *answer = QString();
        return true;
    }
    const QString verb = words[0].toLower();
    // A known verb with the wrong number of words counts as an unknown command.
    const bool set = verb == QLatin1String("set") && words.size() == 3;
    const bool get = verb == QLatin1String("get") && words.size() == 2;
    if (!set && !get) {
        *answer = CTexts::text("sim.unknownCommand");
        return false;
    }
    int r = 0;
    if (!parseRegister(words[1], &r) || !m_drive->store().contains(r)) {
        *answer = CTexts::text("sim.noSuchParameter").arg(words[1]);
        return false;
    }
    if (set) {
        bool ok = false;
        const int value = words[2].toInt(&ok, 0);
        // Signed and unsigned notations of a word are both taken; the mask below turns -1 and
        // 65535 into the same 0xFFFF.
        if (!ok || value < -32768 || value > 65535) {
            *answer = CTexts::text("sim.notAWord").arg(displayText(r));
            return false;
        }
        const int result = m_drive->write(r, {quint16(value & 0xFFFF)}, true);
        if (result == CModbusException::IllegalValue) {
            *answer = CTexts::text("sim.outOfRange").arg(displayText(r));
            return false;
        }
        if (result != CModbusException::None) {
            *answer = CTexts::text("sim.refused")
                          .arg(displayText(r));
            return false;
        }
    }
    *answer = QStringLiteral("%1 = %2").arg(displayText(r)).arg(m_drive->store().number(r));
    return true;
}
