#pragma once

namespace lh {

// How the ciphers tell the user that the key store failed. The program
// implements it; it may be called on whatever thread runs the cipher, so an
// implementation hands the message to its user-interface thread rather than
// opening a window itself. Tests replace it with a recorder.
class EncryptUi {
public:
    virtual ~EncryptUi() = default;

    // `caption` and `text` are constant English texts.
    virtual void messageBox(const char* caption, const char* text) = 0;
};

}  // namespace lh
