#pragma once
// KException: the one exception class of the framework. It carries a message
// written for the user and a signed 32-bit code that classifies the failure
// by its high byte: 0 general, 1 data and files, 2 network, 3 graphics device.
// It has no base class on purpose: a handler for std::exception does not
// catch it. Thrown by value, caught by reference.
#include "core/text/strings/KString.h"

#include <cstdint>

class KStringFormatter;

class KException {
public:
    static constexpr int32_t General = 0;           // default for every throw site
    static constexpr int32_t NotImplemented = 1;    // the class does not implement the operation
    static constexpr int32_t InvalidArgument = 2;   // an argument outside its set
    static constexpr int32_t InvalidData = 256;     // invalid content, failed read, write or seek
    static constexpr int32_t OpenFailed = 257;      // could not open, create or initialise
    static constexpr int32_t NotInitialized = 258;  // the object has not been initialised
    static constexpr int32_t Network = 512;         // network failure
    static constexpr int32_t GraphicsDevice = 768;  // graphics device failure

    // KException("Index out of range.") or KException(text, KException::InvalidData).
    KException(const KString& message, int32_t code = General);
    // The formatter's result text becomes the message.
    KException(const KStringFormatter& formatter, int32_t code = General);
    KException(const KException&) = default;
    KException& operator=(const KException&) = default;
    virtual ~KException();

    const KString& Message() const { return message_; }
    int32_t Code() const { return code_; }

private:
    KString message_;
    int32_t code_;
};

// The operating system's text for the calling thread's last error, as the
// system gives it (with its line end), or "No error description available.".
// Call it on the thread of the failing call, before other system calls.
KString GetLastErrorText();

// Inside a catch block: the text of the exception being handled, for a
// message that must name any failure: a KException's message, "Out of
// memory." for std::bad_alloc, a standard exception's own text, else
// "Unknown error.". Outside a catch block "Unknown error.". Never throws
// anything but std::bad_alloc (building the text).
KString CurrentExceptionMessage();
