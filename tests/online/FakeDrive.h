#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <thread>

// A minimal Modbus TCP drive on 127.0.0.1 (a port the system picks) whose answers a test
// shapes: any identification, registers that ignore writes, registers that raise an exception.
// Functions 3, 6, 16 and 0x11 for one node; requests for other units go unanswered.
class CFakeDrive
{
public:
    CFakeDrive(int node, const QByteArray& identification);
    ~CFakeDrive();
    CFakeDrive(const CFakeDrive&) = delete;
    CFakeDrive& operator=(const CFakeDrive&) = delete;

    int port() const { return m_port; }
    void setRegister(int r, quint16 value);
    quint16 value(int r) const;
    // Writes of r are acknowledged and not kept, as a drive that overrides a value.
    void ignoreWrites(int r);
    // Any request that touches r is answered with the exception code (writes as a whole).
    void refuse(int r, int code);
    int requests(int function) const;
    // The next `times` writes that touch r go unanswered, as if their answers were lost on the
    // line; effect (under the drive's lock) is what the drive does with each instead of storing
    // the values.
    using Effect = std::function<void(std::map<int, quint16>& registers)>;
    void loseAnswers(int r, int times, Effect effect);

private:
    void run();
    QByteArray answer(const QByteArray& pdu);

    int m_node;
    QByteArray m_identification;
    int m_listener = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    mutable std::mutex m_mutex;
    std::map<int, quint16> m_registers;
    std::set<int> m_ignored;
    std::map<int, int> m_refused;
    std::map<int, int> m_requests;
    struct Lost
    {
        int times = 0;
        Effect effect;
    };
    std::map<int, Lost> m_lost;
    std::thread m_thread;
};
