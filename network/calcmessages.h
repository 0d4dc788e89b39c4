// The messages of the network calculation, as codes with their exact title
// and text; the network window shows them (critical icon, OK only).
#pragma once

#include <string>

namespace tervan {

// The three kinds of a failed sizing pass.
enum class SizingFailure {
    None,
    BadCall, // a mathematical function called outside its domain
    NoFlow,  // a section without flow: zero over zero, an overflow
    Severe,  // a division of a non-zero number by zero, a file error, ...
};

struct CalcMessage {
    enum class Code {
        NotDistributed = 2004, // the bodies' flows do not reach the pump node
        LibraryTooSmall = 300, // the pipe library cannot carry the total flow
        SizingFailed = -32,    // the sizing stopped (see failure)
    };
    Code code = Code::LibraryTooSmall;
    SizingFailure failure = SizingFailure::None;
    std::string title; // UTF-8
    std::string text;  // UTF-8, lines ended by "\n"
    int beeps = 0;     // beeps before the box
};

// Message 2004, naming the node where the walk broke off.
CalcMessage NotDistributedMessage(const std::string &node);
// Message 300.
CalcMessage LibraryTooSmallMessage();
// The message of a failed sizing pass (two beeps first).
CalcMessage SizingFailedMessage(SizingFailure failure);

} // namespace tervan
