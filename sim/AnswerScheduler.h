#pragma once

#include <chrono>

struct CSimOptions;

// Decides for every request of this node when its answer goes out and whether it is spoiled:
// the fault injection of the command line (--drop-after, --delay-ms, --corrupt-every) and the
// pacing of --pace, which holds each exchange for its wire time at the configured baud rate
// (11 bits a character, a 3.5-character gap after the request and after the answer), because a
// pseudo-terminal or a socket moves bytes at once: the answer goes out when its last character
// would arrive, and the gap after it keeps the line silent before the next request. Answers
// never overtake each other.
class CAnswerScheduler
{
public:
    using Clock = std::chrono::steady_clock;

    struct Plan
    {
        bool answer = true;     // false: the link has dropped, the request goes unanswered
        bool corrupt = false;   // send it with a bad CRC / garbled bytes
        bool dropAfter = false; // this is the last answer: the link drops once it is sent
        Clock::time_point sendAt;
    };

    explicit CAnswerScheduler(const CSimOptions& options);

    // The characters are those of the RTU frames (address, PDU, CRC).
    Plan plan(Clock::time_point received, int requestCharacters, int answerCharacters);
    bool linkDropped() const { return m_dropped; }

    // The time `characters` of 11 bits take at `baud`.
    static Clock::duration wireTime(double characters, int baud);
    // The silence between two frames: 3.5 characters, and a fixed 1.75 ms above 19200 baud.
    static Clock::duration frameGap(int baud);

private:
    int m_dropAfter;
    int m_corruptEvery;
    Clock::duration m_delay;
    bool m_pace;
    int m_baud;
    long long m_requests = 0;
    long long m_answers = 0;
    bool m_dropped = false;
    Clock::time_point m_lineFree; // when the silence after the last paced answer ends
    Clock::time_point m_lastSend; // answers go out in order
};
