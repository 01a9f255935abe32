#pragma once
// Where the framework's message boxes go (errors, questions, information,
// warnings). Headless by default: every message is recorded with its title,
// text and kind, and the call returns at once with the next scripted answer
// (or the default answer of its kind). A window back-end installs a presenter
// that shows a real box. Never blocks in the headless form.
#include <string>
#include <vector>

namespace platform {

enum class MessageKind { Error, Question, Information, Warning };
enum class MessageAnswer { Ok, Cancel, Yes, No };

struct MessageRecord {
    std::string title;  // UTF-8
    std::string text;   // UTF-8
    MessageKind kind;
};

// Shows the message and returns the user's answer.
using MessagePresenter = MessageAnswer (*)(const MessageRecord& message);

// Installs a presenter (nullptr restores the headless sink); returns the
// previous one (nullptr for the headless sink).
MessagePresenter SetMessagePresenter(MessagePresenter presenter);

// Shows a message through the installed presenter or records it.
MessageAnswer ShowMessage(const std::string& title, const std::string& text, MessageKind kind);

// Headless answers, used oldest first; when none is left a question answers
// Yes and every other kind Ok.
void ScriptMessageAnswer(MessageAnswer answer);

// The recorded messages, oldest first (at most 256 are kept), and the reset
// of records and scripted answers.
std::vector<MessageRecord> RecordedMessages();
void ClearRecordedMessages();

}  // namespace platform
