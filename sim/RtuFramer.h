#pragma once

#include <QByteArray>

// Cuts the byte stream of an RTU bus into request frames. The length of a frame follows from
// its function code (and byte count); a function whose length is not known ends at the silence
// after it; a frame is taken only when its CRC checks. Answers of
// other drives that pass on the bus are recognised by their shape and skipped; bytes that fit
// no frame are dropped one at a time until the stream is in step again. Any bytes are safe.
class CRtuFramer
{
public:
    void append(const QByteArray& bytes);
    // The next request frame (address, function, data; without the CRC). False when the
    // buffer holds no complete frame yet. `lineSilent`: the line has been quiet longer than a
    // frame's gap, so a partial frame never completes: the frames still found in the buffer
    // are given out, and what is left is dropped.
    bool next(QByteArray* frame, bool lineSilent = false);
    void discardPending();
    int pendingBytes() const { return int(m_buffer.size()); }

    // Counters for the statistics.
    int droppedBytes() const { return m_droppedBytes; }
    int skippedAnswers() const { return m_skippedAnswers; }

    // Lengths of a frame starting the buffer: > 0 the whole length with CRC, 0 more bytes are
    // needed to tell, -1 no frame of that kind has this function code or shape (or its length
    // is told by the silence after it alone).
    static int requestLength(const QByteArray& buffer);
    static int answerLength(const QByteArray& buffer);

private:
    QByteArray m_buffer;
    int m_droppedBytes = 0;
    int m_skippedAnswers = 0;
};
