#pragma once
// qvoe::OutStream: where a caller of the engine takes a recording instead of
// a file (for example a stream that discards everything).
namespace qvoe {

class OutStream {
public:
    virtual ~OutStream() = default;
    // Takes `len` bytes; false stops the recording.
    virtual bool Write(const void* buf, int len) = 0;
    // Back to the start, for a container whose header is written last; -1
    // when the stream cannot.
    virtual int Rewind() { return -1; }
};

} // namespace qvoe
