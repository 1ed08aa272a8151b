#pragma once
// Keeping the system from lowering the client's sound while a communication
// stream plays. Linux sound servers do not duck other streams on their own,
// so the opt-out has nothing to do and succeeds; tests make it fail to see
// the adaptor's failure path.
namespace WEQMedia {

class CDuckingOptOut {
public:
    // True when the client's audio is not ducked.
    static bool Run();
    // Tests only: Run reports failure while set.
    static void FailForTests(bool fail);
};

} // namespace WEQMedia
