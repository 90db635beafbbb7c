#pragma once

// The user's request to stop the compile that is running. The launcher sets
// it from a click that arrives through the event pump while the run waits for
// its script; the wait then ends the script with everything it has started.
// The user-interface thread alone touches it, so no lock.

namespace kirvo {

class CompileStop {
public:
    void request() { requested_ = true; }
    bool requested() const { return requested_; }
    void reset() { requested_ = false; }

private:
    bool requested_ = false;
};

}  // namespace kirvo
